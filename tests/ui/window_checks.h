#pragma once
// The design checks of window tests: controls at their design places, captions that fit, and
// what a window shows beside what a window opened now shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "app/windowregistry.h"

namespace qv::test {

// The line at a dialog's foot that says why its step was refused; nullptr when it has none.
inline QLabel* reasonOf(QWidget* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("ReasonLine"));
}
// What that line says while it shows; empty otherwise.
inline QString shownReason(QWidget* dialog) {
    const QLabel* line = reasonOf(dialog);
    return line && line->isVisible() ? line->text() : QString();
}

// Where a control lies in its window's coordinates.
inline QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Each control at its design rectangle, in window coordinates. A check box may be wider:
// its caption may take the free room to its right.
inline void expectDesign(QWidget* window, const QList<QPair<QWidget*, QRect>>& design) {
    for (const auto& [control, rect] : design) {
        QRect at(control->mapTo(window, QPoint()), control->size());
        if (qobject_cast<QCheckBox*>(control) && at.width() > rect.width())
            at.setWidth(rect.width());
        EXPECT_EQ(at, rect) << control->objectName().toStdString();
    }
}

// Every caption of a check box or button fits its control.
inline void expectCaptionsFit(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
}

// Every check box caption shows whole, in one size for all the boxes of a group (those with
// one parent), `px` pixels when given: it fits its box, the box lies inside its parent, and
// no other control lies over it.
inline void expectCheckBoxCaptionsWhole(QWidget* window, int px = 0) {
    for (QCheckBox* b : window->findChildren<QCheckBox*>()) {
        if (b->text().isEmpty()) continue;
        SCOPED_TRACE(b->text().toStdString());
        QWidget* parent = b->parentWidget();
        for (QCheckBox* other : parent->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(QFontInfo(b->font()).pixelSize(), QFontInfo(other->font()).pixelSize())
                << "beside " << other->text().toStdString();
        if (px > 0) {
            EXPECT_EQ(QFontInfo(b->font()).pixelSize(), px);
        }
        EXPECT_LE(b->sizeHint().width(), b->width());
        EXPECT_TRUE(parent->rect().contains(b->geometry()));
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != b && !other->isWindow() && !other->isHidden()) {
                EXPECT_FALSE(other->geometry().intersects(b->geometry()))
                    << "lies under " << other->objectName().toStdString();
            }
        }
    }
}

// What a window shows, control by control in the order the window made them: its title, then
// each shown button's caption (and whether it is down, stands out in bold or carries its
// icon), label's text, slider's position and field's text. Two windows of one kind that show
// the same record give the same list.
inline QStringList shownValues(const QWidget* window) {
    QStringList out{window->windowTitle()};
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        QString value;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            value = b->text() + (b->isChecked() ? QStringLiteral(" [down]") : QString()) +
                    (b->font().bold() ? QStringLiteral(" [bold]") : QString()) +
                    (b->icon().isNull() ? QString() : QStringLiteral(" [icon]"));
        } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
            value = l->text();
        } else if (const auto* s = qobject_cast<const QAbstractSlider*>(w)) {
            value = QString::number(s->value());
        } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            value = e->text();
        } else {
            continue;
        }
        out << w->objectName() + QStringLiteral(": ") + value;
    }
    return out;
}

// A second instance of a window, shown and drawn as the registry shows a window: what a window
// opened now shows.
template <class W, class... A>
QWidget* freshWindow(A&&... args) {
    auto* w = new W(std::forward<A>(args)...);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* view = dynamic_cast<ModelView*>(static_cast<QWidget*>(w))) view->beforeShow();
    w->show();
    return w;
}

}  // namespace qv::test
