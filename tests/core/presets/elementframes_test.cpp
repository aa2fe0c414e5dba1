// Element lines of a preset file as the download takes them: which lines give an element, and
// the write records an element adds to a frame, byte for byte.
#include "presets/elementframes.h"

#include <gtest/gtest.h>

#include "core/protocol/bytes.h"

using namespace qv;
using namespace qv::presetframes;
using namespace qv::test;

namespace {
Element el(const char* code, QList<Int32> values) { return {QByteArray(code), values, {}}; }
}  // namespace

TEST(ElementFrames, LinesThatGiveAnElement) {
    struct Case {
        const char* line;
        int io;
        std::optional<QList<Int32>> values;  // nothing: the line is passed over
        QList<bool> notNumber = {};
    };
    const Case cases[] = {
        {"<Int_LVL0>160</Int_LVL0>", 0, QList<Int32>{160}},
        {"<int_lvl0>160</int_lvl0>", 1, QList<Int32>{160}},
        {"<Int_EQT0>0,1,0,0,0,0,2,0</Int_EQT0>", 1, QList<Int32>{0, 1, 0, 0, 0, 0, 2, 0}},
        // Numbers as written, held inside Int32 (their parameter's range comes later).
        {"<Int_DLY3>-30</Int_DLY3>", 0, QList<Int32>{-30}},
        {"<Int_DLY3>99999999999</Int_DLY3>", 0, QList<Int32>{2147483647}},
        {"<Int_MUT0>-2147483649</Int_MUT0>", 0, QList<Int32>{-2147483647 - 1}},
        {"<Int_DLY3> +12 </Int_DLY3>", 0, QList<Int32>{12}},
        // Text that is no number: the number it begins with, 0 when none.
        {"<Int_LVL0></Int_LVL0>", 0, QList<Int32>{0}, {true}},
        {"<Int_DLY3>12ab</Int_DLY3>", 0, QList<Int32>{12}, {true}},
        {"<Int_DLY3>x</Int_DLY3>", 0, QList<Int32>{0}, {true}},
        {"<Int_DLY3>-</Int_DLY3>", 0, QList<Int32>{0}, {true}},
        {"<Int_NCH0>1e9,NaN,-1,65</Int_NCH0>", 0, QList<Int32>{1, 0, -1, 65}, {true, true}},
        {"<Int_XRT0>1</Int_XRT0>", 0, QList<Int32>{1}},  // fewer values than slots
        {"<Int_LVL0>1</Int_LVL", 0, std::nullopt},       // too short for its tags
        {"<Int_LVL0>1,2</Int_LVL0>", 0, std::nullopt},   // more values than it has
        {"<Int_NCH0>1,2,3,4,5,6,7</Int_NCH0>", 0, std::nullopt},
        {"<Int_%RS0>0</Int_%RS0>", 0, std::nullopt},  // not an element of the format
        {"<Int_ZZZ9>0</Int_ZZZ9>", 0, std::nullopt},
        {"<Int_MIC0>3</Int_MIC0>", 1, std::nullopt},  // an input's element on an output
        {"<Int_EQL1>1</Int_EQL1>", 1, std::nullopt},
        {"<Int_MIX0>1</Int_MIX0>", 0, std::nullopt},  // an output's element on an input
        {"<Int_XTP0>1,0</Int_XTP0>", 0, std::nullopt},
        {"<Int_MTR0>3,4</Int_MTR0>", 0, QList<Int32>{3, 4}},
    };
    for (const Case& c : cases) {
        const auto e = parseElement(QByteArray(c.line), c.io);
        ASSERT_EQ(e.has_value(), c.values.has_value()) << c.line;
        if (e) {
            EXPECT_EQ(e->values, *c.values) << c.line;
            EXPECT_EQ(e->notNumber, c.notNumber) << c.line;
        }
    }
}

// The processor's codes tell letter case apart. A code is taken in its exact spelling, or in
// another case only when it fits one element: it then goes out in the processor's spelling,
// marked. Only "EQB0" itself is the band width: any other case of it is the bypass EQb0.
TEST(ElementFrames, CodesAreTakenOnlyInTheProcessorsSpelling) {
    const struct {
        const char* code;
        const char* taken;  // nullptr: the line is passed over
        bool respelled;
    } cases[] = {
        {"EQB0", "EQB0", false},  {"EQb0", "EQb0", false},  {"eqb0", "EQb0", true},
        {"Eqb0", "EQb0", true},   {"eQB0", "EQb0", true}, {"lvl0", "LVL0", true},
        {"Lvl0", "LVL0", true},   {"dly3", "DLY3", true},   {"EQB1", "EQb1", true},
        {"eqb1", "EQb1", true},   {"EQb1", "EQb1", false},  {"mtr0", "MTR0", true},
    };
    for (const auto& c : cases) {
        const QByteArray line = QByteArray("<Int_") + c.code + ">1</Int_" + c.code + ">";
        const auto e = parseElement(line, 0);
        ASSERT_EQ(e.has_value(), c.taken != nullptr) << c.code;
        if (!e) continue;
        EXPECT_EQ(e->code, c.taken) << c.code;
        EXPECT_EQ(e->respelled, c.respelled) << c.code;
        EXPECT_EQ(elementRecords(*e, false, 0, 0, 0), bytes({3, c.taken, 16, 33, 31})) << c.code;
    }
    EXPECT_EQ(storedSlots("EQB0"), 8);
    EXPECT_EQ(storedSlots("EQb0"), 8);
    EXPECT_EQ(elementValues("EQL1"), 31);
    EXPECT_EQ(elementValues("EQb0"), 8);
}

TEST(ElementFrames, RecordsOfTheWorkedExamples) {
    // Gain 160 on input 3 of device 0, at the start of a frame.
    EXPECT_EQ(elementRecords(el("LVL0", {160}), true, 0, 0, 2),
              bytes({1, "W", 127, 3, "LVL0", 8, 32, 9, 32, 10, 34, 17, 33, 96, 31}));
    // A following EQT0 element: its code, then one indexed record per band.
    QByteArray eqt = bytes({3, "EQT0"});
    const int types[8] = {0, 1, 0, 0, 0, 0, 2, 0};
    for (int k = 0; k < 8; ++k) eqt += bytes({11, 32 + k, 16, 32 + types[k], 31});
    EXPECT_EQ(elementRecords(el("EQT0", {0, 1, 0, 0, 0, 0, 2, 0}), false, 0, 0, 2), eqt);
    // Delay 62400, a single value in three digits.
    EXPECT_EQ(elementRecords(el("DLY3", {62400}), false, 0, 0, 0),
              bytes({3, "DLY3", 18, 38, 106, 32, 31}));
    // Mute of output 2 of device 1.
    EXPECT_EQ(elementRecords(el("MUT0", {1}), true, 1, 1, 1),
              bytes({1, "W", 127, 3, "MUT0", 8, 33, 9, 33, 10, 33, 16, 33, 31}));
}

TEST(ElementFrames, ValueWidths) {
    const std::pair<int, QByteArray> cases[] = {
        {95, bytes({16, 127})},
        {96, bytes({17, 33, 32})},
        {9215, bytes({17, 127, 127})},
        {9216, bytes({18, 33, 32, 32})},
        {884735, bytes({18, 127, 127, 127})},
    };
    for (const auto& [v, digits] : cases)
        EXPECT_EQ(elementRecords(el("DLY3", {v}), false, 0, 0, 0),
                  bytes({3, "DLY3"}) + digits + char(31))
            << v;
}

// Each element's range is its parameter's in the editors; the meter readings and the taps,
// which no editor sets, keep the three-digit bound.
TEST(ElementFrames, ValueRangesFollowTheEditors) {
    struct Case {
        const char* code;
        Int32 lowest, highest;
    } cases[] = {
        {"LVL0", 0, 220},  {"DLY3", 0, 62400}, {"EQB0", 0, 359},  {"EQb0", 0, 1},
        {"eqb0", 0, 1},    {"EQL1", 0, 180},   {"CMX0", 0, 39},   {"CMR0", 0, 4},
        {"XRS0", 0, 7},    {"XRT0", 0, 3},     {"XFE0", 0, 1},    {"EQT0", 0, 4},
        {"MIC0", 0, 15},   {"MIX0", 0, 161},   {"CMA0", 0, 106},  {"XFF0", 0, 29980},
        {"NCH0", 0, 95},   {"mtr0", 0, 884735}, {"XTP0", 0, 884735},
    };
    for (const Case& c : cases) {
        const ValueRange r = valueRange(c.code);
        EXPECT_EQ(r.lowest, c.lowest) << c.code;
        EXPECT_EQ(r.highest, c.highest) << c.code;
    }
    Element e = el("XRS0", {9, 3});
    EXPECT_EQ(holdToRange(e), 1);
    EXPECT_EQ(e.values, (QList<Int32>{7, 3}));
    // Every range lies inside what three value digits carry.
    for (const char* code :
         {"NCH0", "MUT0", "MTR0", "MIC0", "LVL0", "POL0", "DLY3", "EQT0", "EQF0", "EQL0",
          "EQB0", "EQb0", "EQL1", "EQb1", "CMT0", "CMA0", "CMR0", "CMX0", "XRT0", "XRF0",
          "XRS0", "LMT0", "LMA0", "LMR0", "MIX0", "XFE0", "XFF0", "XTP0"}) {
        const ValueRange r = valueRange(code);
        EXPECT_TRUE(r.lowest >= 0 && r.lowest <= r.highest && r.highest <= 884735) << code;
    }
}

// Each value is counted once: a number moved into its range, or a text that is no number
// (held all the same).
TEST(ElementFrames, HoldingCountsNumbersMovedAndTextsThatAreNoNumbers) {
    Element e = *parseElement(QByteArray("<Int_NCH0>1e9,NaN,-1,65,999x,300</Int_NCH0>"), 0);
    EXPECT_EQ(holdToRange(e), 2);  // -1 and 300
    EXPECT_EQ(notNumbers(e), 3);   // 1e9, NaN and 999x
    EXPECT_EQ(e.values, (QList<Int32>{1, 0, 0, 65, 95, 95}));
    Element big = *parseElement(QByteArray("<Int_LVL0>99999999999</Int_LVL0>"), 1);
    EXPECT_EQ(holdToRange(big), 1);
    EXPECT_EQ(big.values, QList<Int32>{220});
}
