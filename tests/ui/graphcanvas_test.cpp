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

namespace {

// The default settings file's curve colours.
void defaultColours(Main& m) {
    const Rgb rows[16] = {{255, 0, 0},     {0, 160, 0},     {0, 0, 255},     {255, 128, 0},
                          {192, 0, 192},   {0, 160, 160},   {128, 64, 0},    {0, 0, 0},
                          {255, 128, 128}, {128, 208, 128}, {128, 128, 255}, {255, 192, 128},
                          {224, 128, 224}, {128, 208, 208}, {192, 160, 128}, {128, 128, 128}};
    for (int r = 0; r < 16; ++r) {
        m.col.set(r, 0, rows[r].r);
        m.col.set(r, 1, rows[r].g);
        m.col.set(r, 2, rows[r].b);
    }
}

// Device steps of a PEQ band from dB, Hz and octaves.
void band(device& d, int ch, int b, Int32 type, double dB, double hz, double oct,
          bool bypass = false) {
    d.peq[ch].typ[b] = type;
    d.peq[ch].lvl[b] = static_cast<Int32>(std::lround((dB + 30) * 4));
    d.peq[ch].frq[b] = static_cast<Int32>(std::lround(hz - 20));
    d.peq[ch].bw[b] = static_cast<Int32>(std::lround((oct - 0.02) * 100));
    d.peq[ch].bp[b] = bypass ? 1 : 0;
}

void crossover(device& d, int ch, int side, Int32 type, double hz, Int32 slope) {
    d.xover[ch].typ[side] = type;
    d.xover[ch].freq[side] = static_cast<Int32>(std::lround(hz - 20));
    d.xover[ch].slope[side] = slope;
}

// Four inputs and three outputs with equaliser bands of every type, a graphic equaliser,
// crossovers of every type and FIR filters.
void busyDevice(Main& m) {
    device& d = m.cur();
    defaultColours(m);
    m.plotmax = 15;
    m.plotmin = -30;
    m.plot.showphase = true;
    // input 3, the one edited
    band(d, 2, 0, 0, 9, 80, 1.0);
    band(d, 2, 1, 0, -6, 400, 0.5);
    band(d, 2, 2, 1, 4, 150, 1.0);
    band(d, 2, 3, 2, 5, 8000, 1.2);
    band(d, 2, 4, 4, 0, 2000, 1.0);
    band(d, 2, 5, 0, -12, 3000, 0.2);
    band(d, 2, 6, 0, 3, 12000, 2.0);
    band(d, 2, 7, 0, 10, 600, 1.0, /*bypass=*/true);
    for (int k = 0; k <= 30; ++k)
        d.geq[2].lvl[k] = 120 + static_cast<Int32>(std::lround(8 * std::sin(k / 4.0)));
    crossover(d, 2, 0, 2, 40, 3);     // Linkwitz-Riley 24 dB/oct at 40 Hz
    crossover(d, 2, 1, 1, 16000, 2);  // Butterworth 18 dB/oct at 16 kHz
    // overlaid inputs 1, 2 and 5
    band(d, 0, 0, 0, -8, 250, 1.5);
    crossover(d, 0, 0, 3, 120, 1);  // Bessel 12 dB/oct
    band(d, 1, 0, 2, -6, 4000, 1.0);
    band(d, 1, 1, 3, 0, 300, 1.0);
    band(d, 4, 0, 0, 6, 1500, 0.7);
    crossover(d, 4, 1, 2, 5000, 7);
    m.plot.chanbl[0] = m.plot.chanbl[1] = m.plot.chanbl[4] = true;
    // outputs 1-3: a two-way and a sub, output 2 edited
    band(d, 9, 0, 0, -4, 1200, 1.0);
    band(d, 9, 1, 0, 3, 9000, 1.5);
    crossover(d, 9, 0, 2, 1500, 3);
    d.fir[1].typ[1] = 1;
    d.fir[1].freq[1] = 18000 - 20;
    crossover(d, 8, 1, 2, 1500, 3);
    band(d, 8, 0, 0, 4, 200, 1.0);
    crossover(d, 10, 1, 3, 90, 5);
    crossover(d, 10, 0, 1, 30, 1);
}

void save(const QImage& img, const QString& name) {
    const QString path = QDir(artifactsDir()).filePath(name);
    ASSERT_TRUE(img.save(path)) << path.toStdString();
}

}  // namespace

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
    m.rqststr = "request";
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
    save(both, "graph_busy.png");
}
