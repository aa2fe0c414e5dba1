// The response graph without a screen: the channel tables, which filters a curve holds, and
// where the drawing puts every grid line, label, curve point, marker and handle.
#include "graph/responsegraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

#include "graph/filters.h"
#include "model/main.h"
#include "units/numbertext.h"

using namespace qv;
using namespace qv::graph;
using qv::units::whole;

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr double kPi = std::numbers::pi;

// Each test builds its own Main and a ResponseGraph bound to it. The constructor stops Timer1,
// runs param_init, turns on the magnitude, phase, PEQ and GEQ switches and sets a 15 to -30 dB
// range. Later pixel expectations rely on that 45 dB span.
struct Fixture {
    Main m;
    ResponseGraph g{m};
    Fixture() {
        m.Timer1.stop();
        m.param_init();
        m.plot.showmag = m.plot.showphase = m.plot.showpeq = m.plot.showgeq = true;
        m.plotmax = 15;
        m.plotmin = -30;
    }
    // Every test works on device 0.
    device& d() { return m.dev[0]; }
    // PEQ band `b` of channel `ch` from device steps.
    void band(int ch, int b, Int32 typ, Int32 lvl, Int32 frq, Int32 bw) {
        // The tests read raw device steps this way. Level 120 is 0 dB, with four steps per dB, so
        // 168 is +12. Frequency step n is n + 20 Hz, so 980 is 1 kHz. Width step n is (n + 2) /
        // 100 octave, so 100 is 1.02.
        d().peq[ch].typ[b] = typ;
        d().peq[ch].lvl[b] = lvl;
        d().peq[ch].frq[b] = frq;
        d().peq[ch].bw[b] = bw;
    }
    void crossover(int ch, int side, Int32 typ, Int32 freq, Int32 slope) {
        // Side 0 is the high-pass and side 1 the low-pass. Frequency steps read as n + 20 Hz, and
        // slope index k as 6(k + 1) dB per octave: 1 is 12, 2 is 18 and 3 is 24.
        d().xover[ch].typ[side] = typ;
        d().xover[ch].freq[side] = freq;
        d().xover[ch].slope[side] = slope;
    }
};

// Magnitude and phase summed from the parts of a channel, independently of the curve code.
struct Expected {
    // Each band is a designed Section with a flag, and every test here sets the flag true.
    std::vector<std::pair<Section, bool>> bands;
    std::vector<CrossoverFilter> filters;
    std::vector<std::pair<double, Int32>> firs;  // corner, side (FIR type 1)
    // Sums each part's magnitude in dB and phase in radians, then wraps the total phase once at
    // the end. A sum beyond pi, as from eight all-passes, therefore folds back into one turn.
    Point at(double f) const {
        Point p;
        for (const auto& [s, _] : bands) {
            const Point q = toPoint(sectionResponse(s, f));
            p.magDb += q.magDb;
            p.phase += q.phase;
        }
        for (const auto& x : filters) {
            const Point q = toPoint(x.response(f));
            p.magDb += q.magDb;
            p.phase += q.phase;
        }
        // A FIR adds magnitude only, as 10 log10 of its power gain, and leaves the phase sum
        // untouched.
        for (auto [fc, side] : firs) p.magDb += 10 * std::log10(firPowerGain(1, fc, side, f));
        p.phase = wrapPhase(p.phase);
        return p;
    }
};

// Samples nine curve indexes from 0 to 990 and compares the graph's arrays with Expected at the
// same frequency, to 1e-6.
void expectCurve(ResponseGraph& g, const Expected& e, const std::string& what) {
    for (int i : {0, 60, 210, 380, 503, 640, 800, 940, 990}) {
        const double f = g.frequencyAt(i);
        const Point p = e.at(f);
        EXPECT_NEAR(g.nplotmag[i], p.magDb, 1e-6) << what << " at " << f << " Hz";
        // The difference is taken modulo 2 pi so that pi against -pi still matches. The two checks
        // below then pin the graph's own phase into (-pi, pi].
        EXPECT_NEAR(std::remainder(g.nplotphase[i] - p.phase, 2 * kPi), 0, 1e-6)
            << what << " at " << f << " Hz";
        EXPECT_GT(g.nplotphase[i], -kPi);
        EXPECT_LE(g.nplotphase[i], kPi);
    }
}

}  // namespace

// Columns 0 to 7 hold the eight PEQ bands and columns 8 to 38 the 31 GEQ bands, so GEQ band 22
// lands in column 30. An input reads its GEQ by its own channel index, while output channel 10
// reads FIR entry 2.
TEST(GraphChannelTables, InputAndOutputLayoutsInGraphUnits) {
    Fixture t;
    t.band(3, 0, 2, 124, 980, 100);
    t.band(3, 7, 4, 0, 0, 359);
    t.d().peq[3].bp[7] = 1;
    t.d().geq[3].lvl[22] = 180;
    t.d().geqbp[3] = 1;
    t.crossover(3, 0, 1, 80, 3);
    t.d().fir[3].typ[1] = 1;  // output 4's FIR: never an input's
    t.m.chnlselect = 3;
    EXPECT_FALSE(t.g.GraphGetParam(3));
    EXPECT_EQ(t.g.nEQType.get(3, 0), 2);
    // Level 124 is (124 - 120) / 4 = 1 dB, frequency 980 + 20 = 1000 Hz, and width (100 + 2) / 100
    // = 1.02 octave.
    EXPECT_EQ(t.g.nEQLevel.get(3, 0), 1);
    EXPECT_EQ(t.g.nEQFreq.get(3, 0), 1000);
    EXPECT_DOUBLE_EQ(t.g.nEQBand.get(3, 0), 1.02);
    // Step 0 gives (0 - 120) / 4 = -30 dB and 0 + 20 = 20 Hz, and width step 359 gives 3.61
    // octave.
    EXPECT_EQ(t.g.nEQLevel.get(3, 7), -30);
    EXPECT_EQ(t.g.nEQFreq.get(3, 7), 20);
    EXPECT_DOUBLE_EQ(t.g.nEQBand.get(3, 7), 3.61);
    EXPECT_EQ(t.g.nEQBypass.get(3, 7), 1);
    // Band 1 was never set, so it shows the 0 dB level that param_init leaves.
    EXPECT_EQ(t.g.nEQLevel.get(3, 1), 0);  // default band
    // GEQ band 22 in column 30; the channel's GEQ bypass in all 31 columns
    EXPECT_EQ(t.g.nEQFreq.get(3, 30), 3200);
    // GEQ level 180 is (180 - 120) / 4 = 15 dB. GEQ columns carry a fixed 0.33 octave width and
    // type 0.
    EXPECT_EQ(t.g.nEQLevel.get(3, 30), 15);
    EXPECT_DOUBLE_EQ(t.g.nEQBand.get(3, 30), 0.33);
    EXPECT_EQ(t.g.nEQType.get(3, 30), 0);
    for (int j = 8; j <= 38; ++j) EXPECT_EQ(t.g.nEQBypass.get(3, j), 1) << j;
    // crossover values arrive in device steps; no FIR for an input
    EXPECT_EQ(t.g.nxfreq.get(3, 0), 80);
    EXPECT_EQ(t.g.nxslope.get(3, 0), 3);
    EXPECT_EQ(t.g.nxtype.get(3, 0), 1);
    // FIR entry 3 was set, yet the input's FIR column stays 0.
    EXPECT_EQ(t.g.nxfirtype.get(3, 1), 0);

    // An output: PEQ columns and the FIR pair of its output, no GEQ columns.
    t.d().fir[2].typ[1] = 1;
    t.d().fir[2].freq[1] = 4980;
    t.m.chnlselect = 10;
    t.g.GraphGetParam(10);
    // Channel 10 takes FIR entry 2 (10 - 8), with its frequency kept in device steps.
    EXPECT_EQ(t.g.nxfirtype.get(10, 1), 1);
    EXPECT_EQ(t.g.nxfirfreq.get(10, 1), 4980);
    // The unset band 0 of channel 10 shows 1000 Hz. The GEQ columns 8 to 38 stay 0 on an output.
    EXPECT_EQ(t.g.nEQFreq.get(10, 0), 1000);
    EXPECT_EQ(t.g.nEQFreq.get(10, 8), 0);
    EXPECT_EQ(t.g.nEQFreq.get(10, 38), 0);
}

TEST(GraphChannelTables, QuarterDecibelLevelsRoundToTheNearestDecibel) {
    Fixture t;
    // Each pair is a raw step and its rounded dB. Step 122 (+0.5) gives +1 and 118 (-0.5) gives
    // -1, so halves round away from zero. Step 117 (-0.75) gives -1 and 119 (-0.25) gives 0.
    const std::pair<Int32, Int32> cases[] = {{120, 0}, {0, -30},  {124, 1}, {180, 15},
                                             {122, 1}, {117, -1}, {119, 0}, {118, -1}};
    for (auto [raw, db] : cases) {
        t.d().peq[0].lvl[0] = raw;
        t.g.GraphGetParam(0);
        EXPECT_EQ(t.g.nEQLevel.get(0, 0), db) << raw;
    }
}

namespace {

// An input with one PEQ band, one GEQ band and both crossover sides, and which of them the
// curve holds under each switch and lock.
struct InclusionCase {
    // The change made to the model, and which of PEQ, GEQ and crossover the curve should then
    // hold.
    const char* what;
    std::function<void(Main&)> change;
    bool peq, geq, xover;
};

}  // namespace

// Locks 2 and 3 drop their part only while loggedon is 0, and their parts return once it is 1.
// Lock 4 drops the crossover, and the output locks 8 and 9 leave an input curve unchanged.
TEST(GraphCurves, InputCurveHoldsWhatSwitchesAndLocksLetThrough) {
    const InclusionCase cases[] = {
        {"everything", [](Main&) {}, true, true, true},
        {"PEQ switched off", [](Main& m) { m.plot.showpeq = false; }, false, true, true},
        {"PEQ band bypassed", [](Main& m) { m.dev[0].peq[2].bp[0] = 1; }, false, true, true},
        {"input EQ locked", [](Main& m) { m.dev[0].lock[2] = 1; }, false, true, true},
        {"input EQ locked, logged on",
         [](Main& m) {
             m.dev[0].lock[2] = 1;
             m.dev[0].loggedon = 1;
         },
         true, true, true},
        {"GEQ switched off", [](Main& m) { m.plot.showgeq = false; }, true, false, true},
        {"GEQ bypassed", [](Main& m) { m.dev[0].geqbp[2] = 1; }, true, false, true},
        {"GEQ locked", [](Main& m) { m.dev[0].lock[3] = 1; }, true, false, true},
        {"GEQ locked, logged on",
         [](Main& m) {
             m.dev[0].lock[3] = 1;
             m.dev[0].loggedon = 1;
         },
         true, true, true},
        {"input crossover locked", [](Main& m) { m.dev[0].lock[4] = 1; }, true, true, false},
        {"output locks leave an input alone",
         [](Main& m) {
             m.dev[0].lock[8] = 1;
             m.dev[0].lock[9] = 1;
         },
         true, true, true},
    };
    for (const InclusionCase& c : cases) {
        // A fresh fixture per case keeps one case's change from reaching the next.
        Fixture t;
        t.band(2, 0, bandPeaking, 168, 980, 100);            // +12 dB, 1 kHz, 1.02 octave
        t.d().geq[2].lvl[22] = 144;                          // +6 dB at 3.2 kHz
        t.crossover(2, 0, crossoverButterworth, 80, 1);      // high-pass 100 Hz, 12 dB/oct
        t.crossover(2, 1, crossoverLinkwitzRiley, 9980, 3);  // low-pass 10 kHz, 24 dB/oct
        t.m.chnlselect = 2;
        c.change(t.m);
        // With an input selected, slot 2 names input channel 2, the one written above.
        t.g.GraphGetEQPlot(2);

        Expected e;
        // The expected parts are designed from physical units, so a wrong step conversion in the
        // graph shows as a mismatch.
        if (c.peq) e.bands.push_back({*designBand(bandPeaking, 12, 1000, 1.02), true});
        if (c.geq) e.bands.push_back({*designBand(bandPeaking, 6, 3200, 0.33), true});
        if (c.xover) {
            e.filters.push_back(*CrossoverFilter::make(crossoverButterworth, 1, 100, sideHighPass));
            e.filters.push_back(
                *CrossoverFilter::make(crossoverLinkwitzRiley, 3, 10000, sideLowPass));
        }
        expectCurve(t.g, e, c.what);
    }
}

// On an output the GEQ never enters, even with GEQ entry 2 set. The side-1 FIR stands in for that
// side's crossover. Lock 8 removes the PEQ, and lock 9 removes both the crossover and the FIR.
TEST(GraphCurves, OutputCurveTakesTheFirInPlaceOfItsSidesCrossover) {
    const InclusionCase cases[] = {
        {"everything", [](Main&) {}, true, false, true},
        {"output EQ locked", [](Main& m) { m.dev[0].lock[8] = 1; }, false, false, true},
        {"output crossover and FIR locked", [](Main& m) { m.dev[0].lock[9] = 1; }, true, false,
         false},
        {"input locks leave an output alone",
         [](Main& m) {
             m.dev[0].lock[2] = 1;
             m.dev[0].lock[4] = 1;
         },
         true, false, true},
    };
    for (const InclusionCase& c : cases) {
        Fixture t;
        // Level 100 is (100 - 120) / 4 = -5 dB, frequency 180 + 20 = 200 Hz, and width (150 + 2) /
        // 100 = 1.52 octave.
        t.band(10, 3, bandLowShelf, 100, 180, 150);         // -5 dB shelf at 200 Hz
        t.d().geq[2].lvl[10] = 180;                         // input 3's GEQ: never an output's
        t.crossover(10, 0, crossoverBessel, 280, 2);        // high-pass 300 Hz, 18 dB/oct
        t.crossover(10, 1, crossoverButterworth, 1980, 0);  // replaced by the FIR below
        t.d().fir[2].typ[1] = 1;
        t.d().fir[2].freq[1] = 4980;
        t.m.chnlselect = 10;
        c.change(t.m);
        t.g.GraphGetEQPlot(2);

        Expected e;
        if (c.peq) e.bands.push_back({*designBand(bandLowShelf, -5, 200, 1.52), true});
        if (c.xover) {
            e.filters.push_back(*CrossoverFilter::make(crossoverBessel, 2, 300, sideHighPass));
            // FIR step 4980 is 5000 Hz on the low-pass side. The 2 kHz Butterworth set on that
            // side is left out.
            e.firs.push_back({5000, sideLowPass});
        }
        expectCurve(t.g, e, c.what);
    }
}

// Setting chnlselect to 10 picks the output side, so slot 0 is channel 8 with its +12 dB band.
// Setting it to 2 picks inputs, so slot 0 is channel 0, where step 72 is -12 dB. Index 503 sits
// near 1 kHz.
TEST(GraphCurves, SlotsAreChannelsOfTheSelectedSide) {
    Fixture t;
    t.band(8, 0, bandPeaking, 168, 980, 100);
    t.band(0, 0, bandPeaking, 72, 980, 100);
    t.m.chnlselect = 10;
    t.g.GraphGetEQPlot(0);  // output 1
    EXPECT_NEAR(t.g.nplotmag[503], 12, 0.05);
    EXPECT_EQ(t.g.nEQLevel.get(8, 0), 12);
    t.m.chnlselect = 2;
    t.g.GraphGetEQPlot(0);  // input 1
    EXPECT_NEAR(t.g.nplotmag[503], -12, 0.05);
    // 940 pixels over log10(30000 / 20) = 3.176 decades gives about 295.97 pixels per decade. So
    // frequencyAt(940) = 20 x 10^(940 / 295.97), about 29994 Hz.
    EXPECT_DOUBLE_EQ(t.g.nwidthoct, 940 / 3.176);
    EXPECT_NEAR(t.g.frequencyAt(940), 29994, 1);
}

// Before any filter is set, both arrays are exactly zero at every index from 0 to 990.
TEST(GraphCurves, NothingSetIsFlatAndSwitchedOffCurvesStayZero) {
    Fixture t;
    t.g.GraphGetEQPlot(0);
    for (int i = 0; i <= 990; ++i) {
        ASSERT_EQ(t.g.nplotmag[i], 0) << i;
        ASSERT_EQ(t.g.nplotphase[i], 0) << i;
    }
    t.band(0, 0, bandAllPass2, 120, 980, 100);
    t.band(0, 1, bandPeaking, 140, 4980, 100);
    // The all-pass gives phase and no magnitude. Each switch turns off only its own array, and the
    // other is still filled.
    t.m.plot.showmag = false;
    t.g.GraphGetEQPlot(0);
    EXPECT_EQ(t.g.nplotmag[503], 0);
    EXPECT_NE(t.g.nplotphase[503], 0);
    t.m.plot.showmag = true;
    t.m.plot.showphase = false;
    t.g.GraphGetEQPlot(0);
    EXPECT_NE(t.g.nplotmag[740], 0);
    EXPECT_EQ(t.g.nplotphase[503], 0);
}

TEST(GraphCurves, ManySectionsSumTheirPhaseWrappedIntoOneTurn) {
    // Eight second-order all-passes at 1 kHz add 8 x 2.8841 rad there, more than 3 pi.
    Fixture t;
    for (int b = 0; b <= 7; ++b) t.band(0, b, bandAllPass2, 120, 980, 100);
    // Step 120 + 4(k mod 5) - 8 gives GEQ levels of (k mod 5) - 2 dB, cycling from -2 to +2 across
    // the 31 bands.
    for (int k = 0; k <= 30; ++k) t.d().geq[0].lvl[k] = 120 + 4 * (k % 5) - 8;
    t.g.GraphGetEQPlot(0);
    Expected e;
    for (int b = 0; b <= 7; ++b)
        e.bands.push_back({*designBand(bandAllPass2, 0, 1000, 1.02), true});
    for (int k = 0; k <= 30; ++k)
        e.bands.push_back({*designBand(bandPeaking, k % 5 - 2, kGeqCentres[k], 0.33), true});
    expectCurve(t.g, e, "39 sections");
}

// Each setting is one no filter can have: band type 9, width step -2 (zero octaves), frequency
// step -20 (0 Hz), crossover type 7 and slope index 12. Each part must drop out and leave both
// arrays at zero, not NaN.
TEST(GraphCurves, ValuesNoFilterCanHaveAddNothingAndNeverGiveNaN) {
    Fixture t;
    t.band(0, 0, 9, 170, 980, 100);                   // no such band type
    t.band(0, 1, bandPeaking, 170, 980, -2);          // zero width
    t.band(0, 2, bandPeaking, 170, -20, 100);         // 0 Hz
    t.crossover(0, 0, 7, 80, 3);                      // no such crossover type
    t.crossover(0, 1, crossoverButterworth, 80, 12);  // no such slope
    t.g.GraphGetEQPlot(0);
    for (int i = 0; i <= 990; ++i) {
        ASSERT_NEAR(t.g.nplotmag[i], 0, 1e-9) << i;
        ASSERT_NEAR(t.g.nplotphase[i], 0, 1e-9) << i;
    }
    // a canvas wider than the curve arrays fills them to their end and no further
    t.g.setCanvasSize(1300, 240);
    EXPECT_NO_THROW(t.g.GraphGetEQPlot(0));
}

// ---- drawing ----

namespace {

// Labels of one colour in scene order. Colour is how the tests tell axis, marker and GEQ labels
// apart.
QStringList texts(const GraphScene& s, Rgb colour) {
    QStringList out;
    for (const auto& l : s.all<GraphScene::Label>())
        if (l.colour == colour) out << l.text;
    return out;
}

// The first label matching both text and colour, or nullptr.
const GraphScene::Label* label(const QList<GraphScene::Label>& labels, const QString& text,
                               Rgb colour) {
    for (const auto& l : labels)
        if (l.text == text && l.colour == colour) return &l;
    return nullptr;
}

// True when every curve point and every label position is finite.
bool finite(const GraphScene& s) {
    for (const auto& c : s.all<GraphScene::Curve>())
        for (const QPointF& p : c.points)
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    for (const auto& l : s.all<GraphScene::Label>())
        if (!std::isfinite(l.at.x()) || !std::isfinite(l.at.y())) return false;
    return true;
}

}  // namespace

// With 20 to -40 dB, the plot area is rl 40, rt 10, rw 940 and rh 200. The 60 dB span gives 13
// rows 5 dB apart, with row i at round(10 + i x 200 / 12). Drawing also clears plotupd.
TEST(GraphDrawing, LevelGridAndLabels) {
    Fixture t;
    t.m.plotmax = 20;
    t.m.plotmin = -40;
    t.m.plotupd = 1;
    const GraphScene s = t.g.GraphPlot();
    EXPECT_EQ(t.m.plotupd, 0);
    EXPECT_EQ((std::tuple{t.g.rl, t.g.rt, t.g.rw, t.g.rh}), (std::tuple{40, 10, 940, 200}));
    EXPECT_EQ((std::pair{t.g.nplotmax, t.g.nplotmin}), (std::pair{20, -40}));
    const auto frames = s.all<GraphScene::Frame>();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].rect, QRect(40, 10, 940, 200));
    EXPECT_EQ(frames[0].colour, (Rgb{5, 5, 200}));

    const QStringList expected = {"+P/20", "15",     "10",  "5",   "0 dB", "-5", "-10",
                                  "-15",   "-P/-20", "-25", "-30", "-35",  "-40"};
    // The first thirteen axis labels are the level column, read from top to bottom.
    EXPECT_EQ(texts(s, ResponseGraph::kAxisTextColour).mid(0, 13), expected);
    const auto labels = s.all<GraphScene::Label>();
    for (int i = 0; i <= 12; ++i) {
        EXPECT_EQ(labels[i].at, QPointF(24, std::round(10 + i * 200 / 12.0))) << i;
        EXPECT_EQ(labels[i].size, 10);
    }
    int rules = 0;
    for (const auto& l : s.all<GraphScene::Line>())
        if (l.line.dy() == 0 && l.line.x1() == 40 && l.line.x2() == 980) ++rules;
    // Eleven rules span the full width from x 40 to 980 for the thirteen rows.
    EXPECT_EQ(rules, 11);

    // 10 to -40: no "+P/20"; the -20 dB row still reads "-P/-20"
    t.m.plotmax = 10;
    const QStringList top = texts(t.g.GraphPlot(), ResponseGraph::kAxisTextColour);
    // With the top at 10, no row reads +20, so +P/20 goes while -P/-20 stays on the -20 row.
    EXPECT_FALSE(top.contains("+P/20"));
    EXPECT_TRUE(top.contains("-P/-20"));
}

TEST(GraphDrawing, FrequencyGridFrom20HzTo30kHz) {
    Fixture t;
    // The grid uses gridDecade, 296 pixels per decade from x 40. 100 Hz is 40 + 296 log10(5) =
    // 246.9, rounded to 247, and 20 kHz is 40 + 296 x 3 = 928. The 28 columns are 20 to 90 Hz, 100
    // to 900 Hz, 1 to 9 kHz, and 10 and 20 kHz.
    const GraphScene s = t.g.GraphPlot();
    EXPECT_EQ(t.g.gridDecade(), 296);
    QList<int> columns;
    for (const auto& l : s.all<GraphScene::Line>())
        if (l.line.dx() == 0 && l.line.y1() == 10 && l.line.y2() == 210) columns << l.line.x1();
    ASSERT_EQ(columns.size(), 28);
    EXPECT_EQ(columns.first(), 40);  // 20 Hz
    EXPECT_EQ(columns[8], 247);      // 100 Hz
    EXPECT_EQ(columns[17], 543);     // 1 kHz, 542.90
    EXPECT_EQ(columns[26], 839);     // 10 kHz
    EXPECT_EQ(columns.last(), 928);  // 20 kHz
    const auto labels = s.all<GraphScene::Label>();
    // Frequency labels sit at y 220, 10 below the plot bottom. 30k is placed at x 975, where no
    // grid column is drawn.
    const std::pair<const char*, QPointF> names[] = {{"20", {40, 220}},
                                                     {"100", {247, 220}},
                                                     {"1k", {543, 220}},
                                                     {"10k", {839, 220}},
                                                     {"30k", {975, 220}}};
    for (auto [text, at] : names) {
        const auto* l = label(labels, text, ResponseGraph::kAxisTextColour);
        ASSERT_NE(l, nullptr) << text;
        EXPECT_EQ(l->at, at) << text;
    }
}

TEST(GraphDrawing, PixelMappingsOfLevelAndFrequency) {
    Fixture t;
    t.g.GraphPlot();
    // levelY maps nplotmax to rt and nplotmin to rt + rh in a straight line. With 15 to -30, 0 dB
    // is 10 + 15 x 200 / 45 = 76.67.
    EXPECT_NEAR(t.g.levelY(15), 10, 1e-12);
    EXPECT_NEAR(t.g.levelY(-30), 210, 1e-12);
    EXPECT_NEAR(t.g.levelY(0), 10 + 15 * 200 / 45.0, 1e-12);
    EXPECT_NEAR(t.g.levelY(20), 10 - 5 * 200 / 45.0, 1e-12);  // not limited to the plot
    // These mappings are static and need no fixture. 1 kHz lands on x 543 for PEQ, while
    // crossoverX puts it near 538.84.
    EXPECT_NEAR(ResponseGraph::peqX(20), 40.105, 1e-3);
    EXPECT_NEAR(ResponseGraph::peqX(30000), 980.23, 1e-2);
    EXPECT_NEAR(ResponseGraph::peqX(1000), 543.0, 1e-6);
    EXPECT_NEAR(t.g.crossoverX(1000), 538.84, 1e-2);
    // Row 224 lies 14 pixels below the plot bottom at 210.
    EXPECT_EQ(t.g.crossoverRow(), 224);
    EXPECT_EQ(ResponseGraph::geqX(30), 925);
    EXPECT_EQ(t.g.curveX(1), 40);
    // frequencyAt takes fractional indexes: 502.84 / 295.97 is about 1.699 decades above 20 Hz,
    // which is 1000 Hz.
    EXPECT_NEAR(t.g.frequencyAt(502.84), 1000, 0.1);
    // and back from pixels, as a drag reads them
    for (double dB : {15.0, 0.0, -7.25, -30.0, 22.0})
        EXPECT_NEAR(t.g.levelAt(t.g.levelY(dB)), dB, 1e-12);
    // peqFrequency inverts peqX, so a round trip gives back the frequency.
    for (double hz : {20.0, 1000.0, 29980.0})
        EXPECT_NEAR(ResponseGraph::peqFrequency(ResponseGraph::peqX(hz)), hz, 1e-9);
    EXPECT_NEAR(ResponseGraph::peqFrequency(41), 20.14, 0.01);
    EXPECT_NEAR(ResponseGraph::peqFrequency(980), 29950, 10);
}

// With 10 to -30 dB the 40 dB span gives 5 pixels per dB. The +15 dB band rises above the top and
// the high-pass falls below the bottom, so both ends are clamped.
TEST(GraphDrawing, CurvesStartAtIndexOneAndHoldToTheRange) {
    Fixture t;
    t.m.plotmax = 10;
    t.m.plotmin = -30;
    t.band(0, 0, bandPeaking, 180, 980, 300);         // +15 dB at 1 kHz: above the top
    t.crossover(0, 0, crossoverButterworth, 180, 1);  // high-pass 200 Hz: -40 dB at 20 Hz
    for (int c = 0; c < 3; ++c) {
        // Colour row 0 belongs to slot 0's magnitude and row 8 to its phase, so magnitude is red
        // and phase green.
        t.m.col.set(0, c, c == 0 ? 255 : 0);
        t.m.col.set(8, c, c == 1 ? 255 : 0);
    }
    const GraphScene s = t.g.GraphPlot();
    const auto curves = s.all<GraphScene::Curve>();
    ASSERT_EQ(curves.size(), 2);
    const auto& mag = curves[0].points;
    EXPECT_EQ(curves[0].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(curves[1].colour, (Rgb{0, 255, 0}));
    // Indexes 1 to 940 give 940 points from x 40 to x 979.
    ASSERT_EQ(mag.size(), 940);
    EXPECT_EQ(mag.first().x(), 40);
    EXPECT_EQ(mag.last().x(), 979);
    // drawn one row above the grid row of their level: rt - 11 + y(L)
    EXPECT_EQ(mag.first().y(), 209);  // clamped to -30 dB
    // mag[502] is curve index 503, near 1 kHz, where +15 dB is held at the +10 top, one row above
    // y 10.
    EXPECT_EQ(mag[502].y(), 9);       // clamped to +10 dB
    // Every point's y is a whole pixel.
    for (const QPointF& p : mag) EXPECT_EQ(p.y(), std::round(p.y()));
    // the high-pass leads by nearly half a turn at 20 Hz; -pi would map to -nplotmax
    const double first = t.g.nplotphase[1];
    EXPECT_LT(first, -2.9);
    // Phase becomes a level through phase / 3.1416 x nplotmax, here x 10, and is drawn one row up.
    EXPECT_DOUBLE_EQ(curves[1].points.first().y(), -1 + t.g.levelY(first / 3.1416 * 10));

    // with 40 to -10 the phase is held at the bottom of the scale
    t.m.plotmax = 40;
    // With nplotmax 40, a phase near -2.9 rad maps to about -36.9 dB, below the -10 bottom, so it
    // is clamped to y 209.
    t.m.plotmin = -10;
    const auto held = t.g.GraphPlot().all<GraphScene::Curve>();
    EXPECT_EQ(held[1].points.first().y(), 209);
}

TEST(GraphDrawing, MarkersAndHandlesOfTheSelectedChannel) {
    Fixture t;
    // Band 0 is selected through nEQCtlNum, so it gets width handles. Markers 1 to 3 for bands 0
    // to 2 follow peqX: 20 Hz at x 40 and 30 kHz at x 980.
    t.band(0, 0, bandPeaking, 168, 980, 100);  // +12 dB at 1 kHz, 1.02 octave
    t.band(0, 1, bandPeaking, 120, 0, 0);      // 20 Hz
    t.band(0, 2, bandPeaking, 120, 29980, 0);  // 30 kHz
    t.crossover(0, 0, crossoverNone, 980, 0);  // marker drawn whatever the type
    // GEQ band 30 at 15 dB, the top of the range.
    t.d().geq[0].lvl[30] = 180;
    t.g.nEQCtlNum = 0;
    t.g.nxselect = 0;
    const GraphScene s = t.g.GraphPlot();
    const auto labels = s.all<GraphScene::Label>();
    const Rgb mark = ResponseGraph::kMarkColour;
    ASSERT_NE(label(labels, "1", mark), nullptr);
    EXPECT_EQ(label(labels, "1", mark)->at, QPointF(543, 26));  // y(12) = 23.33
    EXPECT_EQ(label(labels, "2", mark)->at.x(), 40);
    EXPECT_EQ(label(labels, "3", mark)->at.x(), 980);
    EXPECT_EQ(label(labels, "1", mark)->size, 12);
    EXPECT_EQ(texts(s, ResponseGraph::kGeqTextColour).size(), 31);
    // GEQ number 31 sits at geqX(30) = 925 and at levelY(15) = 10, the band's level.
    EXPECT_EQ(label(labels, "31", ResponseGraph::kGeqTextColour)->at, QPointF(925, 10));

    const auto ovals = s.all<GraphScene::Oval>();
    // Two width handles for the selected band come first, then two slope handles for crossover
    // side nxselect 0.
    ASSERT_EQ(ovals.size(), 4);
    // width handles: hw = whole(1.02 x 295.97 / 4) = 75 either side of the band centre
    EXPECT_EQ(ovals[0].rect, QRect(463, 18, 8, 8));
    EXPECT_EQ(ovals[1].rect, QRect(616, 18, 8, 8));
    // slope handles at slope index 0: 100 pixels either side of the crossover corner
    EXPECT_EQ(ovals[2].rect, QRect(434, 219, 8, 8));
    EXPECT_EQ(ovals[3].rect, QRect(637, 219, 8, 8));
    // Marker lines one pixel wide on row 23 (the band's level) or row 224 (the crossover row) are
    // dotted guides. The rest are marker strokes.
    int bandDots = 0, slopeDots = 0;
    QList<QLine> strokes;
    for (const auto& l : s.all<GraphScene::Line>()) {
        if (l.colour != mark) continue;
        if (l.line.dx() == 1 && l.line.y1() == 23)
            ++bandDots;
        else if (l.line.dx() == 1 && l.line.y1() == 224)
            ++slopeDots;
        else
            strokes << l.line;
    }
    EXPECT_EQ(bandDots, 2 * 19);   // k = 0 .. 18
    EXPECT_EQ(slopeDots, 2 * 25);  // k = 0 .. 24
    // crossover markers: the high-pass falls to the lower left, the low-pass to the right
    EXPECT_TRUE(strokes.contains(QLine(539, 224, 531, 232)));
    EXPECT_TRUE(strokes.contains(QLine(539, 224, 547, 224)));
    EXPECT_TRUE(strokes.contains(QLine(36, 224, 44, 232)));  // low-pass at 20 Hz
    EXPECT_TRUE(strokes.contains(QLine(36, 224, 28, 224)));

    // a selected first-order all-pass has no width handles; another side's slope handles
    t.d().peq[0].typ[0] = bandAllPass1;
    t.g.nxselect = 1;
    // Side 1's corner is at 20 Hz, and slope index 7 moves its handles to crossoverX(20) - 35.
    t.d().xover[0].slope[1] = 7;
    const auto later = t.g.GraphPlot().all<GraphScene::Oval>();
    // Only the two slope handles remain.
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].rect, QRect(whole(t.g.crossoverX(20) - 35), 219, 8, 8));
}

TEST(GraphDrawing, MarkersFollowSwitchesLocksAndTheSide) {
    // Expected counts of GEQ and PEQ numbers, and whether crossover strokes appear.
    struct Case {
        const char* what;
        std::function<void(Main&)> change;
        int geqNumbers, peqNumbers;
        bool crossoverMarks;
    };
    // chnlselect 1 is an input and 12 an output, which shows no GEQ numbers. Slot 14 with numout 4
    // lies past the device's outputs, and nothing is marked.
    const Case cases[] = {
        {"input", [](Main&) {}, 31, 8, true},
        {"GEQ switched off", [](Main& m) { m.plot.showgeq = false; }, 0, 8, true},
        {"GEQ locked", [](Main& m) { m.dev[0].lock[3] = 1; }, 0, 8, true},
        {"PEQ switched off", [](Main& m) { m.plot.showpeq = false; }, 31, 0, true},
        {"input EQ locked", [](Main& m) { m.dev[0].lock[2] = 1; }, 31, 0, true},
        {"locked, logged on",
         [](Main& m) {
             m.dev[0].lock[2] = m.dev[0].lock[3] = 1;
             m.dev[0].loggedon = 1;
         },
         31, 8, true},
        {"output", [](Main& m) { m.chnlselect = 12; }, 0, 8, true},
        {"output EQ locked",
         [](Main& m) {
             m.chnlselect = 12;
             m.dev[0].lock[8] = 1;
         },
         0, 0, true},
        {"selected slot beyond the outputs",
         [](Main& m) {
             m.chnlselect = 14;
             m.dev[0].numout = 4;
         },
         0, 0, false},
    };
    for (const Case& c : cases) {
        Fixture t;
        t.m.chnlselect = 1;
        c.change(t.m);
        const GraphScene s = t.g.GraphPlot();
        EXPECT_EQ(texts(s, ResponseGraph::kGeqTextColour).size(), c.geqNumbers) << c.what;
        EXPECT_EQ(texts(s, ResponseGraph::kMarkColour).size(), c.peqNumbers) << c.what;
        int falling = 0;  // one falling stroke per crossover side
        for (const auto& l : s.all<GraphScene::Line>())
            if (l.colour == ResponseGraph::kMarkColour && l.line.dy() != 0) ++falling;
        EXPECT_EQ(falling, c.crossoverMarks ? 2 : 0) << c.what;
    }
}

// chanbl adds slots beside the selected one, and slot 5 is past numin 4. Curves come in slot
// order, magnitude then phase, coloured from rows r and r + 8 of col.
TEST(GraphDrawing, OverlaidSlotsAndTheirColours) {
    Fixture t;
    t.d().numin = 4;
    t.m.chnlselect = 2;
    t.m.plot.chanbl[0] = true;
    t.m.plot.chanbl[5] = true;  // beyond the device's inputs: not drawn
    // The red of colour row r is set to 10 + r, so each curve's row can be read off its colour.
    for (int r = 0; r <= 15; ++r) t.m.col.set(r, 0, 10 + r);
    const auto curves = t.g.GraphPlot().all<GraphScene::Curve>();
    ASSERT_EQ(curves.size(), 4);
    EXPECT_EQ(curves[0].colour.r, 10);  // slot 0 magnitude
    EXPECT_EQ(curves[1].colour.r, 18);  // slot 0 phase
    EXPECT_EQ(curves[2].colour.r, 12);  // slot 2 magnitude
    EXPECT_EQ(curves[3].colour.r, 20);  // slot 2 phase

    t.d().numin = 0;  // no channels on the side: frame, grid and labels only
    t.m.plotupd = 1;
    const GraphScene bare = t.g.GraphPlot();
    EXPECT_TRUE(bare.all<GraphScene::Curve>().isEmpty());
    EXPECT_TRUE(bare.all<GraphScene::Oval>().isEmpty());
    // plotupd is cleared even when no curve is drawn.
    EXPECT_EQ(t.m.plotupd, 0);
}

TEST(GraphDrawing, StoredValuesNoDialogGivesStillDrawSafely) {
    // range without height (no settings file, a cut file, an inverted hand edit)
    for (auto [top, bottom] : {std::pair{0, 0}, {10, 20}, {-5, -5}}) {
        Fixture t;
        t.m.plotmax = top;
        t.m.plotmin = bottom;
        const GraphScene s = t.g.GraphPlot();
        EXPECT_EQ((std::pair{t.g.nplotmax, t.g.nplotmin}), (std::pair{15, -30})) << top;
        const QStringList l = texts(s, ResponseGraph::kAxisTextColour);
        EXPECT_EQ(l.first(), "15");
        EXPECT_EQ(l[9], "-30");
        EXPECT_TRUE(finite(s));
    }
    // a range of a few dB, more inputs than the graph has slots, colours out of 0..255, a
    // canvas wider than the curve arrays, values no filter can have
    Fixture t;
    t.m.plotmax = 3;
    t.m.plotmin = 0;
    // All eight slots are switched on among twelve inputs, giving 16 curves, two per slot.
    t.d().numin = 12;
    for (int s = 0; s <= 7; ++s) t.m.plot.chanbl[s] = true;
    // The out-of-range colour values 300 and -4 come out as 255 and 0.
    t.m.col.set(0, 0, 300);
    t.m.col.set(0, 1, -4);
    t.band(0, 0, 9, 170, 980, -2);
    t.band(0, 1, bandPeaking, 170, -5000, 100);
    // A frequency step of -20 and a slope index of 40 join the impossible band values above.
    t.crossover(0, 0, crossoverButterworth, -20, 3);
    t.d().xover[0].slope[1] = 40;
    t.g.nxselect = 1;
    t.g.nEQCtlNum = 1;
    t.g.setCanvasSize(1300, 240);
    const GraphScene s = t.g.GraphPlot();
    // A 1300-pixel-wide canvas gives rw 1000.
    EXPECT_EQ(t.g.rw, 1000);
    EXPECT_EQ(s.all<GraphScene::Curve>().size(), 16);
    EXPECT_EQ(s.all<GraphScene::Curve>()[0].colour, (Rgb{255, 0, 0}));
    EXPECT_TRUE(finite(s));
}
