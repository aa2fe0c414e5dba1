#pragma once
// Labels, lists and check boxes at their design positions. The design gives every position
// from the window's top left; a control inside a group box is placed relative to the box.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace qv::design {

// Places `w` at the design rectangle `r` (window coordinates) inside `parent`, whose own top
// left lies at `origin` in window coordinates; names it and gives it the 11-pixel design font.
void place(QWidget* w, const char* name, const QRect& r, const QPoint& origin = {});

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r,
              const QPoint& origin);
QComboBox* list(QWidget* parent, const char* name, const QStringList& rows, const QRect& r,
                const QPoint& origin);
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r,
                    const QPoint& origin);

// Sets a label's caption a size smaller, down to 8 pixels, while it does not fit its control.
void fitCaption(QWidget* w);

// The check boxes of one group (the direct children of `group`), once every control of the
// window is placed: a box whose caption does not fit its design width takes the free room
// to its right, up to the next control beside it or the group's edge; then all of them take
// the one size, from the design's down to 8 pixels, at which every caption fits. A group's
// captions never differ in size, and none is cut.
void fitCheckBoxes(QWidget* group);

// "1" .. "n".
QStringList numberRows(int n);

}  // namespace qv::design
