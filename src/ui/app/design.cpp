/*
 * Builds the design's fonts and shrinks captions to fit. fitCaption lowers one control's pixel
 * size, one step at a time, until its size hint fits its width. fitCaptions runs it over a group
 * and then gives every control in the group the smallest size any of them reached.
 */
#include "app/design.h"

#include <QApplication>
#include <algorithm>

namespace qv {

QFont smallFont(const QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(11);
    return f;
}

QFont standardFont() {
    QFont f = QApplication::font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF());
    else
        f.setPixelSize(f.pixelSize());
    return f;
}

void fitCaption(QWidget* w) {
    QFont f = w->font();
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 8 && w->sizeHint().width() > w->width()) {
        f.setPixelSize(--px);
        w->setFont(f);
    }
}

void fitCaptions(const QList<QWidget*>& controls) {
    int px = 0;
    for (QWidget* w : controls) {
        fitCaption(w);
        const int size = QFontInfo(w->font()).pixelSize();
        // The first control sets px, and each later one can only lower it.
        px = px == 0 ? size : std::min(px, size);
    }
    for (QWidget* w : controls) {
        QFont f = w->font();
        f.setPixelSize(px);
        w->setFont(f);
    }
}

}  // namespace qv
