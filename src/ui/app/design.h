#pragma once
// The look of the designed windows: the design's small system font, the standard font for
// controls inside group boxes, and captions that are set smaller rather than cut.

#include <QFont>
#include <QWidget>

namespace qv {

// The design's 11-point system font, sized in pixels as the design's screen showed it.
QFont smallFont(const QWidget* w);

// The standard size, set explicitly so that a control inside a group box does not take
// the box's smaller font.
QFont standardFont();

// Sets the control's font a pixel smaller at a time (down to 8) while its caption would not
// fit its width.
void fitCaption(QWidget* w);

// The same for a set of controls that read as one group: all take the size at which every
// one of them fits.
void fitCaptions(const QList<QWidget*>& controls);

}  // namespace qv
