#include "editor/graphcanvas.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/pictures.h"
#include "model/main.h"

namespace qv {

namespace {

QColor colour(Rgb c) { return QColor(c.r, c.g, c.b); }

QFont labelFont(int pixelSize) {
    QFont f(QStringLiteral("Helvetica"));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    f.setPixelSize(pixelSize);
    return f;
}

struct Painter {
    QPainter& p;
    void operator()(const graph::GraphScene::Frame& f) const {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colour(f.colour), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(f.rect);
    }
    void operator()(const graph::GraphScene::Line& l) const {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colour(l.colour), 0));
        p.drawLine(l.line);
    }
    void operator()(const graph::GraphScene::Oval& o) const {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour(o.colour), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(o.rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void operator()(const graph::GraphScene::Label& l) const {
        p.setRenderHint(QPainter::Antialiasing, true);
        const QFont f = labelFont(l.size);
        p.setFont(f);
        p.setPen(colour(l.colour));
        const double w = QFontMetricsF(f).horizontalAdvance(l.text);
        p.drawText(QPointF(l.at.x() - w / 2, l.at.y()), l.text);
    }
    void operator()(const graph::GraphScene::Curve& c) const {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour(c.colour), 1.2));
        // through pixel centres, so that a curve on a whole row is one pixel thick
        QPolygonF poly(c.points);
        poly.translate(0.5, 0.5);
        p.drawPolyline(poly);
    }
};

}  // namespace

GraphCanvas::GraphCanvas(Main& main, QWidget* parent) : QWidget(parent), main_(main), graph_(main) {
    setObjectName(QStringLiteral("Canvas1"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, true);  // the backdrop covers every pixel
}

void GraphCanvas::paintScene(QPainter& p, const graph::GraphScene& scene) {
    const Painter painter{p};
    for (const auto& item : scene.items) std::visit(painter, item);
}

void GraphCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, pictures::grid());
    const bool drawn = main_.guarded("Canvas1 paint", [this] {
        graph_.setCanvasSize(width(), height());
        scene_ = graph_.GraphPlot();
    });
    if (!drawn) {
        // A state the graph cannot be drawn from is not retried on every pump tick; the
        // next edit marks it stale again.
        scene_ = {};
        main_.plotupd = 0;
    }
    paintScene(p, scene_);
}

}  // namespace qv
