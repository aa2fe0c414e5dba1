#pragma once
// A user's input in window tests: rows picked with the keyboard, fields retyped, boxes
// ticked with the mouse, menu items chosen with the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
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

// The user brings another window to the front, as a click on it does: the window manager
// activates it with the press, and the window the user was in loses the activation (its
// keyboard focus goes with it until it comes back).
inline void activate(QWidget* window) {
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), window->window());
}

// A click on a control of another window, as a person makes it: the press activates that
// window first.
inline void clickInItsWindow(QWidget* control) {
    ASSERT_NO_FATAL_FAILURE(activate(control->window()));
    QTest::mouseClick(control, Qt::LeftButton);
}

inline void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 10)); }

// Opens the menu that holds `item` with a click on the menu bar, then clicks the item.
inline void chooseMenuItem(QMenuBar* bar, QAction* item) {
    ASSERT_NE(item, nullptr);
    auto* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible()) << item->objectName().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace qv::test
