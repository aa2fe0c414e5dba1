/*
 * Creates labels, lists and check boxes at design rectangles given in window coordinates, shifting
 * each by its parent's origin, and shrinks their captions to fit. Labels are fitted as soon as
 * they are made. Check boxes wait for fitCheckBoxes, which needs every neighbour placed before it
 * can tell how far each box may widen.
 */
#include "app/designcontrols.h"

#include <QFontInfo>

#include "app/windowkit.h"

namespace qv::design {

void place(QWidget* w, const char* name, const QRect& r, const QPoint& origin) {
    w->setObjectName(QLatin1String(name));
    w->setFont(designFont(w));
    // Translating by -origin turns a window-coordinate rectangle into the parent's: a box at
    // (100,50) in a group whose top left is (90,40) lands at (10,10).
    w->setGeometry(r.translated(-origin));
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r,
              const QPoint& origin) {
    auto* l = new QLabel(text, parent);
    place(l, name, r, origin);
    fitCaption(l);
    return l;
}

QComboBox* list(QWidget* parent, const char* name, const QStringList& rows, const QRect& r,
                const QPoint& origin) {
    auto* c = new QComboBox(parent);
    place(c, name, r, origin);
    c->addItems(rows);
    // An empty list shows no current row (-1) rather than a blank first one.
    c->setCurrentIndex(rows.isEmpty() ? -1 : 0);
    return c;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r,
                    const QPoint& origin) {
    // Sized with its group (fitCheckBoxes) once the window's controls are all placed.
    auto* b = new QCheckBox(text, parent);
    place(b, name, r, origin);
    return b;
}

void fitCaption(QWidget* w) {
    // Starts at 10 pixels, one below the design's 11, and stops at 8 even if the caption still
    // does not fit.
    for (int px = 10; px >= 8 && w->sizeHint().width() > w->width(); --px)
        w->setFont(designFont(w, px));
}

namespace {

// Pixels kept free between a widened check box and the control to its right.
constexpr int kGap = 4;

// How far `box` may reach to the right: to the next control beside it, or the edge of its
// group's content.
int freeRight(const QCheckBox* box, const QWidget* group) {
    const QRect r = box->geometry();
    // right() is the last pixel inside the content, so +1 gives the first pixel past it.
    int right = group->contentsRect().right() + 1;
    for (const QWidget* other : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == box || other->isWindow()) continue;
        const QRect o = other->geometry();
        // Beside means the two rectangles share at least one row of pixels; only controls that
        // start right of the box limit it.
        const bool beside = o.top() <= r.bottom() && o.bottom() >= r.top();
        if (beside && o.left() > r.left()) right = qMin(right, o.left() - kGap);
    }
    return right;
}

}  // namespace

void fitCheckBoxes(QWidget* group) {
    const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    int designPx = 0;
    // The largest font any box has is taken as the design size they all share; with no boxes it
    // stays 0 and the loops below do nothing.
    for (QCheckBox* b : boxes) designPx = qMax(designPx, QFontInfo(b->font()).pixelSize());
    for (QCheckBox* b : boxes) {
        b->setFont(designFont(b, designPx));
        const int need = b->sizeHint().width();
        if (need <= b->width()) continue;
        const int room = freeRight(b, group) - b->x();
        // The box grows toward its hint but never past the free room, and never shrinks below its
        // design width.
        b->resize(qMax(b->width(), qMin(need, room)), b->height());
    }
    // Tries sizes downward; if none fits, the loop ends at 8 and every box keeps that size.
    for (int px = designPx; px >= 8; --px) {
        bool all = true;
        for (QCheckBox* b : boxes) {
            b->setFont(designFont(b, px));
            all = all && b->sizeHint().width() <= b->width();
        }
        if (all) break;
    }
}

QStringList numberRows(int n) {
    QStringList rows;
    for (int i = 1; i <= n; ++i) rows << QString::number(i);
    return rows;
}

}  // namespace qv::design
