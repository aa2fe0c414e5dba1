// ZData files as written: exact lines of a known record, line counts, the all-presets layout,
// the channel and module selection, and the per-preset file names.
#include "presets/zdata.h"

#include <gtest/gtest.h>

#include "model/main.h"

using namespace qv;

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Splits a written file into its lines and checks that every line, the last one included, ends in
// CR LF; the lines come back without their line ends.
QList<QByteArray> linesOf(const QByteArray& file) {
    EXPECT_TRUE(file.endsWith("\r\n"));
    QList<QByteArray> lines = file.split('\n');
    // Splitting on '\n' leaves an empty piece after the final line end, which would otherwise
    // count as an extra line.
    lines.removeLast();  // after the last line end
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
        // Drops the '\r' so that comparisons use the bare text of each line.
        l.chop(1);
    }
    return lines;
}

// Builds a Main with Timer1 stopped, lets param_init set the defaults, and returns a copy of the
// first device record.
device defaults() {
    Main m;
    m.Timer1.stop();
    m.param_init();
    return m.dev[0];
}

// Gives n copies of v joined by commas, so repeat("980", 3) gives "980,980,980"; n of 0 gives an
// empty array.
QByteArray repeat(const char* v, int n) {
    QList<QByteArray> items(n, QByteArray(v));
    return items.join(',');
}

}  // namespace

// The worked group of a record at its defaults, input 1 and output 1, line for line.
TEST(ZData, DefaultRecordGivesTheWorkedGroupsLineForLine) {
    device d = defaults();
    // The tap value must show up in the XTP0 element of Out1 and Out2, and not in Out3.
    d.tap[0] = 7;
    const QList<QByteArray> lines = linesOf(zdata::singlePresetFile(d));
    // 375 lines = 5 head lines + 16 channel groups of 23 lines (an opening line, 21 elements and a
    // closing line) + the two closing lines.
    ASSERT_EQ(lines.size(), 375);
    const QList<QByteArray> head{"<?xml version='1.0'?>", "<Root xmlns:id='ZData_v1.00'>",
                                 "  <Format>ZData</Format>", "  <Version>9.02</Version>",
                                 "  <Audio>"};
    EXPECT_EQ(lines.mid(0, 5), head);
    const QList<QByteArray> in1{
        "    <In1>",
        "      <Int_NCH0>0,0,0,0,0,0</Int_NCH0>",
        "      <Int_MUT0>0</Int_MUT0>",
        "      <Int_MTR0>0,0</Int_MTR0>",
        "      <Int_MIC0>0</Int_MIC0>",
        "      <Int_LVL0>160</Int_LVL0>",
        "      <Int_POL0>0</Int_POL0>",
        "      <Int_DLY3>0</Int_DLY3>",
        "      <Int_EQT0>" + repeat("0", 8) + "</Int_EQT0>",
        "      <Int_EQF0>" + repeat("980", 8) + "</Int_EQF0>",
        "      <Int_EQL0>" + repeat("120", 8) + "</Int_EQL0>",
        "      <Int_EQB0>" + repeat("0", 8) + "</Int_EQB0>",
        "      <Int_EQb0>" + repeat("0", 8) + "</Int_EQb0>",
        "      <Int_EQL1>" + repeat("120", 31) + "</Int_EQL1>",
        "      <Int_EQb1>0</Int_EQb1>",
        "      <Int_CMT0>80</Int_CMT0>",
        "      <Int_CMA0>0</Int_CMA0>",
        "      <Int_CMR0>0</Int_CMR0>",
        "      <Int_CMX0>0</Int_CMX0>",
        "      <Int_XRT0>0,0</Int_XRT0>",
        "      <Int_XRF0>0,0</Int_XRF0>",
        "      <Int_XRS0>0,0</Int_XRS0>",
        "    </In1>",
    };
    EXPECT_EQ(lines.mid(5, 23), in1);
    const QList<QByteArray> out1{
        "    <Out1>",
        "      <Int_NCH0>0,0,0,0,0,0</Int_NCH0>",
        "      <Int_MUT0>0</Int_MUT0>",
        "      <Int_MTR0>0,0</Int_MTR0>",
        "      <Int_LVL0>160</Int_LVL0>",
        "      <Int_POL0>0</Int_POL0>",
        "      <Int_DLY3>0</Int_DLY3>",
        "      <Int_EQT0>" + repeat("0", 8) + "</Int_EQT0>",
        "      <Int_EQF0>" + repeat("980", 8) + "</Int_EQF0>",
        "      <Int_EQL0>" + repeat("120", 8) + "</Int_EQL0>",
        "      <Int_EQB0>" + repeat("0", 8) + "</Int_EQB0>",
        "      <Int_EQb0>" + repeat("0", 8) + "</Int_EQb0>",
        "      <Int_LMT0>0</Int_LMT0>",
        "      <Int_LMA0>0</Int_LMA0>",
        "      <Int_LMR0>0</Int_LMR0>",
        "      <Int_MIX0>161,0,0,0,0,0,0,0</Int_MIX0>",
        "      <Int_XRT0>0,0</Int_XRT0>",
        "      <Int_XRF0>0,0</Int_XRF0>",
        "      <Int_XRS0>0,0</Int_XRS0>",
        "      <Int_XFE0>0,0</Int_XFE0>",
        "      <Int_XFF0>0,0</Int_XFF0>",
        "      <Int_XTP0>7,0</Int_XTP0>",
        "    </Out1>",
    };
    // Out1 starts after the head and the eight input groups, at 5 + 8 * 23 = 189.
    EXPECT_EQ(lines.mid(5 + 8 * 23, 23), out1);
    // Offset 21 within a group is its last element, XTP0; Out2 at 5 + 9 * 23 shares tap 7 with
    // Out1.
    EXPECT_EQ(lines.at(5 + 9 * 23 + 21), "      <Int_XTP0>7,0</Int_XTP0>");  // the pair's tap
    EXPECT_EQ(lines.at(5 + 10 * 23 + 21), "      <Int_XTP0>0,0</Int_XTP0>");
    // Index 373 is the first line after the 5 + 368 head and group lines.
    EXPECT_EQ(lines.mid(373), (QList<QByteArray>{"  </Audio>", "</Root>"}));
}

TEST(ZData, ValuesKeepSignsNamesAndSideCounts) {
    device d = defaults();
    // Four inputs and six outputs give 10 groups, so 5 + 230 + 2 = 237 lines.
    d.numin = 4;
    d.numout = 6;
    d.gain[2] = -5;
    // Index 9 is the second output; its name codes appear as numbers in that channel's NCH0 line.
    d.name[9].name[0] = 23;
    d.name[9].name[5] = 18;
    d.mute[1] = true;
    const QList<QByteArray> lines = linesOf(zdata::singlePresetFile(d));
    EXPECT_EQ(lines.size(), 5 + 10 * 23 + 2);
    EXPECT_TRUE(lines.contains("      <Int_LVL0>-5</Int_LVL0>"));
    EXPECT_TRUE(lines.contains("      <Int_NCH0>23,0,0,0,0,18</Int_NCH0>"));
    EXPECT_TRUE(lines.contains("      <Int_MUT0>1</Int_MUT0>"));
    EXPECT_TRUE(lines.contains("    <Out6>"));
    EXPECT_FALSE(lines.contains("    <In5>"));
    EXPECT_FALSE(lines.contains("    <Out7>"));

    // Counts outside the record's eight channels per side are held to them.
    d.numin = 40;
    d.numout = -3;
    // Forty inputs count as 8 and -3 outputs count as 0, so 5 + 8 * 23 + 2 = 191 lines.
    EXPECT_EQ(linesOf(zdata::singlePresetFile(d)).size(), 5 + 8 * 23 + 2);
}

TEST(ZData, AllPresetsFileWrapsEachPresetsGroups) {
    // Gives the 368 channel-group lines alone, without the head or the Audio wrapper.
    const QList<QByteArray> groups = zdata::channelGroups(defaults());
    std::array<QList<QByteArray>, 30> all;
    for (int p = 0; p < 30; ++p)
        all[static_cast<size_t>(p)] = p == 4 ? QList<QByteArray>{} : groups;
    const QList<QByteArray> lines = linesOf(zdata::allPresetsFile(all));
    // 4 head lines, 29 presets with an opening line, a closing line and 368 group lines each, 2
    // lines for the empty Preset05, and </Root>: 10737 lines.
    EXPECT_EQ(lines.size(), 4 + 29 * (2 + 368) + 2 + 1);
    EXPECT_EQ(lines.at(3), "  <Version>9.02</Version>");
    // Preset tags use two digits and a trailing underscore.
    EXPECT_EQ(lines.at(4), "  <Preset01_>");
    EXPECT_EQ(lines.at(5), "    <In1>");
    // Preset01 closes after its 368 group lines.
    EXPECT_EQ(lines.at(4 + 369), "  </Preset01_>");
    // Preset 5 was missing: its group is empty.
    const qsizetype p5 = lines.indexOf("  <Preset05_>");
    EXPECT_EQ(lines.at(p5 + 1), "  </Preset05_>");
    EXPECT_TRUE(lines.contains("  <Preset09_>"));
    EXPECT_TRUE(lines.contains("  </Preset10_>"));
    EXPECT_FALSE(lines.contains("  <Audio>"));
    EXPECT_EQ(lines.last(), "</Root>");

    for (auto& g : all) g = groups;
    // All 30 presets full gives 4 + 30 * 370 + 1 = 11105 lines.
    EXPECT_EQ(linesOf(zdata::allPresetsFile(all)).size(), 11105);
}

// The choice of channels and modules: every case keeps the order and numbering of the full file.
TEST(ZData, SelectionLeavesOutChannelsAndModules) {
    const device d = defaults();
    // Ticks the given channels and modules with all off. Element lines become their four-letter
    // code: six spaces and "<Int_" fill positions 0 to 10. Group lines are kept trimmed.
    auto groupsWith = [&](std::initializer_list<int> channels, std::initializer_list<int> modules) {
        zdata::Selection s;
        s.all = false;
        for (int b : channels) s.channels[static_cast<size_t>(b)] = true;
        for (int m : modules) s.modules[static_cast<size_t>(m)] = true;
        QList<QByteArray> tags;
        for (const QByteArray& l : zdata::channelGroups(d, s))
            tags << (l.contains("Int_") ? l.mid(11, 4) : l.trimmed());
        return tags;
    };
    using L = QList<QByteArray>;
    // Nothing is written without a ticked channel, whatever modules are ticked.
    EXPECT_EQ(groupsWith({}, {}), L{});
    EXPECT_EQ(groupsWith({}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), L{});
    // A channel with no module still gets its NCH0, MTR0 and MIC0 lines.
    EXPECT_EQ(groupsWith({2}, {}), (L{"<In3>", "NCH0", "MTR0", "MIC0", "</In3>"}));
    EXPECT_EQ(groupsWith({9}, {5, 7}),
              (L{"<Out2>", "NCH0", "MTR0", "XFE0", "XFF0", "XTP0", "</Out2>"}));
    EXPECT_EQ(groupsWith({0, 2}, {}), (L{"<In1>", "NCH0", "MTR0", "MIC0", "</In1>", "<In3>", "NCH0",
                                         "MTR0", "MIC0", "</In3>"}));
    // The modules are listed out of order here, yet the codes come out in the full file's order.
    EXPECT_EQ(groupsWith({1}, {7, 6, 5}),
              (L{"<In2>", "NCH0", "MTR0", "MIC0", "EQL1", "EQb1", "CMT0", "CMA0", "CMR0", "CMX0",
                 "XRT0", "XRF0", "XRS0", "</In2>"}));
    EXPECT_EQ(groupsWith({8}, {0, 1, 8, 9, 6}),
              (L{"<Out1>", "NCH0", "MUT0", "MTR0", "LVL0", "LMT0", "LMA0", "LMR0", "MIX0", "XRT0",
                 "XRF0", "XRS0", "XFE0", "XFF0", "XTP0", "</Out1>"}));
    // Ticked boxes of channels the device lacks add nothing.
    device four = d;
    // Channel 3 is the fourth input, which a one-input device does not have.
    four.numin = 1;
    zdata::Selection s;
    s.all = false;
    s.channels[3] = true;
    EXPECT_TRUE(zdata::channelGroups(four, s).isEmpty());
    // "Select all" passes every test whatever the boxes hold.
    s.all = true;
    // The boxes still hold channel 3, but with all set the file matches the default one.
    EXPECT_EQ(zdata::singlePresetFile(d, s), zdata::singlePresetFile(d));
}

// File names are "PresetNN_", then the name cut to 13 characters, then ".zdat". A leading '.' and
// every '/' become '_', other dots and spaces stay, and an empty name leaves just the underscore.
TEST(ZData, PresetFileNames) {
    struct Case {
        int p;
        QString name;
        const char* file;
    };
    const Case cases[] = {
        {1, "MAIN", "Preset01_MAIN.zdat"},
        {10, "", "Preset10_.zdat"},
        {9, "FRONT FILL", "Preset09_FRONT FILL.zdat"},
        {30, "../../ETC/X", "Preset30__._.._ETC_X.zdat"},
        {2, ".HIDDEN", "Preset02__HIDDEN.zdat"},
        {4, "ABCDEFGHIJKLMNOP", "Preset04_ABCDEFGHIJKLM.zdat"},
    };
    // Holds 30 presets of 13 name codes, filled from each case's characters through asctonum.
    Checked2<Int32, 30, 13> pname;
    for (const Case& c : cases)
        for (int i = 0; i <= 13; ++i) pname.set(c.p - 1, i, Main::asctonum(c.name.mid(i, 1)));
    // Preset 3 gets code 1 then code 99; the expected name "A" shows that code 1 gives 'A' and
    // code 99 adds nothing.
    pname.set(2, 0, 1);
    pname.set(2, 1, 99);  // a code without a character
    for (const Case& c : cases) EXPECT_EQ(zdata::presetFileName(pname, c.p), c.file);
    EXPECT_EQ(zdata::presetFileName(pname, 3), "Preset03_A.zdat");
}
