#pragma once
// Controls at their design positions. The design gives every position from the window's top
// left; a control inside a group box is placed relative to the box.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QStringList>

namespace qv::design {

// The design's 11-point system font, sized in pixels as the design's screen showed it.
QFont smallFont(const QWidget* w);

// Places `w` at the design rectangle `r` (window coordinates) inside `parent`, whose own top
// left lies at `origin` in window coordinates; names it and gives it the small font.
void place(QWidget* w, const char* name, const QRect& r, const QPoint& origin = {});

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r,
              const QPoint& origin);
QComboBox* list(QWidget* parent, const char* name, const QStringList& rows, const QRect& r,
                const QPoint& origin);
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r,
                    const QPoint& origin);

// Sets a caption a size smaller, down to 8 pixels, while it does not fit its control.
void fitCaption(QWidget* w);

// Sets a list's rows a size smaller, down to 8 pixels, while its widest row does not fit.
void fitRows(QComboBox* c);

// "1" .. "n".
QStringList numberRows(int n);

}  // namespace qv::design
