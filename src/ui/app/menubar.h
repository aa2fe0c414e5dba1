#pragma once
// The program's one menu bar: eight menus, fourteen items, every entry found by its
// name. The commands are bound separately (MenuCommands), by item name.

#include <QAction>
#include <QList>
#include <QMenuBar>
#include <QString>

namespace qv {

class WindowRegistry;

struct MenuItemSpec {
    const char* name;
    const char* caption;
};

struct MenuSpec {
    const char* name;
    const char* caption;
    QList<MenuItemSpec> items;
};

class MenuBar1 : public QMenuBar {
    Q_OBJECT
  public:
    explicit MenuBar1(QWidget* parent = nullptr);

    // The menus in bar order with their items in menu order.
    static const QList<MenuSpec>& layout();
    // The names of the entries that are hidden while a device with a password is locked,
    // in the order they are hidden and shown.
    static const QStringList& protectedEntries();

    // The entry of a name, a menu (its menu action) or an item, anywhere in the bar;
    // nullptr when no entry has that name.
    QAction* entry(const QString& name) const;
    QMenu* menu(const QString& name) const;
    bool setEntryVisible(const QString& name, bool visible);

    // Lets the core show and hide every entry by name.
    void registerEntries(WindowRegistry& registry);
};

}  // namespace qv
