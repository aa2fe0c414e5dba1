/*
 * A tool-tip-like note that says why a step was refused. say() fills, sizes, places and shows it
 * by the pointer or the focused control, and an empty text hides it. dismiss() finds notes by
 * searching the application's top-level windows, so no list of notes is kept.
 */
#include "app/refusalnote.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

namespace qv {

// Made without a parent as a frameless tool-tip window, with the tool tip's palette and font; it
// never takes activation, focus or mouse events.
RefusalNote::RefusalNote() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("RefusalNote"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(4);
    setTextFormat(Qt::PlainText);
}

void RefusalNote::say(const QString& text) {
    if (text.isEmpty()) {
        hide();
        clear();
        return;
    }
    setText(text);
    adjustSize();
    QPoint at = QCursor::pos() + QPoint(12, 18);  // below the pointer, clear of its tip
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // When the pointer is over no widget, or over the note itself, the note goes 2 px below the
    // focused control's bottom left, else to the active window's centre.
    if (!under || under->window() == this) {
        if (QWidget* focus = QApplication::focusWidget())
            at = focus->mapToGlobal(QPoint(0, focus->height() + 2));
        else if (QWidget* active = QApplication::activeWindow())
            at = active->mapToGlobal(active->rect().center());
    }
    // Whole on the screen it is on.
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // With room from 0 to 1919 and a note 200 wide, x stays within 0…1719; qMax keeps the
        // upper bound at least the left edge, so a note wider than the screen sits at that edge.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    raise();
}

// Only visible notes whose text equals `text` exactly are hidden; their text stays.
void RefusalNote::dismiss(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* note = dynamic_cast<RefusalNote*>(top);
        if (note && note->isVisible() && note->text() == text) note->hide();
    }
}

}  // namespace qv
