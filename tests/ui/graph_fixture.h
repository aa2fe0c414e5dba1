#pragma once
// The response graph canvas in a stand-in channel editor: a window registered as Window2
// that holds the canvas at its origin and hands the request pump's graph refresh to it, as
// the channel editor does.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "app/windowregistry.h"
#include "editor/graphcanvas.h"
#include "model/main.h"
#include "shell_fixture.h"

namespace qv::test {

class GraphHost : public QWidget, public ModelView {
  public:
    explicit GraphHost(Main& main) : canvas(new GraphCanvas(main, this)) {
        resize(GraphCanvas::kWidth, GraphCanvas::kHeight);
        canvas->installEventFilter(&paints);
    }
    void redrawGraph() override { canvas->redrawGraph(); }

    // Counts the canvas's paint events.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    GraphCanvas* canvas;
};

// A started program (not connected) whose Window2 is a GraphHost, shown; the request pump
// is stepped by hand.
struct GraphShell : Shell {
    GraphHost* host = nullptr;
    GraphShell() {
        prompts.answers = {false};
        program->start();
        main().Timer1.stop();
        windows().registerWindow(Win::Window2, [this] { return host = new GraphHost(main()); });
        windows().show(Win::Window2);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
        QCoreApplication::processEvents();
    }
    GraphCanvas& canvas() { return *host->canvas; }
    // Lets pending paints run.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

}  // namespace qv::test
