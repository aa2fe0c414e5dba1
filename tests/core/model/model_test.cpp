/*
 * Tests for the Main model: each default that param_init writes into the current device record,
 * the fields it leaves alone, and that it writes only dev[curdev]. Checked tables throw OutOfRange
 * one step past either end and leave the record unchanged, while their last and spare slots stay
 * usable. Other tests cover independent record copies, truncation of fixed-width texts, Main's
 * starting state, guarded catching bounds errors, stripping of trailing spaces, and lock checks
 * that loggedon overrides.
 */
#include <gtest/gtest.h>

#include "model/main.h"

using namespace qv;

namespace {

// One row per default that param_init writes: a reader, the expected value.
struct DefaultCase {
    // A label printed with a failure, so a failing row can be found among the instantiated cases.
    const char* what;
    // Reads one value out of the record, cast to Int32 where the field has another type, as mute
    // does.
    std::function<Int32(const device&)> read;
    Int32 expected;
};

// Value-parameterized fixture: the Table instantiation below turns each kDefaults row into its own
// test.
class Defaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(Defaults, ParamInitWritesIt) {
    Main m;
    // curdev starts at 0, so the defaults land in dev[0].
    m.param_init();
    EXPECT_EQ(GetParam().read(m.dev[0]), GetParam().expected) << GetParam().what;
}

// Rows take both ends of tables, such as gain 0 and 15 or mix inputs 1 and 8, so a fill loop that
// stops short at either end fails here. geq level 31 is a spare slot past band 30 and must stay 0.
const DefaultCase kDefaults[] = {
    {"numin", [](const device& d) { return d.numin; }, 8},
    {"numout", [](const device& d) { return d.numout; }, 8},
    {"gain 0", [](const device& d) { return d.gain[0]; }, 160},
    {"gain 15", [](const device& d) { return d.gain[15]; }, 160},
    {"mute 15", [](const device& d) { return Int32(d.mute[15]); }, 0},
    {"xover typ", [](const device& d) { return d.xover[15].typ[1]; }, 0},
    {"cmt 7", [](const device& d) { return d.cmt[7]; }, 80},
    {"mix input 1", [](const device& d) { return d.mix[7].lvl[0]; }, 161},
    {"mix input 2", [](const device& d) { return d.mix[7].lvl[1]; }, 0},
    {"mix input 8", [](const device& d) { return d.mix[0].lvl[7]; }, 0},
    {"peq lvl", [](const device& d) { return d.peq[15].lvl[7]; }, 120},
    {"peq frq", [](const device& d) { return d.peq[3].frq[0]; }, 980},
    {"peq bw", [](const device& d) { return d.peq[3].bw[0]; }, 0},
    {"geq band 30", [](const device& d) { return d.geq[7].lvl[30]; }, 120},
    {"geq spare 31 untouched", [](const device& d) { return d.geq[7].lvl[31]; }, 0},
    {"fir", [](const device& d) { return d.fir[7].freq[1]; }, 0},
    {"lmt", [](const device& d) { return d.lmt[7]; }, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Defaults, ::testing::ValuesIn(kDefaults));

TEST(Defaults, LeaveTheFieldsTheyDoNotNameAlone) {
    Main m;
    device& d = m.dev[0];
    d.connected = 1;
    d.loggedon = 1;
    d.lock[18] = 1;
    d.pwd[3] = 9;
    d.msgbar.set("Connection OK");
    d.meter[4] = 200;
    d.ver[0] = 49;
    d.geq[2].lvl[31] = 7;
    d.tap[3] = 5;
    // A full copy, so whole tables like lock, pwd, meter, ver and tap can be compared after
    // param_init.
    device before = d;
    m.param_init();
    EXPECT_EQ(d.connected, 1);
    EXPECT_EQ(d.loggedon, 1);
    EXPECT_EQ(d.lock, before.lock);
    EXPECT_EQ(d.pwd, before.pwd);
    EXPECT_EQ(d.msgbar.get(), "Connection OK");
    EXPECT_EQ(d.meter, before.meter);
    EXPECT_EQ(d.ver, before.ver);
    // The spare geq slot keeps its 7, which shows param_init fills bands only up to 30.
    EXPECT_EQ(d.geq[2].lvl[31], 7);
    EXPECT_EQ(d.tap, before.tap);
}

TEST(Defaults, WriteOnlyTheCurrentRecord) {
    Main m;
    // With curdev at 2, only dev[2] gets gain 160, and dev[0] and dev[1] stay 0.
    m.curdev = 2;
    m.param_init();
    EXPECT_EQ(m.dev[2].gain[0], 160);
    EXPECT_EQ(m.dev[0].gain[0], 0);
    EXPECT_EQ(m.dev[1].gain[0], 0);
    // 16 is one past the last record, so param_init throws instead of writing.
    m.curdev = 16;
    EXPECT_THROW(m.param_init(), OutOfRange);
}

TEST(CheckedBounds, OutsideBothEndsThrowsAndChangesNothing) {
    Main m;
    m.param_init();
    const device before = m.dev[0];
    device& d = m.dev[0];
    // Each index is one past an end. Sizes: gain 16, mix 8, peq 16, peq lvl 8, lock 19, ip1 17,
    // pname 31 by 14, col 17 rows, lnk 32, dev 16.
    EXPECT_THROW(d.gain.get(16), OutOfRange);
    EXPECT_THROW(d.gain.set(-1, 5), OutOfRange);
    EXPECT_THROW(d.mix.at(8), OutOfRange);
    EXPECT_THROW(d.peq[16], OutOfRange);
    EXPECT_THROW(d.peq[3].lvl.set(8, 1), OutOfRange);
    EXPECT_THROW(d.geq[0].lvl[-1] = 3, OutOfRange);
    EXPECT_THROW(d.lock.set(19, 1), OutOfRange);
    EXPECT_THROW(m.ip1.set(17, 1), OutOfRange);
    EXPECT_THROW(m.pname.set(31, 0, 1), OutOfRange);
    EXPECT_THROW(m.pname.set(0, 14, 1), OutOfRange);
    EXPECT_THROW(m.col.set(17, 0, 1), OutOfRange);
    EXPECT_THROW(m.lnk[32], OutOfRange);
    EXPECT_THROW(m.dev[16], OutOfRange);
    EXPECT_THROW(m.dev[-1], OutOfRange);
    // Equality with the earlier copy shows that none of the throwing calls wrote partway.
    EXPECT_EQ(m.dev[0], before);

    // The last element of every table and the spare ones are usable.
    d.gain.set(15, 7);
    d.geq[0].lvl[31] = 1;
    d.lock[18] = 1;
    d.pwd[15] = 2;
    m.plot.chanbl[8] = true;
    m.ip1[16] = 1;
    m.pname.set(30, 13, 4);
    m.col.set(16, 3, 9);
    m.rect[4] = 1;
    EXPECT_EQ(d.gain[15], 7);
    EXPECT_EQ(m.pname.get(30, 13), 4);
}

TEST(Records, NestedAccessChangesTheRecordAndCopiesAreIndependent) {
    Main m;
    m.dev[0].peq[10].lvl.set(3, 150);
    EXPECT_EQ(m.dev[0].peq.get(10).lvl[3], 150);
    // Device assignment copies the nested tables, so later writes to dev[1] leave dev[0]'s gain
    // and peq level unchanged.
    m.dev[1] = m.dev[0];
    m.dev[1].gain[0] = 99;
    m.dev[1].peq[10].lvl[3] = 1;
    EXPECT_EQ(m.dev[0].gain[0], 0);
    EXPECT_EQ(m.dev[0].peq[10].lvl[3], 150);
}

TEST(Records, FixedTextsKeepTheirWidth) {
    device d;
    d.msgbar.set("Socket Error: 12345");
    EXPECT_EQ(d.msgbar.get(), "Socket Error: 12345");
    // Fifty characters are cut to msgbar's 40, and a 20-letter link name keeps its first 16.
    d.msgbar.set(QString(50, 'x'));
    EXPECT_EQ(d.msgbar.get().size(), 40);
    lnkstrct l;
    l.name.set("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(l.name.get(), "ABCDEFGHIJKLMNOP");
    l.name.set("Front");
    EXPECT_EQ(l.name.get(), "Front");
}

TEST(Main, StartsWithSixteenRecordsNoDeviceConfiguredAndDeviceZeroCurrent) {
    Main m;
    EXPECT_EQ(m.deviceCount(), 0);
    EXPECT_NO_THROW(m.dev[15]);
    EXPECT_EQ(m.curdev, 0);
    EXPECT_EQ(m.Timer1.interval(), 350);
    EXPECT_TRUE(m.Timer1.isActive());
    for (SerialLink* s : {&m.Serial1, &m.Serial2}) {
        EXPECT_EQ(s->baudRate(), 115200);
        EXPECT_EQ(s->dataBits(), 8);
        EXPECT_EQ(s->stopBits(), 2);
        EXPECT_FALSE(s->hasParity());
        EXPECT_FALSE(s->hasFlowControl());
    }
}

TEST(Main, GuardedEdgeSwallowsBoundsErrors) {
    Main m;
    // guarded returns false when the body throws OutOfRange (gain index 16) and true when it
    // finishes.
    bool ok = m.guarded("test", [&] { m.dev[0].gain[16] = 1; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m.guarded("test", [] {}));
}

TEST(StripEndSpaces, OnlyTrailingBlanksGo) {
    // Only trailing spaces go: leading spaces, inner spaces and a trailing tab stay, and an
    // all-blank string becomes empty.
    EXPECT_EQ(Main::stripendspaces("Stage  "), "Stage");
    EXPECT_EQ(Main::stripendspaces("  Stage"), "  Stage");
    EXPECT_EQ(Main::stripendspaces("   "), "");
    EXPECT_EQ(Main::stripendspaces(""), "");
    EXPECT_EQ(Main::stripendspaces("Stage\t"), "Stage\t");
    EXPECT_EQ(Main::stripendspaces("A B "), "A B");
}

}  // namespace

TEST(Locks, AFlagLocksOnlyUntilTheUserLogsOn) {
    Main m;
    m.Timer1.stop();
    m.param_init();
    // cur() is the record at curdev, here dev[0].
    device& d = m.cur();
    EXPECT_FALSE(m.locked(lockMute));
    d.lock[lockMute] = 1;
    EXPECT_TRUE(m.locked(lockMute));
    EXPECT_FALSE(m.locked(lockInEq));
    // Once the user is logged on, the lock flag no longer locks, even though it is still 1.
    d.loggedon = 1;
    EXPECT_FALSE(m.locked(lockMute));
    // A flag outside the table, or no current record, never opens a section.
    EXPECT_TRUE(m.locked(19));
    EXPECT_TRUE(m.locked(-1));
    m.curdev = 16;
    EXPECT_TRUE(m.locked(lockMute));
}
