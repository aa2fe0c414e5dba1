#include "app/designcontrols.h"

#include <QStyle>
#include <QStyleOptionComboBox>

namespace qv::design {

QFont smallFont(const QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(11);
    return f;
}

void place(QWidget* w, const char* name, const QRect& r, const QPoint& origin) {
    w->setObjectName(QLatin1String(name));
    w->setFont(smallFont(w));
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
    c->setCurrentIndex(rows.isEmpty() ? -1 : 0);
    return c;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& r,
                    const QPoint& origin) {
    auto* b = new QCheckBox(text, parent);
    place(b, name, r, origin);
    fitCaption(b);
    return b;
}

void fitCaption(QWidget* w) {
    for (int px = 10; px >= 8 && w->sizeHint().width() > w->width(); --px) {
        QFont f = w->font();
        f.setPixelSize(px);
        w->setFont(f);
    }
}

void fitRows(QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.rect = QRect(QPoint(), c->size());
    const int room =
        c->style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c)
            .width();
    auto widest = [c] {
        int w = 0;
        for (int i = 0; i < c->count(); ++i)
            w = qMax(w, c->fontMetrics().horizontalAdvance(c->itemText(i)));
        return w;
    };
    for (int px = 10; px >= 8 && widest() + 6 > room; --px) {  // the text has a margin
        QFont f = c->font();
        f.setPixelSize(px);
        c->setFont(f);
    }
}

QStringList numberRows(int n) {
    QStringList rows;
    for (int i = 1; i <= n; ++i) rows << QString::number(i);
    return rows;
}

}  // namespace qv::design
