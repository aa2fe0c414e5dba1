#pragma once
// A user's input in window tests: rows picked with the keyboard, fields retyped, boxes
// ticked with the mouse.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace qv::test {

// Picks a row with the keyboard, as a user would.
inline void choose(QComboBox* box, int row) {
    box->setFocus();
    for (int guard = 0; box->currentIndex() != row && guard < 400; ++guard)
        QTest::keyClick(box, box->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), row);
}

// Selects the field's text, deletes it and types `text`.
inline void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

inline void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 10)); }

}  // namespace qv::test
