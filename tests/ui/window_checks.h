#pragma once
// The design checks of window tests: controls at their design places, captions that fit.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>

namespace qv::test {

// Where a control lies in its window's coordinates.
inline QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Each control at its design rectangle, in window coordinates.
inline void expectDesign(QWidget* window, const QList<QPair<QWidget*, QRect>>& design) {
    for (const auto& [control, rect] : design)
        EXPECT_EQ(QRect(control->mapTo(window, QPoint()), control->size()), rect)
            << control->objectName().toStdString();
}

// Every caption of a check box or button fits its control.
inline void expectCaptionsFit(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
}

}  // namespace qv::test
