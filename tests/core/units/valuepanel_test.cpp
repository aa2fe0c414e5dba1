/*
 * Checks the value panel that edits one device field, chosen by edit type. panelRange gives the
 * slider's range, page step and unit. sliderPosition and sliderText turn a stored step into a
 * position and its text. checkvalue limits a typed text and rewrites it into the field's form, and
 * entryStep turns that text back into a step. The tests run this chain in both directions, so a
 * change to any stage must keep the round trips here holding. The step and number conversions it
 * uses are checked directly at the end.
 */
#include "units/valuepanel.h"

#include <gtest/gtest.h>

#include "units/numbertext.h"
#include "units/steps.h"

using namespace qv;
using namespace qv::units;

TEST(ValuePanel, OpensWithTheRangeUnitAndTextOfTheStoredStep) {
    struct Case {
        int type;
        Int32 step;
        int minimum, maximum, page, slider;
        const char* units;
        const char* text;
    };
    // Slider positions equal stored steps except for the compressor ratio: its range starts at 1,
    // so step 3 sits at position 4 and shows 1:4. Delay step 1000 shows 1000/96 = 10.417 ms.
    // Attack texts keep one decimal without a leading zero, so code 6 is ".9" and code 7 is "1.0".
    const Case cases[] = {
        {editDelay, 1000, 0, 62400, 96, 1000, "ms", "10.417"},
        {editDelay, 0, 0, 62400, 96, 0, "ms", ".000"},
        {editPeqLevel, 112, 0, 180, 4, 112, "dB", "-2.00"},
        {editGeqLevel, 120, 0, 180, 4, 120, "dB", ".00"},
        {editPeqFrequency, 980, 0, 29980, 1, 980, "Hz", "1000"},
        {editXoverHighFrequency, 980, 0, 29980, 1, 980, "Hz", "1000"},
        {editFirLowFrequency, 0, 0, 29980, 1, 0, "Hz", "20"},
        {editPeqBandwidth, 31, 0, 359, 10, 31, "Oct", "0.33"},
        {editGain, 136, 0, 220, 4, 136, "dB", "-6.00"},
        {editCompThreshold, 29, 0, 80, 2, 29, "dBu", "-5.5"},
        {editLimThreshold, 80, 0, 80, 2, 80, "dBu", "20.0"},
        {editCompAttack, 6, 0, 106, 1, 6, "ms", ".9"},
        {editLimAttack, 7, 0, 106, 1, 7, "ms", "1.0"},
        {editCompAttack, 106, 0, 106, 1, 106, "ms", "100.0"},
        {editCompRatio, 3, 1, 40, 1, 4, "", "1:4"},
        {editMixLevel, 0, 0, 161, 4, 0, "dB", "off"},
        {editMixLevel, 153, 0, 161, 4, 153, "dB", "-2.00"},
        {editMixLevel, 161, 0, 161, 4, 161, "dB", ".00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " step " << c.step);
        const PanelRange r = panelRange(c.type);
        EXPECT_EQ(r.minimum, c.minimum);
        EXPECT_EQ(r.maximum, c.maximum);
        EXPECT_EQ(r.pageStep, c.page);
        EXPECT_EQ(r.units, QString(c.units));
        const int s = sliderPosition(c.type, c.step);
        EXPECT_EQ(s, c.slider);
        EXPECT_EQ(sliderText(c.type, s), QString(c.text));
    }
    // Types 0 and 17 lie outside the panel's types, and an unknown type gets a range whose maximum
    // is 0.
    EXPECT_FALSE(isEditType(0));
    EXPECT_FALSE(isEditType(17));
    EXPECT_EQ(panelRange(17).maximum, 0);
}

TEST(ValuePanel, TypedTextsAreLimitedWrittenInTheirFormAndGiveTheirStep) {
    struct Case {
        int type;
        const char* typed;
        const char* checked;
        Int32 step;
    };
    // Typed values are held to the field's range and rounded to its step. For example, 700 ms
    // becomes 650.000 at step 62400, and 12.3456 ms becomes 12.346, whose step is 12.346*96 =
    // 1185.2, so 1185. A comma is read as a point, so "15,5" becomes 15.5 and is then limited to
    // 15. Mixer entries keep whole decibels: -2.6 becomes -3, which is step (-3+40)*4+1 = 149. For
    // a ratio, only the part after the colon counts, so "2:4" becomes "1:4".
    const Case cases[] = {
        {editDelay, "700", "650.000", 62400},
        {editDelay, "12.3456", "12.346", 1185},
        {editDelay, "10.417", "10.417", 1000},
        {editDelay, "10", "10.000", 960},
        {editDelay, "0.01", ".010", 1},
        {editDelay, "-3", ".000", 0},
        {editPeqFrequency, "10", "20", 0},
        {editXoverLowFrequency, "31000", "30000", 29980},
        {editFirHighFrequency, "999.6", "1000", 980},
        {editPeqBandwidth, "5", "3.61", 359},
        {editPeqBandwidth, "3.60", "3.60", 358},
        {editPeqBandwidth, "0.01", "0.02", 0},
        {editPeqBandwidth, "0.39", "0.39", 37},
        {editPeqBandwidth, "1", "1.00", 98},
        {editGain, "20", "15.00", 220},
        {editGain, "-50", "-40.00", 0},
        {editGain, "-2.3", "-2.30", 151},
        {editGain, "-6", "-6.00", 136},
        {editPeqLevel, "15,5", "15.00", 180},
        {editGeqLevel, "-30", "-30.00", 0},
        {editMixLevel, "OFF", "off", 0},
        {editMixLevel, "Off", "off", 0},
        {editMixLevel, "3", "0", 161},
        {editMixLevel, "-45", "-40", 1},
        {editMixLevel, "-2.6", "-3", 149},
        {editCompThreshold, "25", "20.0", 80},
        {editLimThreshold, "-30", "-20.0", 0},
        {editCompThreshold, "-10.5", "-10.5", 19},
        {editLimThreshold, "-10.3", "-10.3", 19},
        {editLimThreshold, "-10.2", "-10.2", 20},
        {editCompThreshold, "-5.5", "-5.5", 29},
        {editCompAttack, "150", "100.0", 106},
        {editLimAttack, "2.4", "2.0", 8},
        {editCompAttack, "1", "1.0", 7},
        {editCompAttack, "0.5", ".5", 2},
        {editCompAttack, "0.9", ".9", 6},
        {editLimAttack, "0", ".3", 0},
        {editLimAttack, "0.97", "1.0", 7},
        {editCompAttack, "0.2", ".3", 0},
        {editCompAttack, "0.4", ".4", 1},
        {editCompRatio, "1:45", "1:40", 39},
        {editCompRatio, "1:0", "1:1", 0},
        {editCompRatio, "2:4", "1:4", 3},
        {editCompRatio, "1:4", "1:4", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " typed " << c.typed);
        const std::optional<QString> checked = checkvalue(c.type, c.typed);
        // ASSERT ends the test here, because the lines below dereference the text that checkvalue
        // returned.
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(*checked, QString(c.checked));
        EXPECT_EQ(entryStep(c.type, *checked), std::optional<Int32>(c.step));
        // A checked text checks to itself.
        EXPECT_EQ(checkvalue(c.type, *checked), checked);
    }
}

TEST(ValuePanel, TextsWithoutANumberAreNotEntered) {
    struct Case {
        int type;
        const char* typed;
    };
    // These are rejected: the empty text, a sign or a point alone, a sign inside the number, a
    // partial "off", a ratio without a colon or without its second part, two points, and types
    // outside the panel. entryStep must refuse all of them as well.
    const Case cases[] = {
        {editGain, ""},
        {editGain, "-"},
        {editDelay, "."},
        {editDelay, "1-2"},
        {editPeqLevel, ":"},
        {editMixLevel, "of"},
        {editCompRatio, "12"},
        {editCompRatio, "1:"},
        {editCompRatio, "8"},
        {editPeqFrequency, "1.2.3"},
        {0, "5"},
        {17, "5"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(checkvalue(c.type, c.typed).has_value()) << c.type << " " << c.typed;
        EXPECT_FALSE(entryStep(c.type, c.typed).has_value()) << c.type << " " << c.typed;
    }
}

// Every slider position's text gives back that position's step, so a drag sends what it
// shows; the mixer's quarter-decibel texts go to the whole decibel.
TEST(ValuePanel, EverySliderTextGivesBackItsStep) {
    // The loop relies on the type codes being consecutive from editDelay to editMixLevel. It sends
    // every slider position's text through checkvalue and entryStep.
    for (int type = editDelay; type <= editMixLevel; ++type) {
        const PanelRange r = panelRange(type);
        for (int s = r.minimum; s <= r.maximum; ++s) {
            const std::optional<QString> checked = checkvalue(type, sliderText(type, s));
            ASSERT_TRUE(checked.has_value()) << type << " " << s;
            const std::optional<Int32> step = entryStep(type, *checked);
            ASSERT_TRUE(step.has_value()) << type << " " << s;
            if (type == editMixLevel) {
                // The mixer slider moves in quarter decibels, but an entry keeps whole decibels.
                // So the expected step is (s-1)/4-40 rounded by whole and then given to mixStep,
                // with position 0 meaning off.
                const Int32 expected =
                    s == 0 ? 0 : mixStep(static_cast<float>(whole((s - 1) / 4.0 - 40)));
                EXPECT_EQ(*step, expected) << s;
            } else {
                // For every other type, the step read back from the text must put the slider back
                // at the same position.
                EXPECT_EQ(sliderPosition(type, *step), s)
                    << "type " << type << " text " << sliderText(type, s).toStdString();
            }
        }
    }
    // The mixer's slider at 150 shows -2.75 and sends the step of -3 dB.
    EXPECT_EQ(sliderText(editMixLevel, 150), "-2.75");
    // Position 150 shows -2.75, which rounds to -3 dB and gives step 149.
    EXPECT_EQ(entryStep(editMixLevel, *checkvalue(editMixLevel, "-2.75")), 149);
}

TEST(Steps, EnteredNumbersGoToTheNearestStep) {
    // never the step below (or, for negative counts, above) the nearest one
    EXPECT_EQ(gainStep(-2.3f), 151);
    EXPECT_EQ(eqLevelStep(-2.3f), 111);
    EXPECT_EQ(thresholdStep(-10.3f), 19);
    EXPECT_EQ(thresholdStep(-10.2f), 20);
    EXPECT_EQ(thresholdStep(5.3f), 51);
    EXPECT_EQ(attackStep(0.3f), 0);
    EXPECT_EQ(attackStep(0.86f), 6);
    EXPECT_EQ(attackStep(2.6f), 9);
    EXPECT_EQ(delayStep(10.417f), 1000);
    EXPECT_EQ(bandwidthStep(0.39f), 37);
    EXPECT_EQ(frequencyStep(999.6f), 980);
    EXPECT_EQ(ratioStep(4.0), 3);
    EXPECT_EQ(mixStep(-2.9f), 149);
}

TEST(NumberText, ReadNumberTakesOnlyWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // readNumber accepts blanks around the number, a leading sign, a point with no digits on one
    // side and a comma as the point. It refuses exponents, words, stray signs and texts with no
    // digit.
    const Case cases[] = {
        {"12", 12}, {" -2.5 ", -2.5}, {"+3.", 3},  {"-.5", -0.5}, {"1,25", 1.25}, {"", {}},
        {"-", {}},  {".", {}},        {"1-2", {}}, {"off", {}},   {"1e3", {}},    {"1.2.3", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}
