#pragma once
// The channel editor's response graph canvas `Canvas1`: 990 x 240 pixels at the editor's
// origin, the graph's backdrop picture under the drawing of the response graph.
//
// The editor places it and forwards the request pump's graph refresh to it: its
// ModelView::redrawGraph() calls redrawGraph() here. A paint draws the graph from Main as it
// is then (which clears Main.plotupd), so the graph is redrawn when an edit marked it stale,
// and whenever the window system asks.
//
// The mouse edits the graph: the canvas hands presses, drags, the end of a hold and hovering
// to graph::GraphMouse and shows the cursor and the readout box it answers with. A handle is
// held with the mouse as every such control is (takeMouse). A drag is repainted at every
// step; the hold's end sends the final value (with link propagation) and then emits
// changed(), on which the editor is drawn again.

#include <QPixmap>
#include <QWidget>

#include "app/mousehold.h"
#include "graph/graphmouse.h"
#include "graph/responsegraph.h"

class QLabel;

namespace qv {

class Main;

class GraphCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = graph::ResponseGraph::kCanvasWidth;
    static constexpr int kHeight = graph::ResponseGraph::kCanvasHeight;

    explicit GraphCanvas(Main& main, QWidget* parent = nullptr);

    // The graph's tables, curves, geometry and selection, for the editor and its mouse
    // handlers.
    graph::ResponseGraph& graph() { return graph_; }
    const graph::ResponseGraph& graph() const { return graph_; }
    // Repaints the canvas (asynchronously, as the window system schedules paints).
    void redrawGraph() { update(); }
    // What the last paint drew.
    const graph::GraphScene& lastScene() const { return scene_; }
    // The mouse editing of the graph.
    graph::GraphMouse& mouse() { return mouse_; }
    // The readout box that drags show (a child of the canvas) and its text.
    void setReadout(QWidget* box, QLabel* text);

    // Paints a scene of the graph.
    static void paintScene(QPainter& p, const graph::GraphScene& scene);

  signals:
    // What the graph selects or its values changed: a press took nothing (and may have let
    // go of the selected band), or a hold has ended.
    void changed();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    void show(const graph::Readout& r);
    void show(graph::Cursor c);
    Press pressAt(int x, int y);
    void dragTo(int x, int y);
    void endHold();

    Main& main_;
    graph::ResponseGraph graph_;
    graph::GraphMouse mouse_{main_, graph_};
    graph::GraphScene scene_;
    QPixmap grid_;  // the backdrop picture, copied rather than blended at each paint
    QWidget* box_ = nullptr;
    QLabel* text_ = nullptr;
};

}  // namespace qv
