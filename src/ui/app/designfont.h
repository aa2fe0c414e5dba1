#pragma once
// The fonts of the window designs: the 11-point text of labels, group captions and small
// controls, and the system's standard size.

#include <QComboBox>
#include <QFont>
#include <QWidget>

namespace qv {

// The design's 11-point font, sized in pixels as the design's screen showed it.
QFont smallFont(const QWidget* w);

// The standard size, set explicitly so that a control inside a group box does not take the
// box's smaller font.
QFont standardFont();

// Sets the list's text a size smaller, down to `smallestPx`, until its widest row fits the
// list's text field: rows are never cut. Call after the rows change.
void fitRows(QComboBox* box, int largestPx = 11, int smallestPx = 8);

}  // namespace qv
