/*
 * Supplies the design's fonts and shrinks a combo box's text until its widest row fits the box's
 * edit field.
 */
#include "app/designfont.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionComboBox>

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

void fitRows(QComboBox* box, int largestPx, int smallestPx) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = QRect(QPoint(), box->size());
    // The room is the style's edit-field width at the box's current size, which leaves out the
    // frame and the drop-down arrow.
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
            .width();
    QFont f = box->font();
    for (int px = largestPx; px >= smallestPx; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(box->itemText(i)));
        // At smallestPx the loop stops whatever the width, so that size is kept.
        if (widest <= room || px == smallestPx) break;
    }
    box->setFont(f);
}

}  // namespace qv
