// The response graph canvas: repainted from Main when the request pump finds the graph
// stale, and a busy graph for a reviewer to look at.
#include "editor/graphcanvas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "graph_fixture.h"

using namespace qv;
using namespace qv::test;
using graph::GraphScene;

TEST(GraphCanvas, RedrawnWhenThePumpFindsItStaleAndNoRequestWaits) {
    GraphShell shell;
    Main& m = shell.main();
    GraphCanvas& canvas = shell.canvas();
    EXPECT_EQ(canvas.objectName(), "Canvas1");
    EXPECT_EQ(canvas.geometry(), QRect(0, 0, 990, 240));
    EXPECT_EQ(canvas.focusPolicy(), Qt::NoFocus);
    shell.settle();
    const int shown = shell.host->paints.count;
    ASSERT_GE(shown, 1);

    // a queued request delays the redraw
    m.plotupd = 1;
    const proto::PendingRequest::Queued mute{{0, {"MUT0", 0, 0, 0}},
                                             m.fillvalue(0, "MUT0", 0, 0, 0, 0, 1)};
    m.rqststr.put({&mute, 1});
    m.Timer1_Action();
    shell.settle();
    EXPECT_EQ(shell.host->paints.count, shown);
    EXPECT_EQ(m.plotupd, 1);

    // the next tick redraws, and the drawing clears the flag
    m.cur().peq[0].lvl[0] = 168;
    m.Timer1_Action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.host->paints.count > shown; }, 2000));
    EXPECT_EQ(m.plotupd, 0);
    EXPECT_EQ(canvas.graph().nEQLevel.get(0, 0), 12);
    EXPECT_EQ(canvas.graph().rw, 940);
    // a range without height (no settings file here) is drawn as -30 to +15 dB
    EXPECT_EQ(canvas.graph().nplotmax, 15);
    EXPECT_EQ(canvas.graph().nplotmin, -30);

    // nothing stale: the pump leaves the canvas alone
    const int after = shell.host->paints.count;
    m.Timer1_Action();
    shell.settle();
    EXPECT_EQ(shell.host->paints.count, after);
}

TEST(GraphCanvas, AStateTheGraphCannotReadIsNotRetriedOnEveryTick) {
    GraphShell shell;
    Main& m = shell.main();
    m.curdev = 16;  // no such device
    m.plotupd = 1;
    shell.canvas().repaint();
    EXPECT_EQ(m.plotupd, 0);
    EXPECT_TRUE(shell.canvas().lastScene().items.empty());
    m.curdev = 0;
}

TEST(GraphCanvas, BusyGraphScreenshot) {
    GraphShell shell;
    Main& m = shell.main();
    busyDevice(m);
    GraphCanvas& canvas = shell.canvas();

    // input 3 with inputs 1, 2 and 5 overlaid, its first band's width handles showing
    m.chnlselect = 2;
    canvas.graph().nEQCtlNum = 0;
    canvas.graph().nxselect = -1;
    const QImage inputs = canvas.grab().toImage();
    const GraphScene& in = canvas.lastScene();
    EXPECT_EQ(in.all<GraphScene::Curve>().size(), 8);  // 4 channels, magnitude and phase
    EXPECT_EQ(in.all<GraphScene::Oval>().size(), 2);
    EXPECT_EQ(canvas.graph().nEQType.get(2, 4), 4);
    m.plot.chanbl[0] = m.plot.chanbl[1] = m.plot.chanbl[4] = false;

    // output 2 with outputs 1 and 3, the high-pass side's slope handles showing
    m.chnlselect = 9;
    m.plot.chanbl[0] = m.plot.chanbl[2] = true;
    canvas.graph().nEQCtlNum = -1;
    canvas.graph().nxselect = 0;
    const QImage outputs = canvas.grab().toImage();
    EXPECT_EQ(canvas.lastScene().all<GraphScene::Curve>().size(), 6);
    EXPECT_EQ(canvas.lastScene().all<GraphScene::Oval>().size(), 2);

    QImage both(990, 2 * 240 + 8, QImage::Format_ARGB32);
    both.fill(QColor(0x80, 0x80, 0x88));
    QPainter p(&both);
    p.drawImage(0, 0, inputs);
    p.drawImage(0, 248, outputs);
    p.end();
    saveShot(both, "graph_busy.png");
}
