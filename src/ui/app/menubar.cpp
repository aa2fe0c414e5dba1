/*
 * Builds the menu bar from a static table of menus and items, naming each menu, its menu action
 * and each item after the table so entries can be found by name later. Lookups search the
 * top-level actions and one level of items. registerEntries gives the registry a visibility setter
 * for each name, and each setter holds a guarded pointer so that calls made after the bar is gone
 * do nothing.
 */
#include "app/menubar.h"

#include <QMenu>
#include <QPointer>

#include "app/windowregistry.h"

namespace qv {

const QList<MenuSpec>& MenuBar1::layout() {
    static const QList<MenuSpec> menus = {
        {"Startmenu", "Start", {{"Startlogin", "LogOn"}}},
        {"SetupMenu",
         "Setup",
         {{"SetupPortConnection", "Connection"},
          {"SetupCopy", "Copy"},
          {"SetupLink", "Link"},
          {"SetupDelay", "Delay"}}},
        {"ToolsMenu", "Tools", {{"ToolsSYNCHRONIZE", "Synchronize"}}},
        {"SecurityMenu",
         "Security",
         {{"SecurityPassword", "Password"}, {"SecurityLockcontrols", "Lock Controls"}}},
        {"ConfigureMenu", "Configure", {{"ConfigureOpen", "Open"}, {"ConfigureSave", "Save"}}},
        {"UpgradeMenu", "Upgrade", {{"UpgradeFirmware", "Firmware"}}},
        {"ZplateMenu", "Zplate", {{"ZplateHelp", "Setup"}}},
        {"HelpMenu", "Help", {{"HelpHelp", "Help"}, {"HelpAbout", "About"}}},
    };
    return menus;
}

const QStringList& MenuBar1::protectedEntries() {
    // SecurityMenu and UpgradeMenu name whole menus; the others name single items.
    static const QStringList names = {"SetupDelay", "SetupCopy", "SetupLink", "SecurityMenu",
                                      "UpgradeMenu"};
    return names;
}

MenuBar1::MenuBar1(QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("MenuBar1"));
    // Keeps the bar inside the window even where the platform has a global menu bar.
    setNativeMenuBar(false);
    for (const MenuSpec& m : layout()) {
        auto* menu = new QMenu(QString::fromLatin1(m.caption), this);
        menu->setObjectName(QString::fromLatin1(m.name));
        // The menu action carries the menu's name too, so entry() and menu() find the menu through
        // the bar's top-level actions.
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        addMenu(menu);
        for (const MenuItemSpec& i : m.items) {
            auto* item = new QAction(QString::fromLatin1(i.caption), menu);
            item->setObjectName(QString::fromLatin1(i.name));
            // Items get no keyboard shortcut and all start enabled.
            item->setShortcut({});
            item->setEnabled(true);
            menu->addAction(item);
        }
    }
}

QAction* MenuBar1::entry(const QString& name) const {
    for (QAction* top : actions()) {
        // A top-level name matches its menu action before any item is looked at.
        if (top->objectName() == name) return top;
        if (QMenu* m = top->menu())
            for (QAction* item : m->actions())
                if (item->objectName() == name) return item;
    }
    return nullptr;
}

QMenu* MenuBar1::menu(const QString& name) const {
    for (QAction* top : actions())
        if (top->objectName() == name) return top->menu();
    return nullptr;
}

bool MenuBar1::setEntryVisible(const QString& name, bool visible) {
    QAction* a = entry(name);
    // False tells the caller that no entry has that name; nothing changes.
    if (!a) return false;
    a->setVisible(visible);
    return true;
}

void MenuBar1::registerEntries(WindowRegistry& registry) {
    // QPointer becomes null when the bar is destroyed, so a setter the registry still holds then
    // does nothing.
    QPointer<MenuBar1> self(this);
    auto setter = [self](const QString& name) {
        return [self, name](bool v) {
            if (self) self->setEntryVisible(name, v);
        };
    };
    for (const MenuSpec& m : layout()) {
        const QString menuName = QString::fromLatin1(m.name);
        registry.registerMenuEntry(menuName, setter(menuName));
        for (const MenuItemSpec& i : m.items) {
            const QString itemName = QString::fromLatin1(i.name);
            registry.registerMenuEntry(itemName, setter(itemName));
        }
    }
}

}  // namespace qv
