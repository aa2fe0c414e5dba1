// The response graph's curves: every overlaid channel of one side is recomputed on each
// redraw, and a band drag redraws on every mouse move.
#include <benchmark/benchmark.h>

#include "graph/responsegraph.h"
#include "model/main.h"

using namespace qv;
using namespace qv::graph;

namespace {

// Eight inputs, each with 8 PEQ bands of every type, 31 GEQ bands off 0 dB and both
// crossover sides at 48 dB/oct; all eight overlaid, magnitude and phase shown.
void busyInputs(Main& m) {
    m.Timer1.stop();
    m.param_init();
    m.plot.showmag = m.plot.showphase = m.plot.showpeq = m.plot.showgeq = true;
    m.plotmax = 15;
    m.plotmin = -30;
    device& d = m.dev[0];
    for (int ch = 0; ch <= 7; ++ch) {
        m.plot.chanbl[ch] = true;
        for (int b = 0; b <= 7; ++b) {
            d.peq[ch].typ[b] = b % 5;
            d.peq[ch].lvl[b] = 100 + 6 * b;
            d.peq[ch].frq[b] = 40 + 1400 * b + 30 * ch;
            d.peq[ch].bw[b] = 20 + 30 * b;
        }
        for (int k = 0; k <= 30; ++k) d.geq[ch].lvl[k] = 112 + (k + ch) % 17;
        d.xover[ch].typ[0] = 1 + ch % 3;
        d.xover[ch].freq[0] = 60 + 10 * ch;
        d.xover[ch].slope[0] = 7;
        d.xover[ch].typ[1] = 1 + (ch + 1) % 3;
        d.xover[ch].freq[1] = 15980 - 500 * ch;
        d.xover[ch].slope[1] = 7;
    }
}

// The eight curves of one side at the canvas width (991 points each).
void BM_EightOverlaidCurves(benchmark::State& state) {
    Main m;
    busyInputs(m);
    ResponseGraph g(m);
    for (auto _ : state) {
        for (int slot = 0; slot <= 7; ++slot) {
            g.GraphGetEQPlot(slot);
            benchmark::DoNotOptimize(g.nplotmag[500]);
        }
    }
    state.counters["sections_per_curve"] = 39;
}
BENCHMARK(BM_EightOverlaidCurves)->Unit(benchmark::kMicrosecond);

// One whole drawing: the eight curves, grids, labels and markers as a scene.
void BM_GraphPlotScene(benchmark::State& state) {
    Main m;
    busyInputs(m);
    ResponseGraph g(m);
    for (auto _ : state) {
        GraphScene s = g.GraphPlot();
        benchmark::DoNotOptimize(s.items.size());
    }
}
BENCHMARK(BM_GraphPlotScene)->Unit(benchmark::kMicrosecond);

}  // namespace
