#include "app/design.h"

#include <QApplication>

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

}  // namespace qv
