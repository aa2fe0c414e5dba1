/*
 * Checks the captions that turn device steps into displayed text for gain, equaliser level,
 * threshold, delay, frequency, bandwidth, Q, mixer level, ratio and slope, and how delayText
 * chooses its unit. A small helper runs one caption function over a list of step and text pairs,
 * so each test reads as a table of worked numbers.
 */
#include "units/display.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::units;

namespace {

struct TextCase {
    Int32 step;
    const char* text;
};

// Accepts any caption function of one Int32 step; the label and the step are streamed into a
// failure so the failing pair is named.
void expectTexts(QString (*fn)(Int32), std::initializer_list<TextCase> cases, const char* what) {
    for (const TextCase& c : cases) EXPECT_EQ(fn(c.step), QString(c.text)) << what << " " << c.step;
}

}  // namespace

TEST(DisplayText, CaptionsOfDeviceSteps) {
    // Gain moves in quarter decibels from -40 dB at step 0. Step 150 gives 150*0.25-40 = -2.5 dB,
    // and step 220 gives 15 dB.
    expectTexts(gainText,
                {{160, "0dB"}, {161, "0.25dB"}, {0, "-40dB"}, {220, "15dB"}, {150, "-2.5dB"}},
                "gain");
    expectTexts(eqLevelText, {{0, "-30dB"}, {120, "0dB"}, {121, "0.25dB"}, {180, "15dB"}},
                "eq level");
    // Threshold moves in half dBu from -20 dBu, so step 41 gives 0.5 dBu.
    expectTexts(thresholdText, {{80, "20dBu"}, {41, "0.5dBu"}, {40, "0dBu"}, {0, "-20dBu"}},
                "threshold");
    // There are 96 steps to the millisecond, so 4800 steps is 50 ms and one step, 0.0104 ms, shows
    // as ".010ms". Three decimals are kept, and a value under 1 has no zero before the point.
    expectTexts(delayMsText,
                {{0, ".000ms"},
                 {1, ".010ms"},
                 {96, "1.000ms"},
                 {4800, "50.000ms"},
                 {9600, "100.000ms"},
                 {62400, "650.000ms"}},
                "delay ms");
    // The same steps read in metres and feet with two decimals. For example, 9600 steps (100 ms)
    // gives 34.26 m and 112.49 ft.
    expectTexts(delayMetresText,
                {{0, ".00m"}, {96, ".34m"}, {4800, "17.13m"}, {9600, "34.26m"}, {62400, "222.68m"}},
                "delay m");
    expectTexts(
        delayFeetText,
        {{0, ".00ft"}, {96, "1.12ft"}, {4800, "56.24ft"}, {9600, "112.49ft"}, {62400, "731.16ft"}},
        "delay ft");
    // Each step adds one hertz to 20 Hz, so step 980 is 1000 Hz.
    expectTexts(frequencyText, {{0, "20Hz"}, {980, "1000Hz"}, {29980, "30000Hz"}}, "frequency");
    // Bandwidth is (step + 2) / 100 octaves with trailing zeros dropped: 98 gives "1Oct" and 150
    // gives "1.52Oct". The Q texts below use the same steps, so 98 is also Q=1.414.
    expectTexts(bandwidthText,
                {{0, "0.02Oct"},
                 {7, "0.09Oct"},
                 {31, "0.33Oct"},
                 {98, "1Oct"},
                 {150, "1.52Oct"},
                 {359, "3.61Oct"}},
                "bandwidth");
    expectTexts(
        qText,
        {{0, "Q=72.134"}, {31, "Q=4.362"}, {98, "Q=1.414"}, {150, "Q=.907"}, {359, "Q=.312"}}, "Q");
    // The mixer's step 0 is off, and steps 1 to 161 run from -40 to 0 dB in quarters. Step 153
    // gives (153-1)/4-40 = -2. The fader text drops the unit, while the readout keeps dB and shows
    // quarters, as in 152 giving -2.25dB.
    expectTexts(mixLevelText, {{0, "off"}, {1, "-40"}, {161, "0"}, {153, "-2"}}, "mixer");
    expectTexts(mixReadoutText, {{0, "Off"}, {1, "-40dB"}, {161, "0dB"}, {152, "-2.25dB"}},
                "mixer readout");
    // The ratio is 1:(step+1), and the slope adds 6 dB/Oct per step, so step 7 gives 48.
    expectTexts(ratioText, {{0, "1:1"}, {3, "1:4"}, {39, "1:40"}}, "ratio");
    expectTexts(slopeText, {{0, "6dB/Oct"}, {7, "48dB/Oct"}}, "slope");
}

TEST(DisplayText, DelayFollowsTheDelayUnitInAnyLetterCase) {
    struct Case {
        const char* unit;
        const char* text;
    };
    // Only "ms" and "ft", in any letter case, choose their unit. Anything else, including "m "
    // with its trailing blank, the empty text and an unknown word, falls back to metres.
    const Case cases[] = {{"ms", "100.000ms"}, {"MS", "100.000ms"}, {"ft", "112.49ft"},
                          {"Ft", "112.49ft"},  {"m ", "34.26m"},    {"", "34.26m"},
                          {"xyz", "34.26m"}};
    for (const Case& c : cases) EXPECT_EQ(delayText(9600, c.unit), QString(c.text)) << c.unit;
}
