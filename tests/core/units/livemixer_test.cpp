// The live mixer's conversions between device steps and its sliders and meters, and its texts.
#include <gtest/gtest.h>

#include "units/display.h"
#include "units/livemixertext.h"
#include "units/steps.h"

using namespace qv;
using namespace qv::units;

TEST(LiveMixerUnits, GainFaderPositionsAndDrags) {
    for (Int32 g : {0, 1, 159, 160, 220}) {
        EXPECT_EQ(gainOfFaderPosition(gainFaderPosition(g)), g);
    }
    EXPECT_EQ(gainFaderPosition(160), 60);
    EXPECT_EQ(gainFaderPosition(0), 220);
    EXPECT_EQ(gainFaderPosition(220), 0);

    // pointer height over the 220-pixel fader -> gain; beyond either end the fader's end
    struct Case {
        int y;
        Int32 gain;
    };
    const Case cases[] = {{-40, 220}, {9, 220},  {10, 219}, {50, 175}, {59, 165}, {64, 160},
                          {100, 120}, {150, 65}, {200, 10}, {210, 0},  {900, 0}};
    for (const Case& c : cases) EXPECT_EQ(gainFaderStep(c.y), c.gain) << c.y;
}

TEST(LiveMixerUnits, EqualiserSlidersInBothRanges) {
    struct Case {
        Int32 level;
        int six, twelve;
    };
    // 0 dB stands mid-travel in both; levels beyond a range fall beyond 0..100
    const Case shown[] = {{120, 50, 50}, {132, 26, 38}, {96, 98, 74},
                          {168, -46, 2}, {145, 0, 25},  {180, -70, -10}};
    for (const Case& c : shown) {
        EXPECT_EQ(geqSliderPosition(c.level, GeqRange::sixDb), c.six) << c.level;
        EXPECT_EQ(geqSliderPosition(c.level, GeqRange::twelveDb), c.twelve) << c.level;
    }

    struct Back {
        int position;
        Int32 six, twelve;
    };
    const Back back[] = {{0, 145, 170},  {1, 144, 169}, {2, 144, 168},
                         {50, 120, 120}, {99, 95, 71},  {100, 95, 70}};
    for (const Back& c : back) {
        EXPECT_EQ(geqLevelStep(c.position, GeqRange::sixDb), c.six) << c.position;
        EXPECT_EQ(geqLevelStep(c.position, GeqRange::twelveDb), c.twelve) << c.position;
    }
    // a level set from a slider shows where the slider stands (+/-6: an odd position shows
    // one lower, as it shares its level with the even one below it)
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(geqSliderPosition(geqLevelStep(p, GeqRange::twelveDb), GeqRange::twelveDb), p);
        const int six = geqSliderPosition(geqLevelStep(p, GeqRange::sixDb), GeqRange::sixDb);
        EXPECT_EQ(six, p + p % 2) << p;
    }

    // pointer height over the 150-pixel slider -> position 0..100
    const int drags[][2] = {{-20, 0}, {7, 0}, {8, 1}, {40, 25}, {139, 99}, {140, 100}, {400, 100}};
    for (const auto& d : drags) EXPECT_EQ(geqDragPosition(d[0]), d[1]) << d[0];
}

TEST(LiveMixerUnits, MeterCoversAndTexts) {
    const Int32 readings[][2] = {{0, 220}, {51, 176},  {102, 132}, {153, 88}, {204, 44},
                                 {255, 0}, {128, 110}, {300, 0},   {-5, 220}, {1 << 30, 0}};
    for (const auto& r : readings) EXPECT_EQ(liveMeterCover(r[0]), r[1]) << r[0];

    EXPECT_EQ(liveChannelText(3, "KICK  "), "3: KICK  ");
    EXPECT_EQ(liveChannelText(8, "      "), "8:       ");

    device d;
    for (int b = 0; b <= 7; ++b) d.peq[2].lvl[b] = 120;
    EXPECT_EQ(peqActiveText(d, 2), "");
    // levels 120, 100, 130 with bypass flags 0, 0, 1: one band acts
    d.peq[2].lvl[1] = 100;
    d.peq[2].lvl[2] = 130;
    d.peq[2].bp[2] = 1;
    EXPECT_EQ(peqActiveText(d, 2), "1 peq active");
    d.peq[2].lvl[7] = 0;
    EXPECT_EQ(peqActiveText(d, 2), "2 peq active");
    d.peq[2].bp[1] = 1;
    d.peq[2].bp[7] = 1;
    EXPECT_EQ(peqActiveText(d, 2), "");
}
