/*
 * Keeps one instance of each window kind, made on first reference by the factory registered for it
 * and marked to delete itself when closed. get() records each new window in windows_ and installs
 * the registry as its event filter, so every Escape key and deferred deletion passes through
 * eventFilter(). While WaitScope::depth() is above zero, a window's deferred deletion is
 * swallowed: the window is hidden and moved to pending_, and the outermost-end listener set up in
 * the constructor posts those deletions again. The Views calls reach a window through view(), a
 * dynamic_cast to ModelView, so a window that does not implement ModelView takes no refresh, text
 * or beforeShow().
 */
#include "app/windowregistry.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <utility>

#include "app/refusalnote.h"
#include "model/clock.h"

namespace qv {

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {
    // Keyed by this, so the destructor's removeListener stops the callback before the registry is
    // gone.
    WaitScope::onOutermostEnd(this, [this] { deletePending(); });
}

WindowRegistry::~WindowRegistry() {
    WaitScope::removeListener(this);
    // Windows still alive, registered or pending, are deleted at once; a null QPointer means that
    // window was already destroyed elsewhere.
    for (auto& w : windows_)
        if (w) delete w.data();
    for (auto& w : pending_)
        if (w) delete w.data();
    delete note_;
}

void WindowRegistry::setRefusalNote(const QString& text) {
    if (!note_) {
        // An empty text with no note yet creates nothing, so no window is made only to be cleared.
        if (text.isEmpty()) return;
        note_ = new RefusalNote;
    }
    note_->say(text);
}

int WindowRegistry::pendingDeletes() const {
    // Only pointers still alive count, so a pending window destroyed some other way drops out of
    // the count.
    int n = 0;
    for (const auto& w : pending_)
        if (w) ++n;
    return n;
}

void WindowRegistry::forget(QObject* window) {
    // Removes every entry that holds `window`, and also sweeps out entries whose window has
    // already been destroyed.
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->isNull() || it->data() == window)
            it = windows_.erase(it);
        else
            ++it;
    }
}

// A window's deferred deletion (a close, an Escape, a dialog's accept or reject) that comes
// due inside a wait is held back: the window stays hidden until the wait is over.
bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
    // Escape that no control of a plain window took does what the window's close box does
    // (a dialog's Escape goes to its own reject(), which says what it does). A window
    // without a close box (the device list) stays.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Only a bare Escape on a top-level window that is not a QDialog is handled here;
        // Shift+Escape and Escape on child controls pass on.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && w &&
            w->isWindow() && !qobject_cast<QDialog*>(w)) {
            const Qt::WindowFlags flags = w->windowFlags();
            // Without CustomizeWindowHint the window has its default decorations, close box
            // included; with it, only WindowCloseButtonHint gives one.
            const bool closeBox =
                !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
            if (closeBox) w->close();
            // Escape is consumed even when there is no close box, so the window stays open and
            // nothing else acts on it.
            return true;
        }
    }
    // Outside any wait the event goes through, and Qt deletes the window as usual.
    if (event->type() == QEvent::DeferredDelete && WaitScope::depth() > 0) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w) {
            w->hide();
            // Leaving windows_ means the next get() of this kind builds a fresh instance instead
            // of returning the hidden one.
            forget(w);
            if (!pending_.contains(w)) pending_.append(w);
            // Returning true swallows the event, so Qt does not delete the window now.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The outermost wait has ended, but the handler that waited is still running: the
// deletion is posted from here, so it comes due once that handler has returned.
void WindowRegistry::deletePending() {
    // pending_ is emptied before posting, so a window closed while posting starts a new list and
    // is never posted twice.
    const QList<QPointer<QWidget>> due = std::exchange(pending_, {});
    for (const auto& w : due)
        if (w) QCoreApplication::postEvent(w.data(), new QDeferredDeleteEvent());
}

void WindowRegistry::registerWindow(Win w, Factory factory, bool visibleWhenCreated) {
    // Registering the same Win again replaces its factory and flag.
    factories_[static_cast<int>(w)] = std::move(factory);
    visibleWhenCreated_[static_cast<int>(w)] = visibleWhenCreated;
}

bool WindowRegistry::hasFactory(Win w) const { return factories_.contains(static_cast<int>(w)); }

QWidget* WindowRegistry::existing(Win w) const {
    auto it = windows_.find(static_cast<int>(w));
    return it == windows_.end() ? nullptr : it->data();
}

QWidget* WindowRegistry::get(Win w) {
    if (QWidget* existingWindow = existing(w)) return existingWindow;
    auto f = factories_.find(static_cast<int>(w));
    if (f == factories_.end()) return nullptr;
    // A factory that returns nullptr records nothing, so the next get() calls it again.
    QWidget* created = (*f)();
    if (!created) return nullptr;
    // With WA_DeleteOnClose, close() leads to a DeferredDelete, which eventFilter() can hold back
    // during a wait.
    created->setAttribute(Qt::WA_DeleteOnClose, true);
    created->installEventFilter(this);
    created->setObjectName(winName(w));
    windows_[static_cast<int>(w)] = created;
    // value() gives false for a kind registered without the flag.
    if (visibleWhenCreated_.value(static_cast<int>(w))) created->show();
    return created;
}

void WindowRegistry::registerMenuEntry(const QString& name, std::function<void(bool)> setVisible) {
    menu_[name] = std::move(setVisible);
}

ModelView* WindowRegistry::view(Win w) const { return dynamic_cast<ModelView*>(existing(w)); }

bool WindowRegistry::isVisible(Win w) const {
    QWidget* x = existing(w);
    return x && x->isVisible();
}

QList<OpenWindow> WindowRegistry::openWindows() const {
    QList<OpenWindow> open;
    // Walks every Win in enum order and lists only visible windows that are ModelViews and show
    // some Content.
    for (int k = 0; k < kWindowCount; ++k) {
        const Win w = static_cast<Win>(k);
        if (!isVisible(w)) continue;
        if (const ModelView* v = view(w))
            if (const Content shows = v->shows(); any(shows))
                open.append({w, v->shownDevice(), shows});
    }
    return open;
}

void WindowRegistry::show(Win w) {
    if (QWidget* x = get(w)) {
        // beforeShow() runs before show(), so the first paint already has the reset content.
        if (ModelView* v = view(w)) v->beforeShow();
        x->show();
        x->raise();
    }
}

void WindowRegistry::showAt(Win w, int left, int top) {
    if (QWidget* x = get(w)) {
        if (ModelView* v = view(w)) v->beforeShow();
        x->move(left, top);
        x->show();
        x->raise();
    }
}

void WindowRegistry::hide(Win w) {
    if (QWidget* x = existing(w)) x->hide();
}

void WindowRegistry::close(Win w) {
    if (QWidget* x = existing(w)) {
        // The entry leaves the registry before close(), so the slot is free even when the deletion
        // is held back by a wait.
        windows_.remove(static_cast<int>(w));
        x->close();
        // A window whose WA_DeleteOnClose was cleared is still deleted through deleteLater().
        if (!x->testAttribute(Qt::WA_DeleteOnClose)) x->deleteLater();
    }
}

void WindowRegistry::refresh(Win w) {
    if (ModelView* v = view(w)) v->refresh();
}

void WindowRegistry::refreshMeters(Win w) {
    if (ModelView* v = view(w)) v->refreshMeters();
}

void WindowRegistry::redrawGraph() {
    if (ModelView* v = view(Win::Window2)) v->redrawGraph();
}

void WindowRegistry::setText(Text t, const QString& text) {
    Win w = Win::window1;
    switch (t) {
        case Text::window1Status: w = Win::window1; break;
        case Text::window6Text: w = Win::Window6; break;
        case Text::devlistTitle: w = Win::devlist; break;
    }
    // The status text reaches the overview only if it already exists; the other texts create their
    // window first, so the text is in place before that window is first shown.
    if (t == Text::window1Status) {
        if (ModelView* v = view(w)) v->setStaticText(t, text);
        return;
    }
    get(w);
    if (ModelView* v = view(w)) v->setStaticText(t, text);
}

void WindowRegistry::setMenuItemVisible(const QString& name, bool visible) {
    auto it = menu_.find(name);
    if (it != menu_.end()) (*it)(visible);
}

}  // namespace qv
