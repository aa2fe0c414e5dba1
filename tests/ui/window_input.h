#pragma once
// A user's hands on a window, and the design checks every window test makes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace qv::test {

// Picks a row with the keyboard, as a user would.
inline void choose(QComboBox* box, int row) {
    box->setFocus();
    for (int guard = 0; box->currentIndex() != row && guard < 60; ++guard)
        QTest::keyClick(box, box->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), row);
}

// A click on a check box or button, on its caption's left end.
inline void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 10)); }

inline void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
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
