/*
 * Checks the builders in proto that produce fixed-layout frames: meter polls, equaliser resets,
 * input switch and microphone tables, FIR taps, unlock, password and lock frames. Each test builds
 * a frame and compares its length, checksum and bytes with literal expectations. The bytes helper
 * spells expected frames from numbers and strings, and codes turns bytes into readable values for
 * failure messages. The last two tests go through Main instead. They check that reset requests
 * move the mode to editing unless a transfer is running, and that the table senders do not throw
 * when the device's input count falls outside the tables.
 */
#include "protocol/fixedframes.h"

#include <gtest/gtest.h>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "protocol/frame.h"

using namespace qv;
using qv::test::bytes;
using qv::test::codes;

namespace {

// One row per builder: the frame it returned, the length and checksum that frame must have, and a
// name that labels any failure.
struct SizeCase {
    const char* name;
    QByteArray frame;
    int size;
    int checksum;
};

// Beyond its own length and checksum, every frame in the table must open with the same four items
// and end with the character 31.
TEST(FixedFrames, LengthsAndChecksums) {
    const SizeCase cases[] = {
        {"meter poll", proto::meterRequest(0), 94, 60},
        {"geq reset", proto::geqReset(0, 5), 216, 80},
        {"peq reset", proto::peqReset(0, 9), 274, 59},
        {"input types", proto::inputSwitches("%MP0", 0, {1, 0, 1, 0, 1, 1, 0, 0}), 89, 74},
        {"mic gains", proto::micLevels(0, {0, 3, 6, 9, 12, 15, 1, 2}), 89, 39},
        {"fir taps", proto::firTaps(0, {23, 0, 5, 10}), 61, 127},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(c.frame.size(), c.size) << c.name;
        EXPECT_EQ(proto::checksum(c.frame), c.checksum) << c.name;
        // bytes accepts both strings and numbers, so "W" here and 87 in MeterPoll spell the same
        // byte.
        EXPECT_TRUE(c.frame.startsWith(bytes({1, "W", 127, 3}))) << c.name;
        EXPECT_TRUE(c.frame.endsWith(char(31))) << c.name;
    }
}

TEST(FixedFrames, MeterPoll) {
    const QByteArray f = proto::meterRequest(0);
    // Going through codes makes a failure print byte values instead of raw, mostly unprintable
    // characters.
    EXPECT_EQ(codes(f.left(23)),
              codes(bytes({1, 87, 127, 3, "MTR0", 8, 32, 9, 32, 10, 32, 11, 32, 12, 32, 31}) +
                    bytes({9, 32, 10, 33})));
    EXPECT_EQ(f.right(5), bytes({9, 33, 10, 39, 31}));
    // Only the character after tag 8 follows the device: 32 for device 0 becomes 35 for device 3.
    const QByteArray d3 = proto::meterRequest(3);
    EXPECT_EQ(d3.mid(8, 2), bytes({8, 35}));
}

TEST(FixedFrames, GeqResetRecords) {
    const QByteArray f = proto::geqReset(0, 5);
    EXPECT_EQ(f.left(20),
              bytes({1, "W", 127, 3, "EQL1", 8, 32, 9, 32, 10, 37, 11, 32, 17, 33, 56, 31}));
    // The second record carries the index character 33. The last band record, just before the
    // closing bypass record, carries 62. That makes 31 band records with indexes 32 to 62.
    EXPECT_EQ(f.mid(20, 6), bytes({11, 33, 17, 33, 56, 31}));
    EXPECT_EQ(f.right(22),
              bytes({11, 62, 17, 33, 56, 31, 3, "EQb1", 8, 32, 9, 32, 10, 37, 11, 32, 16, 32, 31}));
    // 31 band records plus the single EQb1 record give 32 record ends.
    EXPECT_EQ(f.count(char(31)), 32);
}

TEST(FixedFrames, PeqResetSidesAndHeads) {
    EXPECT_EQ(proto::peqReset(0, 9).mid(3, 17),
              bytes({3, "EQL0", 8, 32, 9, 33, 10, 33, 11, 32, 17, 33, 56, 31}));
    // Each tuple holds a channel number, then the side character and the channel character it must
    // produce. Channel 8 gives side 33 and channel character 32, so channels 8 to 15 reuse the
    // channel characters of 0 to 7 on the other side.
    const std::tuple<int, char, char> sides[] = {{7, 32, 39}, {8, 33, 32}, {15, 33, 39}};
    for (auto [ch, io, channel] : sides) {
        const QByteArray f = proto::peqReset(0, ch);
        EXPECT_EQ(f.mid(10, 4), bytes({9, io, 10, channel})) << ch;
    }
    const QByteArray f = proto::peqReset(2, 0);
    // Each of the five codes opens exactly one run, because the code preceded by 3 occurs once.
    // The other records in the 40 carry no code of their own.
    EXPECT_EQ(f.count(char(31)), 40);
    for (const char* code : {"EQL0", "EQF0", "EQB0", "EQT0", "EQb0"})
        EXPECT_EQ(f.count(QByteArray(1, 3) + code), 1) << code;
    // Reset widths: frequency in two digits, bandwidth in one.
    EXPECT_TRUE(f.contains(bytes({17, 42, 52, 31})));
    EXPECT_TRUE(f.contains(bytes({16, 63, 31})));
}

// The first record names the device and the full address. A follow-on record names only the index
// and value. micLevels writes its address tags in a different order from inputSwitches.
TEST(FixedFrames, InputTablesNameTheInputByIndexOrChannel) {
    EXPECT_EQ(proto::inputSwitches("%PH0", 1, {1, 0}),
              bytes({1,  "W", 127, 3,  "%PH0", 8,      33, 9,  32, 10, 32, 11,
                     32, 16,  33,  31, 3,      "%PH0", 11, 33, 16, 32, 31}));
    EXPECT_EQ(proto::micLevels(0, {15, 4}),
              bytes({1,  "W", 127, 3,  "MIC0", 8,      32, 11, 32, 10, 32, 9,
                     32, 16,  47,  31, 3,      "MIC0", 10, 33, 16, 36, 31}));
    // Nothing to send still sends input 0.
    EXPECT_EQ(proto::micLevels(0, {}).count(char(31)), 1);
}

TEST(FixedFrames, TapsNameThePairAndItsFirstOutput) {
    const QByteArray f = proto::firTaps(0, {1, 2, 3, 4});
    // The fourth value, 4, travels as 36. Its record carries the same pair characters as the
    // others.
    EXPECT_EQ(f.right(14), bytes({3, "%TP0", 9, 33, 10, 38, 11, 35, 16, 36, 31}));
    EXPECT_EQ(f.count(QByteArray(1, 3) + "%TP0"), 4);
}

// withTrailer appends the checksum character, here "t", and then 2.
TEST(FixedFrames, UnlockFrameAndItsChecksumForEveryDevice) {
    EXPECT_EQ(proto::withTrailer(proto::unlock(0)),
              bytes({1, "W", 127, 3, "%Lb0", 8, 32, 16, 32, 31, "t", 2}));
    // The first 13 characters add up to 596 + n.
    for (int n = 0; n <= 15; ++n) {
        const QByteArray f = proto::unlock(n);
        // Every device from 0 to 15 still gives a 13-byte frame, so the device takes one
        // character.
        EXPECT_EQ(f.size(), 13) << n;
        // At n = 12, 116 + n would reach 128. The expected checksum drops by 96 from that point
        // on: 32 for device 12, up to 35 for device 15.
        EXPECT_EQ(proto::checksum(f), n <= 11 ? 116 + n : 20 + n) << n;
    }
}

TEST(FixedFrames, PasswordItemsEachCarryTheDevice) {
    // Four records, one per password slot. Each repeats the device (33 for device 1) and carries
    // its slot index (32 to 35) and 32 plus the character's asctonum code. The two zero slots
    // therefore send 32.
    const QByteArray f = proto::password(1, {Main::asctonum("A"), Main::asctonum("b"), 0, 0});
    // clang-format off
    EXPECT_EQ(f, bytes({1, "W", 127,
                        3, "%LP0", 8, 33, 11, 32, 16, 33, 31,
                        3, "%LP0", 8, 33, 11, 33, 16, 32 + 38, 31,
                        3, "%LP0", 8, 33, 11, 34, 16, 32, 31,
                        3, "%LP0", 8, 33, 11, 35, 16, 32, 31}));
    // clang-format on
    EXPECT_EQ(proto::withTrailer(f).size(), 53);
}

TEST(FixedFrames, LockFlagsInAscendingOrderWithOneDeviceTag) {
    // flags[0] rides in the first record. The loop below checks records 1 to 17. Only the last
    // flag is set, so only its record carries 33.
    std::array<int, 18> flags{};
    flags[17] = 1;
    const QByteArray f = proto::lockFlags(15, flags);
    // 15 bytes for the opening and first record, plus 17 records of 10 bytes each, give 185.
    EXPECT_EQ(f.size(), 185);
    EXPECT_EQ(f.left(15), bytes({1, "W", 127, 3, "%LK0", 8, 47, 11, 32, 16, 32, 31}));
    // Only the first record names the device (47 for device 15); later records carry just index
    // and value.
    EXPECT_EQ(f.count(char(8)), 1);
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(f.mid(15 + 10 * (n - 1), 10),
                  bytes({3, "%LK0", 11, 32 + n, 16, n == 17 ? 33 : 32, 31}))
            << n;
}

// An address outside its field gives an empty frame. A value outside its field is held at its
// ends: -30 introduces no byte 2, and 200 is sent as 127.
TEST(FixedFrames, BadAddressGivesNoFrameAndValuesAreHeld) {
    EXPECT_TRUE(proto::geqReset(0, -1).isEmpty());
    EXPECT_TRUE(proto::peqReset(0, -3).isEmpty());
    EXPECT_TRUE(proto::meterRequest(96).isEmpty());
    EXPECT_EQ(proto::firTaps(0, {-30, 0, 0, 200}).count(char(2)), 0);
    EXPECT_TRUE(proto::firTaps(0, {0, 0, 0, 200}).contains(bytes({16, 127, 31})));
}

// Modes 5, 6, 8 and 10 (download, preset, upload, firmware) are left alone; every other mode
// listed becomes editing. Both the GEQ and the PEQ reset follow the same rule.
TEST(Requests, ResetsMoveToEditingButKeepTransfersRunning) {
    const std::pair<Int32, Int32> cases[] = {
        {modeidle, modeedit},       {moderead, modeedit},         {modereaddone, modeedit},
        {modepresetdone, modeedit}, {modedownload, modedownload}, {modepreset, modepreset},
        {modeupload, modeupload},   {modefirmware, modefirmware},
    };
    for (auto [before, after] : cases) {
        Main m;
        m.mode = before;
        m.cleargeq(2);
        EXPECT_EQ(m.mode, after) << "geq from " << before;
        m.mode = before;
        m.clearpeq(12);
        EXPECT_EQ(m.mode, after) << "peq from " << before;
    }
}

TEST(Requests, MicrophoneTablesStayInsideTheirEntries) {
    Main m;
    // Both a count larger than the tables and a negative count must leave each sender inside its
    // table entries.
    m.dev[0].numin = 12;  // more inputs than the tables hold
    EXPECT_NO_THROW(m.sendmic());
    EXPECT_NO_THROW(m.sendphant());
    EXPECT_NO_THROW(m.sendmiclvl());
    EXPECT_NO_THROW(m.sendtaps());
    m.dev[0].numin = -1;
    EXPECT_NO_THROW(m.sendmiclvl());
}

}  // namespace
