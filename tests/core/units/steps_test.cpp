#include "units/steps.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::units;

TEST(PointerSteps, FaderHeightsGiveTheStepOfTheirPosition) {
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

TEST(PointerSteps, PanelSliderPositions) {
    EXPECT_EQ(sliderStep(0, 250, 0, 220), 0);
    EXPECT_EQ(sliderStep(125, 250, 0, 220), 110);
    EXPECT_EQ(sliderStep(1, 250, 0, 161), 1);  // 0.644
    EXPECT_EQ(sliderStep(250, 250, 0, 161), 161);
    EXPECT_EQ(sliderStep(400, 250, 0, 220), 220);
    EXPECT_EQ(sliderStep(-30, 250, 0, 220), 0);
    EXPECT_EQ(sliderStep(10, 0, 0, 220), 0);  // a slider without width
    // a range from 1 (the ratio): both ends reachable
    EXPECT_EQ(sliderStep(0, 257, 1, 40), 1);
    EXPECT_EQ(sliderStep(257, 257, 1, 40), 40);
}

TEST(Steps, AStepStartsFromTheStoredValueHeldToTheFieldsRange) {
    // Values a processor reported outside a field's range never go further out.
    const struct {
        units::StepRange range;
        Int32 stored, by, stepped;
    } cases[] = {
        {units::gainRange, 300, -1, 219}, {units::gainRange, 300, 1, 220},
        {units::gainRange, -7, 1, 1},     {units::gainRange, -7, -1, 0},
        {units::gainRange, 100, 1, 101},  {units::gainRange, 220, 1, 220},
        {units::mixRange, 500, -1, 160},  {units::mixRange, 0, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range.stepped(c.stored, c.by), c.stepped) << c.stored << " by " << c.by;
}
