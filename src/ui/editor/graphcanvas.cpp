#include "editor/graphcanvas.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "app/pictures.h"
#include "app/windowkit.h"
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

GraphCanvas::GraphCanvas(Main& main, QWidget* parent)
    : QWidget(parent), main_(main), graph_(main), grid_(pictures::opaque(pictures::grid())) {
    setObjectName(QStringLiteral("Canvas1"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, true);  // the backdrop covers every pixel
    setMouseTracking(true);                       // the cursor follows what lies under it
    takeMouse(main_, this,
              {"Canvas1", [this](int x, int y) { return pressAt(x, y); },
               [this](int x, int y) { dragTo(x, y); }, [this](int, int) { endHold(); }, nullptr});
}

void GraphCanvas::setReadout(QWidget* box, QLabel* text) {
    box_ = box;
    text_ = text;
}

void GraphCanvas::paintScene(QPainter& p, const graph::GraphScene& scene) {
    const Painter painter{p};
    for (const auto& item : scene.items) std::visit(painter, item);
}

void GraphCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, grid_);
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

namespace qv {

// ---- the mouse ----

void GraphCanvas::show(graph::Cursor c) {
    switch (c) {
        case graph::Cursor::pointer:
            setCursor(Qt::ArrowCursor);
            break;
        case graph::Cursor::eastWest:
            setCursor(Qt::SizeHorCursor);
            break;
        case graph::Cursor::northSouth:
            setCursor(Qt::SizeVerCursor);
            break;
        case graph::Cursor::fourWay:
            setCursor(Qt::SizeAllCursor);
            break;
    }
}

// The box keeps its width; its text fills it, one or two lines high.
void GraphCanvas::show(const graph::Readout& r) {
    if (!box_) return;
    using Change = graph::Readout::Change;
    switch (r.change) {
        case Change::keep:
            return;
        case Change::hide:
            box_->hide();
            return;
        case Change::show:
            box_->setGeometry(r.at.x(), r.at.y(), box_->width(), r.height);
            if (text_) {
                text_->setGeometry(box_->rect());
                text_->setText(r.text);
            }
            box_->show();
            box_->raise();
            return;
        case Change::move:
            box_->move(r.at);
            if (text_) text_->setText(r.text);
            return;
    }
}

Press GraphCanvas::pressAt(int x, int y) {
    // No drag while another step's send waits (or a sequence runs).
    if (main_.refuseEdit()) return Press::taken;
    show(graph::Cursor::pointer);
    const graph::GraphMouse::Press p = mouse_.press(x, y);
    show(p.cursor);
    show(p.box);
    if (p.target != graph::Target::none) return Press::held;
    // A press that took nothing may have let go of the selected band or side.
    emit changed();
    return Press::taken;
}

void GraphCanvas::dragTo(int x, int y) {
    if (main_.stepWaiting()) return;
    const graph::GraphMouse::Step s = mouse_.drag(x, y);
    if (s.ended) show(graph::Cursor::pointer);
    show(s.box);
    repaint();  // the curves, markers and handles follow the pointer
}

void GraphCanvas::endHold() {
    std::vector<graph::GraphCommand> last;
    main_.guarded("Canvas1 release", [&] { last = mouse_.release(); });
    setCursor(Qt::ArrowCursor);
    if (box_) box_->hide();
    // The final values go out with link propagation, which may wait for other devices; the
    // window may close meanwhile.
    const QPointer<GraphCanvas> self(this);
    runStep(this, main_, false, Content::channel, [&] { graph::GraphMouse::queue(main_, last); });
    if (self) emit changed();
}

void GraphCanvas::mouseMoveEvent(QMouseEvent* e) {
    // A move with no button down: the cursor says what lies under the pointer.
    if (main_.stepWaiting()) return;
    const QPoint at = e->position().toPoint();
    main_.guarded("Canvas1 move", [&] { show(mouse_.hover(at.x(), at.y())); });
}

}  // namespace qv
