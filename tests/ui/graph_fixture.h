#pragma once
// The response graph canvas in a stand-in channel editor: a window registered as Window2
// that holds the canvas at its origin and hands the request pump's graph refresh to it, as
// the channel editor does.

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <cmath>

#include "app/windowregistry.h"
#include "editor/graphcanvas.h"
#include "model/main.h"
#include "shell_fixture.h"

namespace qv::test {

// The default settings file's curve colours.
inline void defaultColours(Main& m) {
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
inline void band(device& d, int ch, int b, Int32 type, double dB, double hz, double oct,
                 bool bypass = false) {
    d.peq[ch].typ[b] = type;
    d.peq[ch].lvl[b] = static_cast<Int32>(std::lround((dB + 30) * 4));
    d.peq[ch].frq[b] = static_cast<Int32>(std::lround(hz - 20));
    d.peq[ch].bw[b] = static_cast<Int32>(std::lround((oct - 0.02) * 100));
    d.peq[ch].bp[b] = bypass ? 1 : 0;
}

// Every PEQ band b of channel ch at 100 Hz * 2^b, 0 dB, 1.02 octave, not bypassed.
inline void spreadPeq(device& d, int ch) {
    for (int b = 0; b <= 7; ++b) {
        d.peq[ch].typ[b] = 0;
        d.peq[ch].lvl[b] = 120;
        d.peq[ch].frq[b] = (100 << b) - 20;
        d.peq[ch].bw[b] = 100;
        d.peq[ch].bp[b] = 0;
    }
}

inline void crossover(device& d, int ch, int side, Int32 type, double hz, Int32 slope) {
    d.xover[ch].typ[side] = type;
    d.xover[ch].freq[side] = static_cast<Int32>(std::lround(hz - 20));
    d.xover[ch].slope[side] = slope;
}

// Four inputs and three outputs with equaliser bands of every type, a graphic equaliser,
// crossovers of every type and FIR filters.
inline void busyDevice(Main& m) {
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

class GraphHost : public QWidget, public ModelView {
  public:
    explicit GraphHost(Main& main) : canvas(new GraphCanvas(main, this)) {
        resize(GraphCanvas::kWidth, GraphCanvas::kHeight);
        canvas->installEventFilter(&paints);
    }
    void redrawGraph() override { canvas->redrawGraph(); }
    Content shows() const override { return Content::none; }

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
