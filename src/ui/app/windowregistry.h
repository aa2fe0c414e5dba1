#pragma once
// The single instance of every window, created on first use through its factory and
// destroyed when closed. It is also the core's Views: refreshes reach the window of a
// name only while it exists.
//
// No window is destroyed inside a wait: the handler that waits, and Qt's own code under it
// (a list's mouse press, a button's release), still use the window and its controls. A
// window closed during a wait is hidden at once and leaves the registry; it is destroyed
// once the outermost wait has ended and its handler has returned to the event loop.

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "model/views.h"

namespace qv {

class RefusalNote;

// A window that shows model state implements this to be refreshed by the core. Only the
// redraw owner draws it (through WindowRegistry::refresh), when what it shows has changed for
// the device it shows.
class ModelView {
public:
    virtual ~ModelView() = default;
    // What the window shows of its device (Content::none for a window that shows no device
    // value): every window answers for itself, so none is left out of redraw unsaid.
    virtual Content shows() const = 0;
    // The device whose values the window shows: the current one, unless it says otherwise
    // (OpenWindow::kAllDevices for a window that shows every device).
    virtual int shownDevice() const { return OpenWindow::kCurrentDevice; }
    virtual void refresh() {}
    virtual void refreshMeters() {}
    virtual void setStaticText(Text, const QString&) {}
    virtual void redrawGraph() {}
    // Called each time the core shows the window (Views::show, Views::showAt), just
    // before it is shown: a window whose content depends on why it is shown resets it here.
    virtual void beforeShow() {}
};

class WindowRegistry : public QObject, public Views {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    // `visibleWhenCreated`: the window shows as soon as it is first referenced (the device
    // list and the splash), not only when something shows it.
    void registerWindow(Win w, Factory factory, bool visibleWhenCreated = false);
    bool hasFactory(Win w) const;
    // The window if it exists now; never creates it.
    QWidget* existing(Win w) const;
    // The window, created on first reference (nullptr when no factory is known).
    QWidget* get(Win w);

    // Menu entries by name; the menu bar registers its actions here.
    void registerMenuEntry(const QString& name, std::function<void(bool)> setVisible);

    // Closed windows waiting for the outermost wait to end before they are destroyed.
    int pendingDeletes() const;

    // Views
    bool isVisible(Win w) const override;
    QList<OpenWindow> openWindows() const override;
    void show(Win w) override;
    void showAt(Win w, int left, int top) override;
    void hide(Win w) override;
    void close(Win w) override;
    void refresh(Win w) override;
    void refreshMeters(Win w) override;
    void redrawGraph() override;
    void setText(Text t, const QString& text) override;
    void setMenuItemVisible(const QString& name, bool visible) override;
    void setRefusalNote(const QString& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModelView* view(Win w) const;
    void forget(QObject* window);
    void deletePending();
    QList<QPointer<QWidget>> pending_;
    QHash<int, Factory> factories_;
    QHash<int, bool> visibleWhenCreated_;
    QHash<int, QPointer<QWidget>> windows_;
    QHash<QString, std::function<void(bool)>> menu_;
    RefusalNote* note_ = nullptr;  // a window of its own, made on first use
};

}  // namespace qv
