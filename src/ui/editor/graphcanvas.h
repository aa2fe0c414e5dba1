#pragma once
// The channel editor's response graph canvas `Canvas1`: 990 x 240 pixels at the editor's
// origin, the graph's backdrop picture under the drawing of the response graph.
//
// The editor places it and forwards the request pump's graph refresh to it: its
// ModelView::redrawGraph() calls redrawGraph() here. A paint draws the graph from Main as it
// is then (which clears Main.plotupd), so the graph is redrawn when an edit marked it stale,
// and whenever the window system asks.

#include <QWidget>

#include "graph/responsegraph.h"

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

    // Paints a scene of the graph.
    static void paintScene(QPainter& p, const graph::GraphScene& scene);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    Main& main_;
    graph::ResponseGraph graph_;
    graph::GraphScene scene_;
};

}  // namespace qv
