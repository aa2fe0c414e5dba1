/*
 * Tests the general frame path. It covers proto::checksum and withTrailer, the base-96 value
 * digits, and Main's two builders. fillvalue returns one frame at once, while writerqst merges
 * commands into the pending request rqststr, which frame reads and take hands out with its
 * trailer. The parameterised Frames suite compares worked frames byte for byte, and for parameter
 * codes checks that both builders agree. The remaining tests cover range ends, channel-name
 * frames, letter case in codes, uniqueness in the code table, clamping, rejected addresses, and
 * how the pending request replaces, orders, splits and supersedes queued commands.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/protocol/bytes.h"
#include "graph/graphmouse.h"
#include "model/main.h"
#include "protocol/codes.h"
#include "protocol/frame.h"

using namespace qv;
using qv::test::bytes;
using qv::test::codes;

namespace {

TEST(Checksum, FollowsTheSumRule) {
    // Main::checksum must give the same result as proto::checksum for the same input.
    EXPECT_EQ(proto::checksum("abc"), 70);
    // Empty input still gives a printable checksum, 32. withTrailer("") therefore yields a space
    // followed by 2.
    EXPECT_EQ(proto::checksum(""), 32);
    EXPECT_EQ(proto::checksum(QByteArray(2, char(128))), 32);  // sum 256
    EXPECT_EQ(proto::checksum(bytes({127, 127, 97})), 127);    // sum 351
    EXPECT_EQ(Main::checksum("abc"), 70);
    // The checksum 70 of "abc" is the character F, which withTrailer writes before the closing 2.
    EXPECT_EQ(proto::withTrailer("abc"), bytes({"abcF", 2}));
    EXPECT_EQ(proto::withTrailer(""), bytes({" ", 2}));
}

struct DigitCase {
    int width;
    int value;
    QByteArray digits;
};

// Each digit is 32 plus one base-96 digit. For example, 160 = 1×96 + 64 gives 33, 96. 62400 =
// 6×9216 + 74×96 + 0 gives 38, 106, 32. A width w holds at most 96^w − 1, for example 9215 in two
// digits.
TEST(ValueDigits, BaseNinetySixMostSignificantFirst) {
    const DigitCase cases[] = {
        {1, 0, bytes({32})},
        {1, 95, bytes({127})},
        {2, 0, bytes({32, 32})},
        {2, 160, bytes({33, 96})},
        {2, 220, bytes({34, 60})},
        {2, 9215, bytes({127, 127})},
        {3, 0, bytes({32, 32, 32})},
        {3, 96, bytes({32, 33, 32})},
        {3, 9216, bytes({33, 32, 32})},
        {3, 62400, bytes({38, 106, 32})},
        {3, 884735, bytes({127, 127, 127})},
        // Outside the field: held at its ends, never a control character.
        {1, -30, bytes({32})},
        {1, 96, bytes({127})},
        {2, -1, bytes({32, 32})},
        {2, 9216, bytes({127, 127})},
        {3, INT_MIN, bytes({32, 32, 32})},
        {3, INT_MAX, bytes({127, 127, 127})},
    };
    for (const DigitCase& c : cases) {
        // Starting from "x" shows that appendValueDigits adds to the array and leaves what is
        // already there.
        QByteArray digits("x");
        proto::appendValueDigits(digits, c.value, c.width);
        EXPECT_EQ(digits, "x" + c.digits) << c.width << "/" << c.value;
    }
}

// One worked frame: which builder, its arguments, and the bytes on the wire.
struct FrameCase {
    const char* name;
    // When queued is true, the frame is built by writerqst with Main::curdev set to dev and read
    // back from rqststr. Otherwise fillvalue builds it directly.
    bool queued;  // through writerqst with curdev = dev, else fillvalue
    Int32 dev;
    const char* code;
    Int32 ch, io, idx, value;
    QByteArray wire;  // the frame with its checksum character and frmend
};

// Case names mark arguments that play no part ("idx ignored"). Read requests carry only the
// device. The two firmware rows end with two checksum-and-2 pairs.
const FrameCase kFrames[] = {
    {"gain 0 dB input 4", true, 0, "LVL0", 3, 0, 0, 160,
     bytes({1, "W", 127, 3, "LVL0", 8, 32, 9, 32, 10, 35, 11, 32, 17, 33, 96, 31, 114, 2})},
    {"mute output 3", false, 0, "MUT0", 2, 1, 0, 1,
     bytes({1, "W", 127, 3, "MUT0", 8, 32, 9, 33, 10, 34, 11, 32, 16, 33, 31, 89, 2})},
    {"mute output 3 device 1", false, 1, "MUT0", 2, 1, 0, 1,
     bytes({1, "W", 127, 3, "MUT0", 8, 33, 9, 33, 10, 34, 11, 32, 16, 33, 31, 90, 2})},
    {"mic gain 45 dB", false, 0, "MIC0", 5, 0, 0, 15,
     bytes({1, "W", 127, 3, "MIC0", 8, 32, 9, 32, 10, 37, 11, 32, 16, 47, 31, 76, 2})},
    {"gain +15 dB, idx ignored", true, 2, "LVL0", 7, 1, 6, 220,
     bytes({1, "W", 127, 3, "LVL0", 8, 34, 9, 33, 10, 39, 11, 32, 17, 34, 60, 31, 86, 2})},
    {"mixer input 5 of output 2", false, 0, "MIX0", 1, 1, 4, 161,
     bytes({1, "W", 127, 3, "MIX0", 8, 32, 9, 33, 10, 33, 11, 36, 17, 33, 97, 31, 118, 2})},
    {"delay 650 ms", false, 0, "DLY3", 0, 0, 0, 62400,
     bytes({1, "W", 127, 3, "DLY3", 8, 32, 9, 32, 10, 32, 11, 32, 18, 38, 106, 32, 31, 61, 2})},
    {"peq gain +3 dB", true, 0, "EQL0", 2, 1, 3, 132,
     bytes({1, "W", 127, 3, "EQL0", 8, 32, 9, 33, 10, 34, 11, 35, 17, 33, 68, 31, 77, 2})},
    {"peq frequency 1 kHz", false, 2, "EQF0", 3, 1, 5, 980,
     bytes({1, "W", 127, 3, "EQF0", 8, 34, 9, 33, 10, 35, 11, 37, 18, 32, 42, 52, 31, 102, 2})},
    {"peq high shelf", false, 0, "EQT0", 2, 0, 4, 2,
     bytes({1, "W", 127, 3, "EQT0", 8, 32, 12, 32, 11, 36, 9, 32, 10, 34, 16, 34, 31, 61, 2})},
    {"peq band bypass", false, 0, "EQb0", 2, 0, 4, 1,
     bytes({1, "W", 127, 3, "EQb0", 8, 32, 12, 32, 11, 36, 9, 32, 10, 34, 16, 33, 31, 74, 2})},
    {"peq bandwidth", false, 0, "EQB0", 2, 0, 4, 31,
     bytes({1, "W", 127, 3, "EQB0", 8, 32, 9, 32, 10, 34, 11, 36, 17, 32, 63, 31, 61, 2})},
    {"geq bypass, idx ignored", false, 1, "EQb1", 5, 0, 7, 1,
     bytes({1, "W", 127, 3, "EQb1", 8, 33, 9, 32, 10, 37, 11, 32, 16, 33, 31, 95, 2})},
    {"geq band 30 at -6 dB", true, 0, "EQL1", 0, 0, 30, 96,
     bytes({1, "W", 127, 3, "EQL1", 8, 32, 9, 32, 10, 32, 11, 62, 17, 33, 32, 31, 66, 2})},
    {"crossover high-pass 1 kHz", true, 0, "XRF0", 2, 1, 0, 980,
     bytes({1, "W", 127, 3, "XRF0", 8, 32, 9, 33, 10, 34, 11, 32, 18, 32, 42, 52, 31, 114, 2})},
    {"crossover type", false, 3, "XRT0", 5, 0, 1, 2,
     bytes({1, "W", 127, 3, "XRT0", 8, 35, 9, 32, 10, 37, 11, 33, 16, 34, 31, 40, 2})},
    {"fir on", false, 0, "XFE0", 7, 1, 1, 1,
     bytes({1, "W", 127, 3, "XFE0", 8, 32, 9, 33, 10, 39, 11, 33, 16, 33, 31, 76, 2})},
    {"compressor threshold", true, 0, "CMT0", 2, 0, 0, 20,
     bytes({1, "W", 127, 3, "CMT0", 8, 32, 9, 32, 10, 34, 11, 32, 17, 32, 52, 31, 58, 2})},
    {"compressor ratio", false, 5, "CMX0", 7, 0, 0, 3,
     bytes({1, "W", 127, 3, "CMX0", 8, 37, 9, 32, 10, 39, 11, 32, 16, 35, 31, 86, 2})},
    {"limiter threshold", true, 2, "LMT0", 3, 1, 0, 52,
     bytes({1, "W", 127, 3, "LMT0", 8, 34, 9, 33, 10, 35, 11, 32, 17, 32, 84, 31, 103, 2})},
    {"limiter attack", false, 0, "LMA0", 7, 1, 0, 106,
     bytes({1, "W", 127, 3, "LMA0", 8, 32, 9, 33, 10, 39, 11, 32, 17, 33, 42, 31, 45, 2})},
    {"limiter release", false, 1, "LMR0", 0, 1, 0, 4,
     bytes({1, "W", 127, 3, "LMR0", 8, 33, 9, 33, 10, 32, 11, 32, 16, 36, 31, 80, 2})},
    {"read request", false, 0, "%SU0", 3, 1, 2, 9,
     bytes({1, "R", 127, 3, "%SU0", 8, 32, 31, 57, 2})},
    {"read request device 2", false, 2, "%SU0", 0, 0, 0, 0,
     bytes({1, "R", 127, 3, "%SU0", 8, 34, 31, 59, 2})},
    {"network octet", false, 1, "%EN0", 0, 0, 3, 255,
     bytes({1, "W", 127, 3, "%EN0", 8, 33, 11, 35, 17, 34, 95, 31, 42, 2})},
    {"preset name character", false, 0, "%PN0", 4, 1, 12, 5,
     bytes({1, "W", 127, 3, "%PN0", 8, 32, 9, 32, 10, 32, 11, 44, 12, 32, 16, 37, 31, 95, 2})},
    // The firmware announcement is closed by the builder and again by the sender.
    {"firmware announcement", false, 0, "%RS0", 0, 0, 0, 3,
     bytes({1, "W", 127, 3, "%RS0", 8, 32, 16, 127, 31, 106, 2, 54, 2})},
    {"firmware announcement device 2", false, 2, "%RS0", 0, 0, 0, 0,
     bytes({1, "W", 127, 3, "%RS0", 8, 34, 16, 127, 31, 108, 2, 58, 2})},
};

// gtest calls this to print a case, so failure messages show its name instead of raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, MatchByteForByte) {
    const FrameCase& c = GetParam();
    Main m;
    QByteArray frame;
    if (c.queued) {
        m.curdev = c.dev;
        m.writerqst(c.code, c.ch, c.io, c.idx, 0, c.value);
        frame = m.rqststr.frame();
    } else {
        frame = m.fillvalue(c.dev, c.code, c.ch, c.io, c.idx, 0, c.value);
    }
    // The builders return frames without a trailer, so the trailer is added here before comparing
    // with wire.
    EXPECT_EQ(codes(proto::withTrailer(frame)), codes(c.wire));

    // Both builders agree on every parameter code.
    if (c.code[0] != '%') {
        // A fresh Main keeps the pending request from the first build out of this comparison.
        Main other;
        other.curdev = c.dev;
        other.writerqst(c.code, c.ch, c.io, c.idx, 0, c.value);
        EXPECT_EQ(other.rqststr.frame(), other.fillvalue(c.dev, c.code, c.ch, c.io, c.idx, 0, c.value));
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// The cast to unsigned char keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Worked, Frames, ::testing::ValuesIn(kFrames), [](const auto& info) {
    std::string s = info.param.name;
    for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

// Value field (tag and digits) at the ends of each code's range.
struct FieldCase {
    const char* code;
    Int32 value;
    QByteArray field;
};

// The field is read just before the record end that chopped(1) removes. The tag shows the digit
// count: 16 with one digit, 17 with two, 18 with three.
TEST(Frames, ValueFieldsAtTheEndsOfTheRanges) {
    const FieldCase cases[] = {
        {"MUT0", 0, bytes({16, 32})},
        {"POL0", 0, bytes({16, 32})},
        {"LVL0", 0, bytes({17, 32, 32})},
        {"MIX0", 1, bytes({17, 32, 33})},
        {"DLY3", 0, bytes({18, 32, 32, 32})},
        {"DLY3", 96, bytes({18, 32, 33, 32})},
        {"EQL0", 180, bytes({17, 33, 116})},
        {"EQF0", 29980, bytes({18, 35, 56, 60})},
        {"EQB0", 359, bytes({17, 35, 103})},
        {"EQT0", 4, bytes({16, 36})},
        {"XRS0", 7, bytes({16, 39})},
        {"XFF0", 9215, bytes({18, 32, 127, 127})},
        {"XRF0", 9216, bytes({18, 33, 32, 32})},
        {"CMT0", 80, bytes({17, 32, 112})},
        {"CMA0", 106, bytes({17, 33, 42})},
        {"CMR0", 4, bytes({16, 36})},
        {"CMX0", 39, bytes({16, 71})},
        {"LMA0", 95, bytes({17, 32, 127})},
        {"LMA0", 96, bytes({17, 33, 32})},
        {"%EN0", 0, bytes({17, 32, 32})},
        {"%EN0", 96, bytes({17, 33, 32})},
        {"%PR0", 29, bytes({16, 61})},
    };
    // One Main serves every row; none of these codes changes state that a later row depends on.
    Main m;
    for (const FieldCase& c : cases) {
        const QByteArray f = m.fillvalue(0, c.code, 0, 0, 0, 0, c.value);
        ASSERT_TRUE(f.endsWith(char(31))) << c.code;
        EXPECT_EQ(codes(f.chopped(1).right(c.field.size())), codes(c.field))
            << c.code << " " << c.value;
    }
}

// Channel 2 on side 1 reads name record 10. Each name character becomes its own record at index 32
// + i, with value 32 plus its code.
TEST(Frames, ChannelNameCarriesSixRecordsFromTheRecord) {
    Main m;
    const int nameCodes[6] = {19, 57, 38, 0, 12, 0};
    for (int i = 0; i < 6; ++i) m.dev[0].name[10].name[i] = nameCodes[i];
    QByteArray expected = bytes({1, "W", 127, 3, "NCH0", 8, 32, 12, 32});
    for (int i = 0; i < 6; ++i)
        expected += bytes({11, 32 + i, 9, 33, 10, 34, 16, 32 + nameCodes[i], 31});
    // 9 bytes of opening plus 6 records of 9 bytes give 66.
    ASSERT_EQ(expected.size(), 66);

    EXPECT_EQ(codes(m.fillvalue(0, "NCH0", 2, 1, 0, 0, 0)), codes(expected));
    // The idx and value arguments are ignored; the name comes only from the device's record.
    EXPECT_EQ(m.fillvalue(0, "NCH0", 2, 1, 5, 0, 77), expected);  // idx, value play no part
    EXPECT_EQ(proto::checksum(expected), 100);
    m.writerqst("NCH0", 2, 1, 0, 1, 0);
    EXPECT_EQ(m.rqststr.frame(), expected);

    // Another device: its own device character and its own (empty) name.
    const QByteArray other = m.fillvalue(1, "NCH0", 2, 1, 0, 0, 0);
    // Index 9 is the device character, 33 for device 1.
    EXPECT_EQ(other[9], char(33));
    // Index 19 + 9i is the value character of record i. Device 1's record was never set, so each
    // is 32.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(other[19 + 9 * i], char(32)) << i;
}

// For NCH0, a side of 2, device 16, or channel 8 on side 1 throws OutOfRange. A throwing writerqst
// leaves the already pending MUT0 frame as it was.
TEST(Frames, ChannelNameOutsideTheRecordThrowsAndQueuesNothing) {
    Main m;
    m.writerqst("MUT0", 0, 0, 0, 1, 1);
    const QByteArray pending = m.rqststr.frame();
    EXPECT_THROW(m.fillvalue(0, "NCH0", 0, 2, 0, 0, 0), OutOfRange);
    EXPECT_THROW(m.fillvalue(16, "NCH0", 0, 0, 0, 0, 0), OutOfRange);
    EXPECT_THROW(m.writerqst("NCH0", 8, 1, 0, 1, 0), OutOfRange);
    EXPECT_EQ(m.rqststr.frame(), pending);
}

TEST(Codes, LetterCaseIsIgnoredExceptForBandwidthAndBypass) {
    Main m;
    // The caller's letters go into the frame.
    EXPECT_EQ(m.fillvalue(0, "lvl0", 0, 0, 0, 0, 0).mid(4, 4), "lvl0");
    EXPECT_EQ(m.fillvalue(0, "%pr0", 0, 0, 0, 0, 0).mid(4, 4), "%pr0");
    // Exactly "EQB0" is the bandwidth; every other case of it is the bypass form.
    EXPECT_EQ(proto::findCode("EQB0", false)->width, 2);
    // Every one of these spellings takes the bypass layout: device 0 at index 8, then tag 12 at
    // index 10, instead of the bandwidth's address order.
    for (const char* code : {"EQb0", "eqb0", "Eqb0", "eQB0"}) {
        const QByteArray f = m.fillvalue(0, code, 2, 0, 4, 0, 1);
        EXPECT_EQ(f.mid(8, 2), bytes({8, 32})) << code;
        EXPECT_EQ(f.mid(10, 2), bytes({12, 32})) << code;
        EXPECT_EQ(f.mid(4, 4), code);
    }
    // Unknown, short, long or non-ASCII look-alike codes build nothing.
    for (const char* code : {"", "LVL", "LVL00", "ZZZ0", "MTR0"})
        EXPECT_TRUE(m.fillvalue(0, code, 0, 0, 0, 0, 0).isEmpty()) << code;
    // The long s (U+017F) upper-cases to S, so a Unicode case fold would turn this into XRS0. Only
    // ASCII case is ignored, so nothing is built.
    EXPECT_TRUE(m.fillvalue(0, QString::fromUtf8("XR\u017F0"), 0, 0, 0, 0, 0).isEmpty());
    // The queuing builder knows no system code.
    EXPECT_EQ(proto::findCode("%SU0", false), nullptr);
    EXPECT_NE(proto::findCode("%su0", true), nullptr);
}

// Every code has four characters. The only case-insensitive collision allowed is EQB0 followed
// later by EQb0, and the order of the check requires EQB0 to come first.
TEST(Codes, EveryRowIsUniqueIgnoringCaseButTheBandwidthPair) {
    const auto table = proto::codeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(qstrlen(table[i].code), 4u) << table[i].code;
        for (size_t j = i + 1; j < table.size(); ++j) {
            const bool same =
                QByteArray(table[i].code).toLower() == QByteArray(table[j].code).toLower();
            EXPECT_EQ(same,
                      qstrcmp(table[i].code, "EQB0") == 0 && qstrcmp(table[j].code, "EQb0") == 0)
                << table[i].code << " " << table[j].code;
        }
    }
}

// Values outside their field are clamped; addresses outside 0..95 give no frame.
TEST(Clamping, NoValueEverPlantsAControlCharacter) {
    Main m;
    const int odd[] = {INT_MIN, -9216, -96, -30, -1, 96, 9216, 884736, INT_MAX};
    for (const proto::CodeRow& row : proto::codeTable()) {
        // Only rows that take a numeric value from the caller are tested. Rows without digits,
        // name rows, and rows with a fixed value are skipped.
        if (row.width == 0 || row.names || row.fixedValue >= 0) continue;
        for (int v : odd) {
            // In-range values are skipped; only values outside 0 to fieldMax must be clamped.
            if (v >= 0 && v <= proto::fieldMax(row.width)) continue;
            // Mode is reset before each build because system codes in the table change the mode on
            // every call.
            m.mode = modeidle;
            const QByteArray f = m.fillvalue(0, row.code, 0, 0, 0, 0, v);
            ASSERT_TRUE(f.endsWith(char(31))) << row.code;
            const QByteArray digits = f.chopped(1).right(row.width);
            // Negative values are held at 32 in every digit and values that are too large at 127,
            // so every digit stays printable.
            const QByteArray expect(row.width, char(v < 0 ? 32 : 127));
            EXPECT_EQ(codes(digits), codes(expect)) << row.code << " " << v;
        }
    }
    // A crossover drag below 20 Hz and a typed negative octet.
    EXPECT_EQ(m.fillvalue(0, "XRF0", 0, 0, 0, 0, -5).right(5), bytes({18, 32, 32, 32, 31}));
    EXPECT_EQ(m.fillvalue(0, "%EN0", 0, 0, 0, 0, -30).right(4), bytes({17, 32, 32, 31}));
    // In-range values stay as they are.
    EXPECT_EQ(m.fillvalue(0, "%EN0", 0, 0, 0, 0, 9215).right(4), bytes({17, 127, 127, 31}));
}

// A name code of 120 is sent as 127 and -4 as 32. Index 19 is the first record's value and 28 the
// second's.
TEST(Clamping, NameCodesBeyondOneDigitAreHeld) {
    Main m;
    m.dev[0].name[0].name[0] = 120;
    m.dev[0].name[0].name[1] = -4;
    const QByteArray f = m.fillvalue(0, "NCH0", 0, 0, 0, 0, 0);
    EXPECT_EQ(f[19], char(127));
    EXPECT_EQ(f[28], char(32));
}

TEST(Clamping, AnAddressOutsideItsFieldGivesNoFrame) {
    struct AddrCase {
        Int32 dev;
        const char* code;
        Int32 ch, io, idx;
    };
    // Each case puts one address outside its field: a device of 96 or more, a negative channel,
    // side or index, or an index of 96 or 200.
    const AddrCase cases[] = {
        {96, "MUT0", 0, 0, 0},  {-1, "LVL0", 0, 0, 0},  {0, "MIX0", -1, 1, 0},
        {0, "EQT0", 0, 0, 96},  {0, "EQb0", 0, -2, 0},  {0, "%PN0", 0, 0, -1},
        {0, "%EN0", 0, 0, 200}, {200, "%SU0", 0, 0, 0}, {300, "%RS0", 0, 0, 0},
    };
    Main m;
    for (const AddrCase& c : cases)
        EXPECT_TRUE(m.fillvalue(c.dev, c.code, c.ch, c.io, c.idx, 0, 1).isEmpty()) << c.code;
    // Fixed fields ignore the arguments they do not use: still a frame.
    EXPECT_FALSE(m.fillvalue(0, "MUT0", 0, 0, 500, 0, 1).isEmpty());
    EXPECT_FALSE(m.fillvalue(0, "%PR0", -7, 99, 200, 0, 1).isEmpty());

    // writerqst keeps what was pending.
    m.writerqst("MUT0", 0, 0, 0, 1, 1);
    const QByteArray pending = m.rqststr.frame();
    // Index 120 is outside the field, so nothing is queued and the MUT0 frame stays pending.
    m.writerqst("MIX0", 0, 1, 120, 1, 1);
    EXPECT_EQ(m.rqststr.frame(), pending);
}

// A second writerqst for the same value replaces the first in place. writerqst returns false for
// an unknown code and for a system code, and neither disturbs the queue.
TEST(PendingRequest, ALaterChangeReplacesTheQueuedOne) {
    Main m;
    m.writerqst("LVL0", 0, 0, 0, 1, 100);
    m.writerqst("LVL0", 0, 0, 0, 1, 160);
    EXPECT_EQ(m.rqststr.frame(), m.fillvalue(0, "LVL0", 0, 0, 0, 0, 160));
    EXPECT_FALSE(m.writerqst("XXX0", 0, 0, 0, 1, 5));  // unknown: keeps the queued frame
    EXPECT_FALSE(m.writerqst("%SU0", 0, 0, 0, 1, 0));  // system codes are not queued
    EXPECT_EQ(m.rqststr.frame(), m.fillvalue(0, "LVL0", 0, 0, 0, 0, 160));
}

// A running firmware upload (10) is never ended by an edit.
TEST(PendingRequest, ModeRuleRunsOnEveryCall) {
    // Pairs of mode before and after. 5, 6, 8 and 10 stay, while 0, 1, 3, 4, 7 and 9 become 3. The
    // loop below checks that the rule applies even for the unknown code "nope".
    const std::pair<Int32, Int32> cases[] = {
        {0, 3}, {1, 3}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {7, 3}, {8, 8}, {9, 3}, {10, 10},
    };
    for (const char* code : {"EQL0", "nope"}) {
        for (auto [before, after] : cases) {
            Main m;
            m.mode = before;
            m.writerqst(code, 0, 0, 0, 1, 0);
            EXPECT_EQ(m.mode, after) << code << " from " << before;
        }
    }
}

TEST(PendingRequest, TwoCommandsTravelInOneFrame) {
    // A band of input 1 dragged to 1 kHz and +3 dB: the level, then the frequency.
    Main m;
    // Both items go into one frame with one opening, level first even though the frequency is
    // listed first, followed by a single checksum and 2.
    graph::GraphMouse::queue(m, {{"EQF0", 0, 0, 1, 980, true}, {"EQL0", 0, 0, 1, 132}});
    const QByteArray wire =
        bytes({1, "W",    127, 3,  "EQL0", 8,  32, 9,  32, 10, 32, 11, 33, 17, 33, 68, 31,
               3, "EQF0", 8,   32, 9,      32, 10, 32, 11, 33, 18, 32, 42, 52, 31, 77, 2});
    EXPECT_EQ(codes(m.rqststr.take()), codes(wire));
    // take hands out the whole pending request with its trailer and leaves rqststr empty, so a
    // second take returns nothing.
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_TRUE(m.rqststr.take().isEmpty());
}

// One command per value, in the order the values were first queued; a value is the device,
// the parameter as the code table tells them apart, the channel, side and index.
TEST(PendingRequest, OneCommandPerValueInTheOrderFirstQueued) {
    struct Put {
        const char* code;
        Int32 ch, io, idx, value;
    };
    struct Case {
        const char* name;
        std::vector<Put> puts;
        std::vector<Put> sent;  // the commands of the one frame, in order
    };
    const Case cases[] = {
        {"one value twice: the latest",
         {{"LVL0", 0, 0, 0, 100}, {"LVL0", 0, 0, 0, 160}},
         {{"LVL0", 0, 0, 0, 160}}},
        {"two channels",
         {{"LVL0", 0, 0, 0, 100}, {"LVL0", 1, 0, 0, 110}},
         {{"LVL0", 0, 0, 0, 100}, {"LVL0", 1, 0, 0, 110}}},
        {"a replaced value keeps its place",
         {{"LVL0", 0, 0, 0, 100}, {"DLY3", 2, 1, 0, 480}, {"LVL0", 0, 0, 0, 90}},
         {{"LVL0", 0, 0, 0, 90}, {"DLY3", 2, 1, 0, 480}}},
        {"the side tells values apart",
         {{"MUT0", 3, 0, 0, 1}, {"MUT0", 3, 1, 0, 1}},
         {{"MUT0", 3, 0, 0, 1}, {"MUT0", 3, 1, 0, 1}}},
        {"width and bypass of one band are two values",
         {{"EQB0", 2, 0, 4, 31}, {"EQb0", 2, 0, 4, 1}},
         {{"EQB0", 2, 0, 4, 31}, {"EQb0", 2, 0, 4, 1}}},
        {"another letter case is the same value",
         {{"EQL0", 2, 0, 4, 100}, {"eql0", 2, 0, 4, 130}},
         {{"eql0", 2, 0, 4, 130}}},
        {"the index tells bands apart",
         {{"EQL1", 0, 0, 3, 100}, {"EQL1", 0, 0, 4, 90}, {"EQL1", 0, 0, 3, 80}},
         {{"EQL1", 0, 0, 3, 80}, {"EQL1", 0, 0, 4, 90}}},
    };
    for (const Case& c : cases) {
        Main m;
        for (const Put& p : c.puts) EXPECT_TRUE(m.writerqst(p.code, p.ch, p.io, p.idx, 1, p.value));
        QByteArray expected;
        for (const Put& p : c.sent) {
            const QByteArray one = m.fillvalue(0, p.code, p.ch, p.io, p.idx, 0, p.value);
            // Later commands drop their first three bytes, the opening that the frame shares.
            expected += expected.isEmpty() ? one : one.mid(3);
        }
        EXPECT_EQ(codes(m.rqststr.take()), codes(proto::withTrailer(expected))) << c.name;
    }
}

// A band's pair that does not fit beside what is pending waits whole for the next frame:
// what is pending goes out first (here to a device that is not connected, so it is dropped),
// and the pair stands alone, its level first.
TEST(PendingRequest, APairThatDoesNotFitWaitsWholeBehindWhatIsPending) {
    Main m;
    // Sixteen gains, one per channel on both sides, bring the pending frame close to
    // proto::kFullFrame.
    for (int k = 0; k < 16; ++k) ASSERT_TRUE(m.writerqst("LVL0", k % 8, k / 8, 0, 1, 100 + k));
    const qsizetype full = m.rqststr.frame().size();
    // The asserts fix the premise: the 18 more bytes of the frequency would fit, but the 35 of the
    // pair would not.
    ASSERT_LE(full + 18, proto::kFullFrame) << "the frequency alone still fits";
    ASSERT_GT(full + 35, proto::kFullFrame) << "the pair does not";
    graph::GraphMouse::queue(m, {{"EQF0", 0, 0, 3, 980, true}, {"EQL0", 0, 0, 3, 132}});
    const QByteArray pair =
        m.fillvalue(0, "EQL0", 0, 0, 3, 0, 132) + m.fillvalue(0, "EQF0", 0, 0, 3, 0, 980).mid(3);
    // After queue, only the pair is pending: level first, then the frequency without its opening.
    EXPECT_EQ(codes(m.rqststr.frame()), codes(pair));
}

// A frame written at once drops every pending command for a value it sets, on its own device
// only; a band record without a command mark sets its band of the command before it.
TEST(PendingRequest, AFrameWrittenAtOnceDropsThePendingCommandsForItsValues) {
    struct Put {
        const char* code;
        Int32 ch, io, idx, value;
    };
    Main m;
    // The second band record of an equaliser copy to channel 3 (side 0): band 1's level.
    QByteArray eqCopy = m.fillvalue(0, "EQL0", 3, 0, 0, 0, 120);
    eqCopy.append(proto::idx2tag).append(char(32)).append(proto::idxtag).append(char(33));
    eqCopy.append(proto::iotag).append(char(32)).append(char(proto::val2tag));
    proto::appendValueDigits(eqCopy, 121, 2);
    eqCopy = proto::withTrailer(eqCopy.append(proto::recend));
    struct Case {
        const char* name;
        int dev;
        QByteArray frame;
        std::vector<Put> kept;  // of the pending In 1 gain, In 2 gain, band 1 level and width
                                // of In 4, and mute of Out 1
    };
    // The pending commands every case starts from, on device 0. The kept list of each case picks
    // those that must survive.
    const std::vector<Put> all = {{"LVL0", 0, 0, 0, 101},
                                  {"LVL0", 1, 0, 0, 102},
                                  {"EQL0", 3, 0, 1, 90},
                                  {"EQB0", 3, 0, 1, 40},
                                  {"MUT0", 0, 1, 0, 1}};
    // Each case gives the device, the frame written at once, and the commands that must remain. A
    // frame for device 1, the other side, the bypass instead of the width, or a read request
    // removes nothing. Two frames joined remove both values they set.
    const Case cases[] = {
        {"a link's copy of one gain", 0, proto::withTrailer(m.fillvalue(0, "LVL0", 1, 0, 0, 0, 7)),
         {all[0], all[2], all[3], all[4]}},
        {"the same value of another device", 1,
         proto::withTrailer(m.fillvalue(1, "LVL0", 1, 0, 0, 0, 7)), all},
        {"another side", 0, proto::withTrailer(m.fillvalue(0, "MUT0", 0, 0, 0, 0, 0)), all},
        {"a band record", 0, eqCopy, {all[0], all[1], all[3], all[4]}},
        {"the bypass is not the width", 0,
         proto::withTrailer(m.fillvalue(0, "EQb0", 3, 0, 1, 0, 1)), all},
        {"another letter case of the level", 0,
         proto::withTrailer(m.fillvalue(0, "eql0", 3, 0, 1, 0, 1)),
         {all[0], all[1], all[3], all[4]}},
        {"two frames at once", 0,
         proto::withTrailer(m.fillvalue(0, "MUT0", 0, 1, 0, 0, 0)) +
             proto::withTrailer(m.fillvalue(0, "LVL0", 0, 0, 0, 0, 3)),
         {all[1], all[2], all[3]}},
        {"a read request", 0, proto::withTrailer(m.fillvalue(0, "%SU0", 0, 0, 0, 0, 0)), all},
    };
    for (const Case& c : cases) {
        Main q;
        for (const Put& p : all) ASSERT_TRUE(q.writerqst(p.code, p.ch, p.io, p.idx, 1, p.value));
        q.rqststr.supersede(c.dev, c.frame);
        QByteArray expected;
        for (const Put& p : c.kept) {
            const QByteArray one = q.fillvalue(0, p.code, p.ch, p.io, p.idx, 0, p.value);
            expected += expected.isEmpty() ? one : one.mid(3);
        }
        EXPECT_EQ(codes(q.rqststr.frame()), codes(expected)) << c.name;
    }
}

}  // namespace
