#include "units/overviewtext.h"

#include <gtest/gtest.h>

#include "model/main.h"

using namespace qv;
using namespace qv::units;

namespace {

void setCodes(Checked<Int32, 15>& codes, const QString& text) {
    for (int k = 0; k <= 15; ++k) codes[k] = k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0;
}

void setPreset(PresetNameTable& t, int p, const QString& text) {
    for (int k = 0; k <= 13; ++k) t.set(p, k, k < text.size() ? Main::asctonum(text.mid(k, 1)) : 0);
}

// Every band at 0 dB, no crossover filter: the summary of such a channel is "Bypass".
device flat() {
    device d;
    d.numin = 8;
    d.numout = 8;
    for (int c = 0; c <= 15; ++c)
        for (int b = 0; b <= 7; ++b) d.peq[c].lvl[b] = 120;
    for (int i = 0; i <= 7; ++i)
        for (int b = 0; b <= 30; ++b) d.geq[i].lvl[b] = 120;
    return d;
}

}  // namespace

TEST(OverviewText, Title) {
    device d;
    PresetNameTable names;
    setCodes(d.dname, "MAIN HALL");
    setPreset(names, 0, "Show A");
    d.prodname[0] = 'T';
    d.prodname[1] = 'V';
    EXPECT_EQ(overviewTitle(d, 0, names), "Device MAINHALL Preset 1* Show A [TV]");

    // no name: the device number; a preset of blanks leaves two blanks before the bracket
    setCodes(d.dname, "");
    d.pstnum = 4;
    EXPECT_EQ(overviewTitle(d, 2, names), "Device 3 Preset 5*  [TV]");

    // codes from the processor that are no characters are left out; a preset number past
    // the table gives no name
    d.prodname[0] = 7;
    d.prodname[1] = 0x10000;
    d.pstnum = 99;
    EXPECT_EQ(overviewTitle(d, 0, names), "Device 1 Preset 100*  []");
    d.pstnum = -1;
    EXPECT_EQ(overviewTitle(d, 0, names), "Device 1 Preset 0*  []");
    EXPECT_EQ(presetName(names, 30), "");
}

TEST(OverviewText, DeviceAndChannelNames) {
    device d;
    setCodes(d.dname, " A B             ");  // 16 codes; the 15th and 16th are not read
    d.dname[14] = Main::asctonum("X");
    EXPECT_EQ(deviceName(d), "AB");
    EXPECT_EQ(overviewChannelText(false, 1, "VOX   "), " In1: VOX   ");
    EXPECT_EQ(overviewChannelText(true, 2, "      "), " Out2:       ");
    EXPECT_EQ(metersChannelText(false, 8, "KICK  "), "In8: KICK  ");
    EXPECT_EQ(metersChannelText(true, 1, "SUB   "), "Out1: SUB   ");
}

TEST(OverviewText, FilterSummaries) {
    struct Case {
        const char* what;
        int ch;
        int geqBands, peqBands;  // active bands (levels off 0 dB)
        int geqbp;               // graphic equaliser bypassed
        int peqBypassed;         // further bands off 0 dB but bypassed
        int hp, lp;              // crossover types
        FilterLocks locks;
        const char* summary;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, 0, {}, "Bypass"},
        {"all three", 0, 3, 2, 0, 0, 1, 0, {}, "3 GEQ\n2 PEQ HP"},
        {"geq alone", 1, 3, 0, 0, 0, 0, 0, {}, "3 GEQ"},
        {"low-pass alone", 2, 0, 0, 0, 0, 0, 2, {}, " LP"},
        {"output band-pass", 9, 0, 1, 0, 0, 3, 1, {}, "1 PEQ BP"},
        {"bypassed bands only", 3, 0, 0, 0, 4, 0, 0, {}, "Bypass"},
        {"bypassed graphic equaliser", 4, 5, 0, 1, 0, 0, 0, {}, "Bypass"},
        {"a lock empties a piece, the break stays",
         5,
         2,
         1,
         0,
         0,
         0,
         0,
         {false, true, false},
         "2 GEQ\n"},
        {"locked crossover", 6, 0, 1, 0, 0, 1, 1, {false, false, true}, "1 PEQ"},
        {"everything locked", 7, 2, 2, 0, 0, 1, 1, {true, true, true}, "Bypass"},
        {"output with 4 of 8 bands", 15, 0, 4, 0, 3, 0, 0, {}, "4 PEQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device d = flat();
        d.numout = 2;  // the summary does not depend on the number of outputs
        for (int b = 0; b < c.geqBands; ++b) d.geq[c.ch % 8].lvl[b * 3] = 121 + b;
        if (c.ch < 8) d.geqbp[c.ch] = c.geqbp;
        for (int b = 0; b < c.peqBands; ++b) d.peq[c.ch].lvl[b] = 100;
        for (int b = c.peqBands; b < c.peqBands + c.peqBypassed; ++b) {
            d.peq[c.ch].lvl[b] = 130;
            d.peq[c.ch].bp[b] = 1;
        }
        d.xover[c.ch].typ[0] = c.hp;
        d.xover[c.ch].typ[1] = c.lp;
        EXPECT_EQ(filterSummary(d, c.ch, c.locks), QString(c.summary));
    }
    // an output never counts graphic equaliser bands (it has none)
    device d = flat();
    d.geq[0].lvl[0] = 0;
    EXPECT_EQ(filterSummary(d, 8, {}), "Bypass");
}

TEST(OverviewText, MixerStatusFollowsTheInputs) {
    device d;
    d.numin = 4;
    d.mix[1].lvl[0] = 161;
    d.mix[1].lvl[2] = 1;
    d.mix[1].lvl[5] = 50;  // past the device's inputs: not shown
    EXPECT_EQ(mixerStatus(d, 1), "1 3 ");
    d.numin = 8;
    for (int j = 0; j <= 7; ++j) d.mix[2].lvl[j] = 1;
    EXPECT_EQ(mixerStatus(d, 2), "12345678");
    EXPECT_EQ(mixerStatus(d, 3), "        ");
    d.numin = 0;
    EXPECT_EQ(mixerStatus(d, 2), "");
    d.numin = 40;  // a count past the table
    EXPECT_EQ(mixerStatus(d, 2), "12345678");
    d.numin = -3;
    EXPECT_EQ(mixerStatus(d, 2), "");
}

TEST(OverviewText, CountsAndBarsStayInTheirRange) {
    for (auto [reported, rows] : {std::pair{-1, 0}, {0, 0}, {4, 4}, {8, 8}, {9, 8}, {96, 8}})
        EXPECT_EQ(channelRows(reported), rows) << reported;

    struct Case {
        Int32 reading;
        int overview, level, compression;
    };
    const Case cases[] = {
        {0, 0, 0, 0},        {76, 30, 0, 99},       {100, 40, 60, 130},   {125, 50, 123, 163},
        {245, 98, 423, 319}, {246, 98, 427, 320},   {250, 100, 437, 325}, {255, 100, 449, 331},
        {-40, 0, 0, 0},      {9999, 100, 450, 331},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(overviewBarValue(c.reading), c.overview);
        EXPECT_EQ(levelBarWidth(c.reading), c.level);
        EXPECT_EQ(compressionBarWidth(c.reading), c.compression);
    }
}
