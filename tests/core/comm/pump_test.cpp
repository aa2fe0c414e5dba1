// The receive buffer and the request pump, fed bytes and ticks directly (no link is up).
#include <gtest/gtest.h>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using qv::test::bytes;
using qv::test::Record;
using qv::test::ReplyWriter;

namespace {

Record gainRecord(int ch, int value) {
    Record r;
    r.ch = ch;
    r.value = value;
    r.hasValue = true;
    return r;
}

QByteArray gainBlock(int ch, int value) {
    return ReplyWriter::block("LVL0", {gainRecord(ch, value)}, 0);
}

// Prompts whose message box lets something happen while it is up, as a modal box does.
class ReentrantPrompts : public test::ScriptedPrompts {
  public:
    std::function<void()> whileShown;
    void message(const QString& text) override {
        ScriptedPrompts::message(text);
        if (whileShown) whileShown();
    }
};

class Pump : public ::testing::Test, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        m.Timer1.stop();
        m.setViews(&views);
        m.setPrompts(&prompts);
        m.setClock(&clock);
        m.numdevices = 1;
        m.param_init();
    }
    bool serial() const { return GetParam(); }
    void feed(const QByteArray& b) { m.received(b, serial()); }

    Main m;
    test::RecordingViews views;
    ReentrantPrompts prompts;
    test::ManualClock clock;
};

TEST_P(Pump, ABlockSplitOverTwoEventsIsParsedOnceWhenItsEndArrives) {
    const QByteArray block = gainBlock(3, 99);
    m.mode = modeedit;
    views.visible << Win::Window3;
    feed(QByteArray("junk") + block.left(7));
    EXPECT_EQ(m.inbuf, block.left(7));  // what stood before the frmstart is dropped
    EXPECT_EQ(m.dev[0].gain[3], 160);
    feed(block.mid(7));
    EXPECT_EQ(m.dev[0].gain[3], 99);
    EXPECT_TRUE(m.inbuf.isEmpty());
    EXPECT_EQ(views.count("refresh Window3"), 1);
}

TEST_P(Pump, BlocksInOneEventAreParsedInOrder) {
    feed(gainBlock(1, 10) + "~~" + gainBlock(1, 11) + gainBlock(1, 12));
    EXPECT_EQ(m.dev[0].gain[1], 12);
    EXPECT_TRUE(m.inbuf.isEmpty());
    // What follows the last block stays until a block start shows it is junk.
    feed(gainBlock(1, 13) + "tail");
    EXPECT_EQ(m.inbuf, "tail");
    feed(gainBlock(1, 14));
    EXPECT_EQ(m.dev[0].gain[1], 14);
    EXPECT_TRUE(m.inbuf.isEmpty());
}

TEST_P(Pump, BytesWithoutABlockStartStayWholeUpToTheCap) {
    feed("no block here");
    EXPECT_EQ(m.inbuf, "no block here");
    m.ack1 = m.tcpack1 = 1;
    feed(QByteArray(Main::kInbufCap, 'x'));
    EXPECT_TRUE(m.inbuf.isEmpty());  // nothing in it could become a block
    EXPECT_EQ(serial() ? m.ack1 : m.tcpack1, 0);

    // A block start near the end is kept, with what follows it.
    feed(QByteArray(Main::kInbufCap, 'x') + bytes({1, "xyz", "LVL0"}));
    EXPECT_EQ(m.inbuf, bytes({1, "xyz", "LVL0"}));
    feed(bytes({10, 34, 16, 33, 31, 'c', 2}));
    EXPECT_EQ(m.dev[0].gain[2], 1);
}

TEST_P(Pump, BytesArrivingWhileABlockIsStoredAreParsedOnceAfterIt) {
    // The device-number check shows a message box; while it is up the next block arrives
    // (a nested data event).
    int nested = 0;
    prompts.whileShown = [&] {
        if (nested++ == 0) feed(gainBlock(5, 42) + gainBlock(6, 43).left(5));
    };
    m.mode = modeedit;
    views.visible << Win::Window3;
    feed(ReplyWriter::block("%Nd0", {gainRecord(0, 9)}, 0, true));
    EXPECT_EQ(prompts.messages, QStringList({"Incorrect device number"}));
    EXPECT_EQ(m.dev[0].gain[5], 42);
    EXPECT_EQ(views.count("refresh Window3"), 1);  // parsed once
    EXPECT_EQ(m.inbuf, gainBlock(6, 43).left(5));
    feed(gainBlock(6, 43).mid(5));
    EXPECT_EQ(m.dev[0].gain[6], 43);
}

INSTANTIATE_TEST_SUITE_P(Links, Pump, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

class Tick : public Pump {};

TEST_F(Tick, ARequestForADeviceThatIsNotConnectedIsDropped) {
    m.dev[0].connected = 0;
    m.writerqst("LVL0", 3, 0, 0, 0, 160);
    ASSERT_FALSE(m.rqststr.isEmpty());
    m.rqststr2 = bytes({3, "EQF0", 31});
    m.Timer1_Action();
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_TRUE(m.rqststr2.isEmpty());
    EXPECT_EQ(m.sendcmd, 0);
}

TEST_F(Tick, TheGraphAndTheMetersWaitWhileARequestIsQueued) {
    struct Row {
        Int32 mode;
        bool queued;
        bool graph, meters;
    };
    const Row rows[] = {
        {modeidle, false, true, true},      {modeedit, false, true, true},
        {modeidle, true, false, false},     {moderead, false, true, false},
        {modedownload, false, true, false}, {modefirmware, false, true, false},
    };
    for (const Row& r : rows) {
        m.mode = r.mode;
        m.plotupd = 1;
        m.sendstr.clear();
        views.calls.clear();
        if (r.queued) m.writerqst("LVL0", 3, 0, 0, 1, 160);
        m.mode = r.mode;
        m.Timer1_Action();
        EXPECT_EQ(views.count("graph"), r.graph ? 1 : 0) << r.mode;
        EXPECT_EQ(m.sendstr.contains("MTR0"), r.meters) << r.mode;
        EXPECT_EQ(m.plotupd, 1);
    }
}

TEST_F(Tick, APresetFileStepRunsOnlyWhenTheLastFrameWasAnswered) {
    int steps = 0;
    m.continuesend = [&] { ++steps; };
    m.mode = modedownload;
    m.sendcmd = 1;
    m.Timer1_Action();
    EXPECT_EQ(steps, 0);
    m.sendcmd = 0;
    m.Timer1_Action();
    EXPECT_EQ(steps, 1);
    m.mode = modeidle;
    m.Timer1_Action();
    EXPECT_EQ(steps, 1);
}

TEST_F(Tick, TheFirmwareAnnouncementGoesOutWithTwoTrailers) {
    m.inbuf = "unparsed";
    m.writevalue("%RS0", 0, 0, 0, 0, 0);
    EXPECT_EQ(m.sendstr, bytes({1, "W", 127, 3, "%RS0", 8, 32, 16, 127, 31, 106, 2, 54, 2}));
    EXPECT_EQ(m.mode, modefirmware);
    EXPECT_TRUE(m.inbuf.isEmpty());
    // While it runs, received bytes are only collected; a frmend asks for the next block.
    m.sendcmd = 1;
    m.received(bytes({1, "xyz", "LVL0", 16, 33, 31}), true);
    EXPECT_EQ(m.sendcmd, 1);
    m.received(bytes({'c', 2}), true);
    EXPECT_EQ(m.sendcmd, 0);
    EXPECT_EQ(m.inbuf, bytes({1, "xyz", "LVL0", 16, 33, 31, 'c', 2}));
    EXPECT_EQ(m.dev[0].gain[0], 160);
}

TEST_F(Tick, TheWatchdogGoesOnToTheConfiguredDevicesOnly) {
    m.numdevices = 3;
    m.online[1] = 0;
    m.online[2] = 0;
    m.online[3] = 1;  // past the count: never tried
    m.curdev = 0;
    m.serwatch = 1;
    views.rows = QStringList({"Device 1:  - [Connecting]"});
    m.Timer1_Action();
    EXPECT_EQ(views.rows, QStringList({"Device 1:  - [Not Connected]", "Device 2: - [Off Line]",
                                       "Device 3: - [Off Line]"}));
    EXPECT_EQ(m.curdev, 0);
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_FALSE(m.getnextdata());
    EXPECT_EQ(m.curdev, 2);
}

}  // namespace
