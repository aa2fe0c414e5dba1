#pragma once
// The design checks of window tests: controls at their design places, captions that fit.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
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

// Every check box caption shows whole in the design's font (`px` pixels), the same for all
// of them: it fits its box, the box lies inside its parent, and no other control lies over
// it.
inline void expectCheckBoxCaptionsWhole(QWidget* window, int px = 11) {
    for (QCheckBox* b : window->findChildren<QCheckBox*>()) {
        if (b->text().isEmpty()) continue;
        SCOPED_TRACE(b->text().toStdString());
        QWidget* parent = b->parentWidget();
        EXPECT_EQ(QFontInfo(b->font()).pixelSize(), px);
        EXPECT_LE(b->sizeHint().width(), b->width());
        EXPECT_TRUE(parent->rect().contains(b->geometry()));
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != b && !other->isWindow() && !other->isHidden())
                EXPECT_FALSE(other->geometry().intersects(b->geometry()))
                    << "lies under " << other->objectName().toStdString();
    }
}

}  // namespace qv::test
