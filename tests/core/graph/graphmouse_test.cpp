// Mouse editing of the response graph without a screen: the pixel mappings, what a press
// takes and where, the hover cursors, what drag steps store and queue, and the final value
// of a release.
#include "graph/graphmouse.h"

#include <gtest/gtest.h>

#include <functional>

#include "graph/responsegraph.h"
#include "model/main.h"
#include "protocol/frame.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::graph;

namespace {

// Input 3 (channel 2) of a drawn graph, -30..+15 dB: rows 10 (+15 dB) to 210 (-30 dB), 0 dB
// on row 77, the crossover row 224. PEQ band b sits at 100 Hz * 2^b on the 0 dB row
// (columns 247, 336, 425, 514, 603, 693, 782, 871), the GEQ bands at -15 dB (row 143), the
// low crossover side at 100 Hz (column 247) and the high side at 10 kHz (column 839).
struct Fixture {
    // Members are built in declaration order, so g and mouse are constructed from an m that
    // already exists.
    Main m;
    ResponseGraph g{m};
    GraphMouse mouse{m, g};

    // ch becomes chnlselect: 0..7 are inputs and 8..15 outputs, so channel 12 is output 5 and goes
    // out as channel 4 with io 1. drawn false leaves the graph undrawn, with rh 0.
    explicit Fixture(Int32 ch = 2, bool drawn = true) {
        m.Timer1.stop();
        m.param_init();
        m.plot.showmag = m.plot.showpeq = m.plot.showgeq = true;
        // With this range a level steps 4 per dB and 120 is 0 dB, so row = 210 - level × 200 /
        // 180. For example, level 107 (-3.25 dB) gives 210 - 118.9, row 91.
        m.plotmax = 15;
        m.plotmin = -30;
        m.chnlselect = ch;
        g.activate();
        for (int c = 0; c <= 15; ++c) {
            // Frequencies are stored 20 Hz low: (100 << b) - 20 puts band b at 100 × 2^b Hz. The
            // crossover values 80 and 9980 stand for 100 Hz and 10 kHz.
            for (int b = 0; b <= 7; ++b) d().peq[c].frq[b] = (100 << b) - 20;
            d().xover[c].freq[0] = 80;
            d().xover[c].freq[1] = 9980;
        }
        // Only channels 0..7 have a GEQ; level 60 is -15 dB, which lands on row 143.
        for (int c = 0; c <= 7; ++c)
            for (int j = 0; j <= 30; ++j) d().geq[c].lvl[j] = 60;
        if (drawn) draw();
    }
    // Device 0 is the one every case edits; linkDevice2 adds m.dev[1] as a second, linked device.
    device& d() { return m.dev[0]; }
    Int32 ch() const { return m.chnlselect; }
    void draw() { g.GraphPlot(); }
    // Columns come from the selected channel's stored frequency, so they follow whatever a setup
    // changes.
    Int32 bandColumn(int b) { return GraphMouse::frequencyColumn(d().peq[ch()].frq[b]); }
    Int32 sideColumn(int s) { return GraphMouse::frequencyColumn(d().xover[ch()].freq[s]); }
    // Puts PEQ band b's centre at column x.
    void bandAt(int b, int x) {
        // The round trip column → frequency → column is asserted, so a setup asking for a column
        // the stored values cannot reach fails here. The ASSERT returns only from this helper.
        d().peq[ch()].frq[b] = GraphMouse::frequencyAtColumn(x);
        ASSERT_EQ(bandColumn(b), x);
    }
    void sideAt(int s, int x) {
        d().xover[ch()].freq[s] = GraphMouse::frequencyAtColumn(x);
        ASSERT_EQ(sideColumn(s), x);
    }
    // A lock set here holds only while device 0 is not logged on; a case that sets loggedon to 1
    // gets through it.
    void lock(int flag) { d().lock[flag] = 1; }
    // A second device whose inputs link group 1 joins to the same inputs here, for the
    // equaliser.
    void linkDevice2() {
        m.numdevices = 2;
        // This local g is the link group and hides the fixture's graph member of the same name.
        // The group joins devices 1 and 2 on io 0, the inputs, with modeq set, so an equaliser
        // release on device 0 is copied to m.dev[1].
        lnkstrct& g = m.lnk[0];
        g.enable = 1;
        g.devices = 1;
        g.io = 0;
        g.modeq = 1;
        g.dev[0] = 1;
        g.dev[1] = 2;
    }
};

// Level 120 (0 dB) lands on row 77 and the GEQ bands' level 60 (-15 dB) on row 143. The crossover
// points sit on row 224, 14 rows below the plot's bottom row 210.
constexpr int kZeroDbRow = 77;
constexpr int kGeqRow = 143;
constexpr int kCrossoverRow = 224;

// The frame the request pump sends for what is queued now, as the processor reads it.
QList<test::Record> pending(const Main& m) {
    // withTrailer completes the queued request as it goes on the wire, and parseFrames reads it
    // back. Anything but exactly one frame returns an empty list, so the callers' size asserts
    // fail instead of indexing past the end.
    QByteArray wire = proto::withTrailer(m.rqststr.frame());
    const QList<test::Frame> frames = test::parseFrames(wire);
    EXPECT_EQ(frames.size(), 1);
    if (frames.size() != 1) return {};
    EXPECT_TRUE(frames[0].checksumOk);
    return frames[0].records;
}

// Each field is checked on its own and tagged with the code, so a failure names the command and
// the field that differ.
void expectRecord(const test::Record& r, const char* code, int ch, int io, int idx, int value) {
    EXPECT_EQ(r.code, QByteArray(code));
    EXPECT_EQ(r.ch, ch) << code;
    EXPECT_EQ(r.io, io) << code;
    EXPECT_EQ(r.idx, idx) << code;
    EXPECT_EQ(r.value, value) << code;
}

}  // namespace

TEST(GraphMouseMappings, ColumnsRowsBandsAndHandleValues) {
    Fixture f;
    // Every row and column below rests on the drawn plot's top row 10 and height 200.
    ASSERT_EQ(f.g.rt, 10);
    ASSERT_EQ(f.g.rh, 200);
    struct Case {
        const char* what;
        std::function<Int32()> got;
        Int32 expected;
    };
    const GraphMouse& m = f.mouse;
    // 296 columns a decade from 20 Hz at column 40 put 1 kHz at 40 + 296 × log10(50) ≈ 542.9,
    // hence 543. A bandwidth value reads as (value + 2) / 100 octaves, so 2, 99 and 359 show 0.04,
    // 1.01 and 3.61 Oct, on either side of the centre. A slope index i reads 6 × (i + 1) dB/Oct.
    const Case cases[] = {
        // frequency to column and back: 296 pixels a decade, fixed
        {"20 Hz", [] { return GraphMouse::frequencyColumn(0); }, 40},
        {"1 kHz, a hair below 543", [] { return GraphMouse::frequencyColumn(980); }, 543},
        {"30 kHz", [] { return GraphMouse::frequencyColumn(29980); }, 980},
        {"column 41", [] { return GraphMouse::frequencyAtColumn(41); }, 0},
        {"column 543", [] { return GraphMouse::frequencyAtColumn(543); }, 980},
        {"column 980", [] { return GraphMouse::frequencyAtColumn(980); }, 29927},
        // level to row and back, and the row's level held to 0..180
        {"-30 dB", [&] { return m.levelRow(0); }, 210},
        {"-3.25 dB", [&] { return m.levelRow(107); }, 91},
        {"0 dB", [&] { return m.levelRow(120); }, 77},
        {"+15 dB", [&] { return m.levelRow(180); }, 10},
        {"row 77", [&] { return m.levelAtRow(77); }, 120},
        {"row 10", [&] { return m.levelAtRow(10); }, 180},
        {"row 210", [&] { return m.levelAtRow(210); }, 0},
        {"above +15 dB", [&] { return m.levelAtRow(-60); }, 180},
        {"below -30 dB", [&] { return m.levelAtRow(400); }, 0},
        // the GEQ band tested: the nearest centre, held to 0..30
        {"left of band 1", [] { return GraphMouse::geqBandAt(0); }, 0},
        {"just left of the middle", [] { return GraphMouse::geqBandAt(49); }, 0},
        {"just right of the middle", [] { return GraphMouse::geqBandAt(50); }, 1},
        {"band 31", [] { return GraphMouse::geqBandAt(920); }, 30},
        {"right of band 31", [] { return GraphMouse::geqBandAt(989); }, 30},
        // width handle distance to bandwidth: 2..359
        {"onto the centre", [&] { return m.bandwidthAt(0); }, 2},
        {"75 pixels", [&] { return m.bandwidthAt(75); }, 99},
        {"75 pixels left", [&] { return m.bandwidthAt(-75); }, 99},
        {"far out", [&] { return m.bandwidthAt(300); }, 359},
        // slope handle distance to slope index: 7 within 29 pixels, 0 from 95 on
        {"onto the point", [] { return GraphMouse::slopeAt(0); }, 7},
        {"29 pixels", [] { return GraphMouse::slopeAt(29); }, 7},
        {"35 pixels", [] { return GraphMouse::slopeAt(35); }, 6},
        {"55 pixels left", [] { return GraphMouse::slopeAt(-55); }, 4},
        {"100 pixels", [] { return GraphMouse::slopeAt(100); }, 0},
        {"109 pixels", [] { return GraphMouse::slopeAt(109); }, 0},
    };
    // The static mappings are fixed; levelRow, levelAtRow and bandwidthAt are called on the
    // fixture's mouse, so they are captured by reference.
    for (const Case& c : cases) EXPECT_EQ(c.got(), c.expected) << c.what;
    // Band 0 (100 Hz) on column 247, band 7 (12.8 kHz) on 871 and crossover side 1 (10 kHz) on 839
    // place the press cases below.
    EXPECT_EQ(f.bandColumn(0), 247);
    EXPECT_EQ(f.bandColumn(7), 871);
    EXPECT_EQ(f.sideColumn(1), 839);
}

// Each case gets a fresh fixture on its channel, so selections, locks and fadermode never carry
// over. hitTest must give the target, index and column, and press must agree on the target.
TEST(GraphPress, TakesTheFirstTargetInItsOrder) {
    struct Case {
        const char* what;
        Int32 ch;
        std::function<void(Fixture&)> setup;
        int x, y;
        Target target;
        Int32 index;
        Int32 column;
    };
    auto nothing = [](Fixture&) {};
    // A pointer within 9 columns and 9 rows of a centre hits it (523,68 is 9 off band 3 at
    // 514,77), and 10 off misses. Where several targets meet, the cases fix the choice. A PEQ
    // centre beats the GEQ band under it. The lower of two bands at one place wins. The high side
    // of two crossover points at one place wins, but the low side of two either side of the
    // pointer. A selected narrow band's width handle beats its own centre.
    const Case cases[] = {
        {"a band centre", 2, nothing, 514, 77, Target::peqCentre, 3, 514},
        {"9 pixels off both ways", 2, nothing, 523, 68, Target::peqCentre, 3, 514},
        {"10 pixels off", 2, nothing, 524, 77, Target::none, -1, 0},
        {"an output's band", 12, nothing, 514, 77, Target::peqCentre, 3, 514},
        {"two bands at one place: the lower", 2,
         [](Fixture& f) { f.d().peq[2].frq[5] = f.d().peq[2].frq[2]; }, 425, 77, Target::peqCentre,
         2, 425},
        {"a band reached from the band found", 2,
         [](Fixture& f) {
             // Band 5 is 8 columns from the pointer at 700; band 2 is 17 columns from it but 9
             // from band 5, and band 2 is taken.
             f.bandAt(5, 708);
             f.bandAt(2, 717);
         },
         700, 77, Target::peqCentre, 2, 717},
        {"a band nearer the pointer but not the band found", 2,
         [](Fixture& f) {
             // Band 2 is now 5 columns from the pointer and band 5 is 8, yet band 5 is taken:
             // nearness to the pointer alone does not decide.
             f.bandAt(5, 692);
             f.bandAt(2, 705);
         },
         700, 77, Target::peqCentre, 5, 692},
        {"a band over the GEQ band", 2, [](Fixture& f) { f.d().geq[2].lvl[7] = 120; }, 247, 77,
         Target::peqCentre, 0, 247},
        {"both crossover sides at one place: the high side", 2,
         [](Fixture& f) { f.d().xover[2].freq[0] = f.d().xover[2].freq[1]; }, 839, 224,
         Target::crossover, 1, 839},
        {"crossover sides either side: the low side", 2,
         [](Fixture& f) {
             f.sideAt(0, 694);
             f.sideAt(1, 706);
         },
         700, 224, Target::crossover, 0, 694},
        {"crossover row reaches 215 to 233", 2, nothing, 247, 233, Target::crossover, 0, 247},
        {"below the crossover row", 2, nothing, 247, 234, Target::none, -1, 0},
        {"the GEQ band under the pointer", 2, nothing, 330, 143, Target::geqBand, 10, 330},
        {"an output has no GEQ", 10, nothing, 330, 143, Target::none, -1, 0},
        {"the selected band's width handle first", 2,
         [](Fixture& f) {
             // Bandwidth 100 puts the width handles 75 columns either side of the centre, at 589
             // and 439. The graph is drawn again because the fixture drew before this setup ran,
             // and band 3 is then selected.
             f.d().peq[2].bw[3] = 100;  // 75 pixels
             f.draw();
             f.g.nEQCtlNum = 3;
         },
         589, 77, Target::widthHandle, 3, 514},
        {"a narrow band's centre is its width handle", 2,
         [](Fixture& f) {
             // Bandwidth 0 puts the handles on the centre itself, and the press takes the handle
             // there.
             f.d().peq[2].bw[3] = 0;
             f.draw();
             f.g.nEQCtlNum = 3;
         },
         514, 77, Target::widthHandle, 3, 514},
        {"a first-order all-pass has no width handles", 2,
         [](Fixture& f) {
             f.d().peq[2].bw[3] = 0;
             // Type 3 is the first-order all-pass; it offers no width handle, so the press falls
             // through to the centre.
             f.d().peq[2].typ[3] = 3;
             f.draw();
             f.g.nEQCtlNum = 3;
         },
         514, 77, Target::peqCentre, 3, 514},
        {"the selected side's slope handle", 2,
         [](Fixture& f) {
             // Slope index 2 puts side 1's handle 80 columns from its point, at 759.
             f.d().xover[2].slope[1] = 2;  // 80 pixels
             f.draw();
             f.g.nxselect = 1;
         },
         759, 224, Target::slopeHandle, 1, 839},
        {"no slope handle while a band is selected", 2,
         [](Fixture& f) {
             f.d().xover[2].slope[1] = 2;
             f.draw();
             f.g.nxselect = 1;
             // With band 0 selected as well, the selected side's slope handle is not offered.
             f.g.nEQCtlNum = 0;
         },
         759, 224, Target::none, -1, 0},
        {"a locked PEQ leaves the GEQ band under it", 2,
         [](Fixture& f) {
             f.d().geq[2].lvl[7] = 120;
             // The locked PEQ is skipped, so the GEQ band raised to 0 dB under band 0 takes the
             // press.
             f.lock(lockInEq);
         },
         247, 77, Target::geqBand, 7, 247},
        {"an output's PEQ lock", 12, [](Fixture& f) { f.lock(lockOutEq); }, 514, 77, Target::none,
         -1, 0},
        {"a lock does not hold a logged-on user", 2,
         [](Fixture& f) {
             f.lock(lockInEq);
             // Being logged on overrides the lock.
             f.d().loggedon = 1;
         },
         247, 77, Target::peqCentre, 0, 247},
        {"a locked GEQ", 2, [](Fixture& f) { f.lock(lockInGeq); }, 330, 143, Target::none, -1, 0},
        {"a locked crossover", 2, [](Fixture& f) { f.lock(lockInXover); }, 247, 224, Target::none,
         -1, 0},
        {"an output's crossover lock", 9, [](Fixture& f) { f.lock(lockOutXoverFir); }, 247, 224,
         Target::none, -1, 0},
        {"a locked band's width handle", 2,
         [](Fixture& f) {
             f.d().peq[2].bw[3] = 100;
             f.draw();
             f.g.nEQCtlNum = 3;
             f.lock(lockInEq);
         },
         589, 77, Target::none, -1, 0},
        {"a locked side's slope handle", 2,
         [](Fixture& f) {
             f.d().xover[2].slope[1] = 2;
             f.draw();
             f.g.nxselect = 1;
             f.lock(lockInXover);
         },
         759, 224, Target::none, -1, 0},
        {"a handle drag left over takes no centre", 2, [](Fixture& f) { f.m.fadermode = 2; }, 514,
         77, Target::none, -1, 0},
    };
    // The last case leaves fadermode at 2, as after a handle drag, and then a press takes no
    // centre at all.
    for (const Case& c : cases) {
        Fixture f(c.ch);
        c.setup(f);
        const GraphMouse::Hit h = f.mouse.hitTest(c.x, c.y);
        EXPECT_EQ(h, (GraphMouse::Hit{c.target, c.index, c.column})) << c.what;
        EXPECT_EQ(f.mouse.press(c.x, c.y).target, c.target) << c.what;
    }
}

TEST(GraphPress, SelectsSetsTheDragKindCursorAndReadout) {
    using Change = Readout::Change;
    struct Case {
        const char* what;
        std::function<void(Fixture&)> setup;
        int x, y;
        Int32 nEQCtlNum, nxselect, curin, oldx, fadermode;
        Cursor cursor;
        Readout box;
    };
    // Side 1 selected at slope index `index`.
    auto slope = [](Int32 index) {
        // The index is captured by value, so each case's setup keeps its own index after slope has
        // returned.
        return [index](Fixture& f) {
            f.d().xover[2].slope[1] = index;
            f.draw();
            f.g.nxselect = 1;
        };
    };
    // For a GEQ band or a handle, the box sits 10 columns right of and 15 rows above the pointer
    // (393,77 gives 403,62). For a crossover point or band centre it is 10 right of the point's
    // own column (543 gives 553). A band centre's box is 28 high, two lines. Handle boxes show the
    // value of the pointer's distance, not the stored one: 55 columns out reads index 4, 30
    // dB/Oct, though index 5 is stored.
    const Case cases[] = {
        {"band centre: the box two lines high beside the band",
         [](Fixture& f) { f.d().peq[2].lvl[3] = 107; },
         518,
         93,
         3,
         -1,
         -1,
         0,
         1,
         Cursor::fourWay,
         {Change::show, {524, 78}, 28, "-3.25dB"}},
        {"crossover point: the box beside the point",
         [](Fixture& f) { f.sideAt(1, 543); },
         540,
         220,
         -1,
         1,
         -1,
         0,
         1,
         Cursor::eastWest,
         {Change::show, {553, 205}, 14, "1000Hz"}},
        {"GEQ band: the box beside the pointer",
         [](Fixture& f) { f.d().geq[2].lvl[12] = 124; },
         393,
         77,
         -1,
         -1,
         12,
         0,
         1,
         Cursor::northSouth,
         {Change::show, {403, 62}, 14, "1dB"}},
        {"width handle: the bandwidth of its distance",
         [](Fixture& f) {
             f.d().peq[2].bw[3] = 100;
             f.draw();
             f.g.nEQCtlNum = 3;
             // Side 1 is selected too, and the press on band 3's handle sets it to -1, so after
             // this press only the band is selected.
             f.g.nxselect = 1;
         },
         590,
         80,
         3,
         -1,
         -1,
         514,
         2,
         Cursor::eastWest,
         {Change::show, {600, 65}, 14, "1.01Oct"}},
        {"slope handle 55 pixels out",
         slope(5),
         894,
         224,
         -1,
         1,
         -1,
         839,
         2,
         Cursor::eastWest,
         {Change::show, {904, 209}, 14, "30dB/Oct"}},
        {"slope handle 21 pixels out",
         slope(7),
         818,
         224,
         -1,
         1,
         -1,
         839,
         2,
         Cursor::eastWest,
         {Change::show, {828, 209}, 14, "48dB/Oct"}},
        {"slope handle 109 pixels out",
         slope(0),
         730,
         224,
         -1,
         1,
         -1,
         839,
         2,
         Cursor::eastWest,
         {Change::show, {740, 209}, 14, "6dB/Oct"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.setup(f);
        f.g.curin = 4;  // a GEQ band chosen with the editor's buttons
        // Zeroed so the check below shows that the press itself asks for a redraw.
        f.m.plotupd = 0;
        const GraphMouse::Press p = f.mouse.press(c.x, c.y);
        EXPECT_EQ(f.g.nEQCtlNum, c.nEQCtlNum) << c.what;
        EXPECT_EQ(f.g.nxselect, c.nxselect) << c.what;
        EXPECT_EQ(f.g.curin, c.curin) << c.what;
        // oldx, the column of the centre or point a handle belongs to, is only checked after a
        // handle press.
        if (c.fadermode == 2) {
            EXPECT_EQ(f.g.oldx, c.oldx) << c.what;
        }
        EXPECT_EQ(f.m.fadermode, c.fadermode) << c.what;
        EXPECT_EQ(p.cursor, c.cursor) << c.what;
        EXPECT_EQ(p.box, c.box) << c.what;
        EXPECT_EQ(f.m.plotupd, 1) << c.what;
        // Every press resets both old values to -1; fadermode is 1 for a centre, point or GEQ band
        // and 2 for a handle.
        EXPECT_EQ(f.g.oldval, -1) << c.what;
        EXPECT_EQ(f.g.oldval2, -1) << c.what;
        EXPECT_EQ(f.mouse.held() != Target::none, true) << c.what;
    }
}

TEST(GraphPress, NothingHitClearsTheSelectionAndOnAnInputTheGeqBand) {
    for (Int32 ch : {2, 10}) {
        Fixture f(ch);
        f.g.nEQCtlNum = 3;
        f.g.nxselect = -1;
        f.g.curin = 4;
        f.m.plotupd = 0;
        // Column 40, row 180 is empty plot. Both channels lose their band and side selection.
        // Input 2 also loses curin 4 and hides the box, while output 10 keeps curin and leaves the
        // box as it is. No redraw is requested.
        const GraphMouse::Press p = f.mouse.press(40, 180);
        EXPECT_EQ(p.target, Target::none);
        EXPECT_EQ(p.cursor, Cursor::pointer);
        EXPECT_EQ(f.g.nEQCtlNum, -1);
        EXPECT_EQ(f.g.nxselect, -1);
        EXPECT_EQ(f.g.curin, ch < 8 ? -1 : 4) << ch;
        EXPECT_EQ(p.box.change, ch < 8 ? Readout::Change::hide : Readout::Change::keep) << ch;
        EXPECT_EQ(f.m.fadermode, 0);
        EXPECT_EQ(f.m.plotupd, 0);
        EXPECT_EQ(f.mouse.held(), Target::none);
    }
}

TEST(GraphPress, NothingCanBeFoundBeforeTheFirstDrawing) {
    // Until the first drawing rh is 0: hover, press, drag and release find nothing and queue
    // nothing, and band 3 keeps level 120.
    Fixture f(2, /*drawn=*/false);
    EXPECT_EQ(f.g.rh, 0);
    EXPECT_EQ(f.mouse.hover(514, 77), Cursor::pointer);
    EXPECT_EQ(f.mouse.press(514, 77).target, Target::none);
    EXPECT_FALSE(f.mouse.drag(600, 50).ended);
    EXPECT_TRUE(f.mouse.release().empty());
    EXPECT_TRUE(f.m.rqststr.isEmpty());
    EXPECT_EQ(f.d().peq[2].lvl[3], 120);
}

TEST(GraphHover, TheLastTargetFoundGivesTheCursor) {
    struct Case {
        const char* what;
        Int32 ch;
        std::function<void(Fixture&)> setup;
        int x, y;
        Cursor cursor;
    };
    auto nothing = [](Fixture&) {};
    auto selectBand = [](Fixture& f) {
        f.d().peq[2].bw[3] = 100;
        f.draw();
        f.g.nEQCtlNum = 3;
    };
    auto selectSide = [](Fixture& f) {
        f.d().xover[2].slope[1] = 2;
        f.draw();
        f.g.nxselect = 1;
    };
    // Where a PEQ centre and a raised GEQ band meet at 247,77, a press takes the centre but hover
    // shows the GEQ band's north-south cursor. Band centre 605,70 is within reach of band 4 at
    // 603,77. The handles are at 439, left of band 3, and 919, right of side 1. Locked targets
    // give the plain pointer.
    const Case cases[] = {
        {"empty graph", 2, nothing, 40, 180, Cursor::pointer},
        {"band centre", 2, nothing, 605, 70, Cursor::fourWay},
        {"GEQ band", 2, nothing, 330, 143, Cursor::northSouth},
        {"GEQ band over a band centre", 2, [](Fixture& f) { f.d().geq[2].lvl[7] = 120; }, 247, 77,
         Cursor::northSouth},
        {"crossover point", 2, nothing, 839, 224, Cursor::eastWest},
        {"width handle", 2, selectBand, 439, 77, Cursor::eastWest},
        {"a narrow band's centre", 2,
         [](Fixture& f) {
             f.d().peq[2].bw[3] = 0;
             f.draw();
             f.g.nEQCtlNum = 3;
         },
         514, 77, Cursor::eastWest},
        {"all-pass band: no handles", 2,
         [&](Fixture& f) {
             f.d().peq[2].typ[3] = 3;
             selectBand(f);
         },
         439, 77, Cursor::pointer},
        {"slope handle", 2, selectSide, 919, 224, Cursor::eastWest},
        {"no selection, no handles", 2, nothing, 919, 224, Cursor::pointer},
        {"output: no GEQ band", 10, nothing, 330, 143, Cursor::pointer},
        {"locked band centre", 2, [](Fixture& f) { f.lock(lockInEq); }, 605, 70, Cursor::pointer},
        {"locked width handle", 2,
         [&](Fixture& f) {
             selectBand(f);
             f.lock(lockInEq);
         },
         439, 77, Cursor::pointer},
        {"locked GEQ band", 2, [](Fixture& f) { f.lock(lockInGeq); }, 330, 143, Cursor::pointer},
        {"locked crossover", 2,
         [&](Fixture& f) {
             selectSide(f);
             f.lock(lockInXover);
         },
         839, 224, Cursor::pointer},
        {"locked slope handle", 2,
         [&](Fixture& f) {
             selectSide(f);
             f.lock(lockInXover);
         },
         919, 224, Cursor::pointer},
    };
    for (const Case& c : cases) {
        Fixture f(c.ch);
        c.setup(f);
        // Recorded so the checks below show that hover changes neither the selection nor
        // fadermode.
        const Int32 band = f.g.nEQCtlNum, side = f.g.nxselect;
        EXPECT_EQ(f.mouse.hover(c.x, c.y), c.cursor) << c.what;
        EXPECT_EQ(f.g.nEQCtlNum, band) << c.what;
        EXPECT_EQ(f.g.nxselect, side) << c.what;
        EXPECT_EQ(f.m.fadermode, 0) << c.what;
    }
}

TEST(GraphDrag, BandCentreStoresLevelAndFrequencyAndQueuesThemInOneFrame) {
    // Output 5's commands go out as channel 4 with io 1, and the drag sets ioselect to 1.
    Fixture f(12);  // output 5
    ASSERT_EQ(f.mouse.press(514, 77).target, Target::peqCentre);
    f.m.plotupd = 0;

    // Column 543 maps to stored 980 (1 kHz) and row 91 to level 107 (-3.25 dB). The box moves to
    // 10 columns right of the pointer at the pointer's row and shows both values.
    GraphMouse::Step s = f.mouse.drag(543, 91);
    EXPECT_EQ(f.m.ioselect, 1);
    EXPECT_EQ(f.d().peq[12].lvl[3], 107);
    EXPECT_EQ(f.d().peq[12].frq[3], 980);
    EXPECT_EQ(s.box, (Readout{Readout::Change::move, {553, 91}, 0, "-3.25dB\n1000Hz"}));
    // the level command first, the frequency behind it, for channel 4 of the outputs
    QList<test::Record> r = pending(f.m);
    ASSERT_EQ(r.size(), 2);
    expectRecord(r[0], "EQL0", 4, 1, 3, 107);
    expectRecord(r[1], "EQF0", 4, 1, 3, 980);
    EXPECT_EQ(f.m.fadermode, 1);

    // At the same place nothing is queued again.
    f.m.rqststr.clear();
    f.mouse.drag(543, 91);
    EXPECT_TRUE(f.m.rqststr.isEmpty());

    // Beyond the plot the band stops at its ends, and the box with it.
    struct Case {
        int x, y;
        Int32 lvl, frq;
        QPoint box;
    };
    // Far up and left clamps to level 180 (row 10) and stored 0 (column 41, box at 51). Far down
    // and right clamps to level 0 (row 210) and 29927 (column 980, box at 990). Each clamped step
    // still queues both commands.
    const Case ends[] = {
        {0, -60, 180, 0, {51, 10}},
        {2000, 400, 0, 29927, {990, 210}},
    };
    for (const Case& c : ends) {
        s = f.mouse.drag(c.x, c.y);
        EXPECT_EQ(f.d().peq[12].lvl[3], c.lvl);
        EXPECT_EQ(f.d().peq[12].frq[3], c.frq);
        EXPECT_EQ(s.box.at, c.box);
        r = pending(f.m);
        ASSERT_EQ(r.size(), 2);
        expectRecord(r[0], "EQL0", 4, 1, 3, c.lvl);
        expectRecord(r[1], "EQF0", 4, 1, 3, c.frq);
    }
}

TEST(GraphDrag, GeqBandIsStoredAndQueuedOnlyWhenThePointerMoved) {
    Fixture f;
    ASSERT_EQ(f.mouse.press(330, 143).target, Target::geqBand);
    // Row 77 is 0 dB, so band 10 becomes 120 and goes out as EQL1 for input channel 2, io 0.
    GraphMouse::Step s = f.mouse.drag(330, 77);
    EXPECT_EQ(f.d().geq[2].lvl[10], 120);
    EXPECT_EQ(s.box, (Readout{Readout::Change::move, {340, 77}, 0, "0dB"}));
    QList<test::Record> r = pending(f.m);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], "EQL1", 2, 0, 10, 120);

    f.m.rqststr.clear();
    // The stored level is changed behind the drag; a step that does not move the pointer neither
    // stores nor queues, so 100 stays.
    f.d().geq[2].lvl[10] = 100;
    f.mouse.drag(330, 77);
    EXPECT_TRUE(f.m.rqststr.isEmpty());
    EXPECT_EQ(f.d().geq[2].lvl[10], 100);
    // Across the band: the same value, queued again.
    f.mouse.drag(333, 77);
    // Three columns along is still band 10 and row 77 still reads 120, which is stored over the
    // 100 and queued again.
    r = pending(f.m);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], "EQL1", 2, 0, 10, 120);
}

TEST(GraphDrag, CrossoverPointKeepsToTheUsableColumns) {
    struct Case {
        int x;
        Int32 freq;
        int boxLeft;
        const char* text;
    };
    // The row is ignored and the column is held to 41..980. x 0 and -3000 give stored 0 (20 Hz);
    // 989 and 5000 give 29927 (29947 Hz). The box sits 10 right of the held column, at row 215.
    // Output 4's side 1 goes out as channel 3, io 1, index 1.
    const Case cases[] = {
        {543, 980, 553, "1000Hz"},     {0, 0, 51, "20Hz"},
        {-3000, 0, 51, "20Hz"},        {989, 29927, 990, "29947Hz"},
        {5000, 29927, 990, "29947Hz"},
    };
    for (const Case& c : cases) {
        Fixture f(11);  // output 4
        ASSERT_EQ(f.mouse.press(839, 224).target, Target::crossover);
        const GraphMouse::Step s = f.mouse.drag(c.x, 230);
        EXPECT_EQ(f.d().xover[11].freq[1], c.freq) << c.x;
        EXPECT_EQ(s.box, (Readout{Readout::Change::move, {c.boxLeft, 215}, 0, c.text})) << c.x;
        const QList<test::Record> r = pending(f.m);
        ASSERT_EQ(r.size(), 1);
        expectRecord(r[0], "XRF0", 3, 1, 1, c.freq);
    }
}

TEST(GraphDrag, HandlesQueueOnEveryStepAndTheReadoutShowsTheStoredValue) {
    struct Case {
        const char* what;
        bool width;
        int x;
        Int32 value;
        const char* text;
    };
    const Case cases[] = {
        {"width onto the centre", true, 514, 2, "0.04Oct"},
        {"width 75 pixels out", true, 589, 99, "1.01Oct"},
        {"width far out", true, 990, 359, "3.61Oct"},
        {"slope onto the point", false, 839, 7, "48dB/Oct"},
        {"slope 29 pixels out", false, 810, 7, "48dB/Oct"},
        {"slope 60 pixels out", false, 899, 4, "30dB/Oct"},
        {"slope 100 pixels out", false, 739, 0, "6dB/Oct"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Bandwidth 100 and slope index 2 put the width handle at 589 and the slope handle at 759,
        // where the presses below take them.
        f.d().peq[2].bw[3] = 100;
        f.d().xover[2].slope[1] = 2;
        f.draw();
        if (c.width) {
            f.g.nEQCtlNum = 3;
            ASSERT_EQ(f.mouse.press(589, 77).target, Target::widthHandle);
        } else {
            f.g.nxselect = 1;
            ASSERT_EQ(f.mouse.press(759, 224).target, Target::slopeHandle);
        }
        for (int step = 0; step < 2; ++step) {  // the same place twice: queued twice
            f.m.rqststr.clear();
            // A handle step queues even when the pointer has not moved. Values come from the
            // column's distance to the centre or point, whatever the row, and the box sits at x +
            // 10, row 85.
            const GraphMouse::Step s = f.mouse.drag(c.x, 100);
            EXPECT_EQ(c.width ? f.d().peq[2].bw[3] : f.d().xover[2].slope[1], c.value) << c.what;
            EXPECT_EQ(s.box, (Readout{Readout::Change::move, {c.x + 10, 85}, 0, c.text})) << c.what;
            const QList<test::Record> r = pending(f.m);
            ASSERT_EQ(r.size(), 1) << c.what;
            expectRecord(r[0], c.width ? "EQB0" : "XRS0", 2, 0, c.width ? 3 : 1, c.value);
        }
        // fadermode stays 2 through a handle drag.
        EXPECT_EQ(f.m.fadermode, 2);
    }
}

TEST(GraphDrag, ALockOrAnotherChannelEndsTheDragAndNothingMoreIsSent) {
    struct Case {
        const char* what;
        Int32 ch;
        int x, y;
        std::function<void(Fixture&)> interrupt;
        std::function<Int32(Fixture&)> value;
    };
    // The interruptions are a lock set mid-drag, a log-off leaving the output PEQ lock in force,
    // and another channel chosen. In the last case the value checked is the newly chosen
    // channel's, which must not be written either.
    const Case cases[] = {
        {"band centre, PEQ locked", 2, 514, 77, [](Fixture& f) { f.lock(lockInEq); },
         [](Fixture& f) { return f.d().peq[2].lvl[3]; }},
        {"GEQ band, GEQ locked", 2, 330, 143, [](Fixture& f) { f.lock(lockInGeq); },
         [](Fixture& f) { return f.d().geq[2].lvl[10]; }},
        {"crossover point, crossover locked", 2, 247, 224, [](Fixture& f) { f.lock(lockInXover); },
         [](Fixture& f) { return f.d().xover[2].freq[0]; }},
        {"output band centre, log-off", 12, 514, 77,
         [](Fixture& f) {
             f.d().lock[lockOutEq] = 1;
             f.d().loggedon = 0;
         },
         [](Fixture& f) { return f.d().peq[12].lvl[3]; }},
        {"band centre, another channel chosen", 2, 514, 77, [](Fixture& f) { f.m.chnlselect = 3; },
         [](Fixture& f) { return f.d().peq[3].lvl[3]; }},
    };
    for (const Case& c : cases) {
        Fixture f(c.ch);
        ASSERT_NE(f.mouse.press(c.x, c.y).target, Target::none) << c.what;
        // This step must queue something, so the empty queue after the interruption is its effect
        // and not a step that did nothing.
        f.mouse.drag(c.x, c.y - 20);
        EXPECT_FALSE(f.m.rqststr.isEmpty()) << c.what;
        f.m.rqststr.clear();
        c.interrupt(f);
        const Int32 before = c.value(f);
        // The first step after the interruption ends the drag, hides the box and zeroes fadermode
        // without storing. Later steps and the release do nothing and queue nothing.
        const GraphMouse::Step s = f.mouse.drag(c.x, c.y - 40);
        EXPECT_TRUE(s.ended) << c.what;
        EXPECT_EQ(s.box.change, Readout::Change::hide) << c.what;
        EXPECT_EQ(f.m.fadermode, 0) << c.what;
        EXPECT_EQ(c.value(f), before) << c.what;
        f.mouse.drag(c.x, c.y - 60);
        EXPECT_EQ(c.value(f), before) << c.what;
        EXPECT_TRUE(f.mouse.release().empty()) << c.what;
        EXPECT_TRUE(f.m.rqststr.isEmpty()) << c.what;
    }
}

TEST(GraphRelease, ReadsTheHeldValueBackFromTheRecord) {
    struct Case {
        const char* what;
        Int32 ch;
        std::function<void(Fixture&)> setup;
        int x, y;
        std::vector<GraphCommand> commands;
    };
    auto selectBand = [](Fixture& f) {
        f.d().peq[f.ch()].bw[3] = 100;
        f.draw();
        f.g.nEQCtlNum = 3;
    };
    auto selectSide = [](Fixture& f) {
        f.d().xover[f.ch()].slope[1] = 2;
        f.draw();
        f.g.nxselect = 1;
    };
    // Release reads back the stored value of what the press held, not the pointer: the GEQ band
    // gives the 61 set before the press. A band centre gives frequency first, with its flag set,
    // then level; band 3 of output 5 is stored 780 (800 Hz). Nothing held gives no commands.
    const Case cases[] = {
        {"GEQ band of input 3",
         2,
         [](Fixture& f) { f.d().geq[2].lvl[10] = 61; },
         330,
         143,
         {{"EQL1", 2, 0, 10, 61}}},
        {"band centre of output 5",
         12,
         [](Fixture& f) { f.d().peq[12].lvl[3] = 107; },
         514,
         91,
         {{"EQF0", 4, 1, 3, 780, true}, {"EQL0", 4, 1, 3, 107}}},
        {"crossover point of output 4",
         11,
         [](Fixture& f) { f.d().xover[11].freq[1] = 9000; },
         828,
         224,
         {{"XRF0", 3, 1, 1, 9000}}},
        {"width handle", 2, selectBand, 589, 77, {{"EQB0", 2, 0, 3, 100}}},
        {"slope handle of output 1", 8, selectSide, 759, 224, {{"XRS0", 0, 1, 1, 2}}},
        {"nothing", 2, [](Fixture&) {}, 40, 180, {}},
    };
    for (const Case& c : cases) {
        Fixture f(c.ch);
        c.setup(f);
        const GraphMouse::Press p = f.mouse.press(c.x, c.y);
        EXPECT_EQ(p.target == Target::none, c.commands.empty()) << c.what;
        const Int32 band = f.g.nEQCtlNum, side = f.g.nxselect;
        EXPECT_EQ(f.mouse.release(), c.commands) << c.what;
        // After release, fadermode is 0, ioselect follows the channel's side and curin is -1.
        EXPECT_EQ(f.m.fadermode, 0) << c.what;
        EXPECT_EQ(f.m.ioselect, c.ch > 7 ? 1 : 0) << c.what;
        EXPECT_EQ(f.g.curin, -1) << c.what;
        // the selection outlives the drag
        EXPECT_EQ(f.g.nEQCtlNum, band) << c.what;
        EXPECT_EQ(f.g.nxselect, side) << c.what;
        EXPECT_EQ(f.mouse.held(), Target::none) << c.what;
    }
}

// The editor's activation clears the selection on the graph, but not what a drag under way
// holds: the press that activated the window keeps its target, and its drag goes on.
TEST(GraphActivation, KeepsWhatTheDragHoldsAndClearsTheRestAfterTheRelease) {
    struct Case {
        const char* what;
        Int32 ch;
        int selectBand, selectSide;  // what an earlier press left selected, -1 none
        int x, y;
        Target target;
    };
    const Case cases[] = {
        {"band centre", 12, -1, -1, 514, kZeroDbRow, Target::peqCentre},
        {"crossover point", 11, -1, -1, 839, kCrossoverRow, Target::crossover},
        {"width handle", 2, 3, -1, 589, kZeroDbRow, Target::widthHandle},
        {"slope handle", 8, -1, 1, 759, kCrossoverRow, Target::slopeHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.ch);
        // The bandwidth and slope place the handles at 589 and 759. The selection is set after
        // drawing, as in the press tests.
        f.d().peq[c.ch].bw[3] = 100;
        f.d().xover[c.ch].slope[1] = 2;
        f.draw();
        f.g.nEQCtlNum = c.selectBand;
        f.g.nxselect = c.selectSide;
        ASSERT_EQ(f.mouse.press(c.x, c.y).target, c.target);
        const Int32 band = f.g.nEQCtlNum, side = f.g.nxselect;
        // Snapshot of device 0, compared after the drag to show that the held target still stores
        // after activation.
        const device before = f.d();
        // Activating in the middle of a drag keeps the held target and the selection.
        f.mouse.activate();
        EXPECT_EQ(f.mouse.held(), c.target);
        EXPECT_EQ(f.g.nEQCtlNum, band);
        EXPECT_EQ(f.g.nxselect, side);
        f.mouse.drag(c.x + 30, c.y + 20);
        EXPECT_FALSE(f.d() == before) << "the drag stores";
        f.mouse.release();
        // Activated after the release, it clears band and side and sets the first GEQ frequency
        // back to kGeqCentres[0].
        f.mouse.activate();
        EXPECT_EQ(f.g.nEQCtlNum, -1);
        EXPECT_EQ(f.g.nxselect, -1);
        EXPECT_EQ(f.g.ngeqfreq[0], kGeqCentres[0]);
    }
}

TEST(GraphRelease, OnlyTheReleaseReachesLinkedChannels) {
    Fixture f;
    f.linkDevice2();
    // Drag steps must leave the linked device's band untouched.
    const peqstrct untouched = f.m.dev[1].peq[2];

    ASSERT_EQ(f.mouse.press(514, 77).target, Target::peqCentre);
    f.mouse.drag(543, 91);
    f.mouse.drag(560, 100);
    EXPECT_EQ(f.m.dev[1].peq[2].lvl, untouched.lvl);
    EXPECT_EQ(f.m.dev[1].peq[2].frq, untouched.frq);

    f.m.rqststr.clear();
    // Queuing the release copies both values to the linked device. The current device's frame
    // holds level first, then frequency, though the release lists frequency first.
    GraphMouse::queue(f.m, f.mouse.release());
    EXPECT_EQ(f.m.dev[1].peq[2].lvl[3], f.d().peq[2].lvl[3]);
    EXPECT_EQ(f.m.dev[1].peq[2].frq[3], f.d().peq[2].frq[3]);
    // the current device gets both in one frame on the next tick
    const QList<test::Record> r = pending(f.m);
    ASSERT_EQ(r.size(), 2);
    expectRecord(r[0], "EQL0", 2, 0, 3, f.d().peq[2].lvl[3]);
    expectRecord(r[1], "EQF0", 2, 0, 3, f.d().peq[2].frq[3]);
}

// The release's frequency goes to the linked channel first, and its send may wait; a press
// made inside that wait (which holds a drag) does not keep the level from following it.
TEST(GraphRelease, APressInsideTheFirstLinkedSendDoesNotStopTheSecond) {
    Fixture f;
    f.linkDevice2();
    QList<QByteArray> copied;
    // The sink catches the frames sent to the linked device, collects their codes, and sets
    // fadermode to 1, as a press would, inside the first send.
    f.m.copywin().setSink([&](Int32 dev, const QByteArray& frame) {
        EXPECT_EQ(dev, 1);
        QByteArray wire = frame;
        for (const test::Frame& fr : test::parseFrames(wire))
            for (const test::Record& r : fr.records) copied << r.code;
        f.m.fadermode = 1;
    });
    ASSERT_EQ(f.mouse.press(514, 77).target, Target::peqCentre);
    f.mouse.drag(560, 100);
    GraphMouse::queue(f.m, f.mouse.release());
    EXPECT_EQ(copied, (QList<QByteArray>{"EQF0", "EQL0"}));
    EXPECT_EQ(f.m.dev[1].peq[2].frq[3], f.d().peq[2].frq[3]);
    EXPECT_EQ(f.m.dev[1].peq[2].lvl[3], f.d().peq[2].lvl[3]);
}

// A pair refused by a firmware upload queues nothing; a graph command queued after the pair,
// before the tick, goes out beside it: nothing of either is lost or sent twice.
TEST(GraphRelease, ACommandQueuedAfterThePairGoesOutBesideIt) {
    Fixture f;
    const std::vector<GraphCommand> pair = {{"EQF0", 2, 0, 3, 980, true}, {"EQL0", 2, 0, 3, 107}};
    // Queued first, so the frame compared below is not empty.
    f.m.writerqst("MUT0", 2, 0, 0, 1, 1);
    const QByteArray pendingBefore = f.m.rqststr.frame();
    f.m.mode = modefirmware;  // an upload refuses every change
    GraphMouse::queue(f.m, pair);
    // In firmware mode the pair adds nothing, and the earlier MUT0 stays queued.
    EXPECT_EQ(f.m.rqststr.frame(), pendingBefore);

    f.m.mode = modeidle;
    f.m.rqststr.clear();
    // The pair, then a bandwidth, then a new pair for the same band. This leaves three records:
    // the new pair where the old one stood, level first, with EQB0 behind it.
    GraphMouse::queue(f.m, pair);
    GraphMouse::queue(f.m, {{"EQB0", 2, 0, 3, 40}});
    // The same band's centre again: its pair is replaced where it stands, level first.
    GraphMouse::queue(f.m, {{"EQF0", 2, 0, 3, 1000, true}, {"EQL0", 2, 0, 3, 110}});
    const QList<test::Record> r = pending(f.m);
    ASSERT_EQ(r.size(), 3);
    expectRecord(r[0], "EQL0", 2, 0, 3, 110);
    expectRecord(r[1], "EQF0", 2, 0, 3, 1000);
    expectRecord(r[2], "EQB0", 2, 0, 3, 40);

    // A frequency typed for the band first: the centre's pair still goes level, then
    // frequency.
    f.m.rqststr.clear();
    f.m.writerqst("EQF0", 2, 0, 3, 1, 700);
    // The pair's 980 replaces the typed 700 rather than joining it, still as two records, level
    // then frequency.
    GraphMouse::queue(f.m, pair);
    const QList<test::Record> typed = pending(f.m);
    ASSERT_EQ(typed.size(), 2);
    expectRecord(typed[0], "EQL0", 2, 0, 3, 107);
    expectRecord(typed[1], "EQF0", 2, 0, 3, 980);
}
