#include "app/designcontrols.h"

#include "app/windowkit.h"

namespace qv::design {

void place(QWidget* w, const char* name, const QRect& r, const QPoint& origin) {
    w->setObjectName(QLatin1String(name));
    w->setFont(designFont(w));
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
    for (int px = 10; px >= 8 && w->sizeHint().width() > w->width(); --px)
        w->setFont(designFont(w, px));
}

QStringList numberRows(int n) {
    QStringList rows;
    for (int i = 1; i <= n; ++i) rows << QString::number(i);
    return rows;
}

}  // namespace qv::design
