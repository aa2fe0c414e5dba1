#include "units/steps.h"

#include <gtest/gtest.h>

#include "units/display.h"

using namespace qv;
using namespace qv::units;

TEST(Steps, FaderHeightsGiveTheStepOfTheirPosition) {
    struct Case {
        int y;
        Int32 gain, level;
    };
    // Gain position (y - 10) + 0.1 y, mixer position (y - 10) - 0.2 y, each to the nearest
    // whole position and held within the fader.
    const Case cases[] = {
        {-50, 220, 161},  // above the top end
        {9, 220, 161},    // -0.1 and -2.8: held at the top
        {10, 219, 161},   // 1.0 and 0.0
        {13, 216, 161},   // 4.3 and 0.4
        {16, 212, 158},   // 7.6 and 2.8: nearest, not cut off
        {64, 160, 120},   // 60.4 (0 dB) and 41.2
        {200, 10, 11},    // 210 and 150
        {209, 0, 4},      // 219.9 and 157.2
        {213, 0, 1},      // 160.4
        {214, 0, 0},      // 161.2: off
        {1000, 0, 0},     // below the bottom end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gainFaderStep(c.y), c.gain) << c.y;
        EXPECT_EQ(mixFaderStep(c.y), c.level) << c.y;
    }
}

TEST(Steps, PanelSliderPositions) {
    EXPECT_EQ(sliderStep(0, 250, 0, 220), 0);
    EXPECT_EQ(sliderStep(125, 250, 0, 220), 110);
    EXPECT_EQ(sliderStep(1, 250, 0, 161), 1);  // 0.644
    EXPECT_EQ(sliderStep(250, 250, 0, 161), 161);
    EXPECT_EQ(sliderStep(400, 250, 0, 220), 220);
    EXPECT_EQ(sliderStep(-30, 250, 0, 220), 0);
    EXPECT_EQ(sliderStep(10, 0, 0, 220), 0);  // a slider without width
}

TEST(Steps, DecibelsToStepsRoundToNearestWithinRange) {
    struct Case {
        double db;
        Int32 gain, mix;
    };
    const Case cases[] = {
        {0, 160, 161},   {15, 220, 161},   {20, 220, 161},   {-40, 0, 1},       {-45, 0, 1},
        {-12, 112, 113}, {-0.1, 160, 161}, {0.13, 161, 161}, {3.33f, 173, 161}, {-2.25, 151, 152},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gainStep(c.db), c.gain) << c.db;
        EXPECT_EQ(mixStep(c.db), c.mix) << c.db;
    }
}

TEST(Steps, TypedEntriesAreBroughtIntoRangeOrRefused) {
    struct Case {
        const char* typed;
        const char* gain;  // nullptr: not applied
        const char* mix;
    };
    const Case cases[] = {
        {"3.333", "3.33", "0"},     {"20", "15.00", "0"},        {"-50", "-40.00", "-40"},
        {"-45", "-40.00", "-40"},   {"5", "5.00", "0"},          {"-12", "-12.00", "-12"},
        {"-12.6", "-12.60", "-13"}, {"0", ".00", "0"},           {"+3", "3.00", "0"},
        {" -2.5 ", "-2.50", "-3"},  {"0.2", ".20", "0"},         {"", nullptr, nullptr},
        {"-", nullptr, nullptr},    {"1.2.3", nullptr, nullptr}, {":", nullptr, nullptr},
        {"1e3", nullptr, nullptr},  {"inf", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> gain = checkGainEntry(c.typed);
        const std::optional<QString> mix = checkMixEntry(c.typed);
        if (c.gain) {
            ASSERT_TRUE(gain) << c.typed;
            EXPECT_EQ(*gain, QString(c.gain)) << c.typed;
            ASSERT_TRUE(mix) << c.typed;
            EXPECT_EQ(*mix, QString(c.mix)) << c.typed;
        } else {
            EXPECT_FALSE(gain) << c.typed;
            EXPECT_FALSE(mix) << c.typed;
        }
    }
    for (const char* off : {"off", "OFF", "Off"}) EXPECT_EQ(checkMixEntry(off), QString("off"));
    EXPECT_FALSE(checkGainEntry("off"));
}

TEST(Steps, CheckedEntriesGiveTheirSteps) {
    // As the panels apply them: the checked text read again.
    EXPECT_EQ(gainStep(*readEntry(*checkGainEntry("3.333"))), 173);
    EXPECT_EQ(gainStep(*readEntry(*checkGainEntry("20"))), 220);
    EXPECT_EQ(gainStep(*readEntry(*checkGainEntry("-50"))), 0);
    struct Case {
        const char* typed;
        Int32 level;
    };
    for (const Case& c : {Case{"off", 0}, Case{"oFF", 0}, Case{"-12", 113}, Case{"5", 161},
                          Case{"-45", 1}, Case{"-40", 1}, Case{"0", 161}})
        EXPECT_EQ(mixEntryStep(*checkMixEntry(c.typed)), c.level) << c.typed;
    EXPECT_FALSE(mixEntryStep("x"));
    // Every entry text of a step reads back as that step.
    for (Int32 g = 0; g <= 220; ++g)
        EXPECT_EQ(gainStep(*readEntry(*checkGainEntry(gainEntryText(g)))), g) << g;
    for (Int32 l = 1; l <= 161; ++l) EXPECT_EQ(mixStep(*readEntry(mixEntryText(l))), l) << l;
    EXPECT_EQ(mixEntryText(0), "off");
}
