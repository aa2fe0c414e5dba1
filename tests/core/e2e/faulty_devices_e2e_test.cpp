// Devices that do not behave: silent, spewing junk, cut off in the middle of their state,
// unreachable. Each costs at most its time limit, ends in the device list's and status
// texts, and leaves the other devices and the program working.
#include "engine_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

struct FaultCase {
    const char* name;
    bool serial;
    FakeProcessor::Behaviour behaviour;
    const char* status;  // what device 2's status line says at the end
};

class FaultyMiddleDevice : public EngineTest, public ::testing::WithParamInterface<FaultCase> {};

// Device 2 of three misbehaves; devices 1 and 3 must be read in full all the same.
TEST_P(FaultyMiddleDevice, IsGivenUpAndTheOthersAreReadInFull) {
    const FaultCase& c = GetParam();
    for (int k = 0; k < 3; ++k) addFake(c.serial);
    fakes[1]->behaviour = c.behaviour;
    ASSERT_NO_FATAL_FAILURE(configure(c.serial));

    openAnswering(true);
    ASSERT_TRUE(spinUntil([&] { return m->curdev == 1; }));
    settle();
    EXPECT_EQ(m->mode, moderead);
    EXPECT_EQ(m->deviceListRows().value(1), "Device 2:  - [Connecting]");

    // The watchdog runs out on the tenth tick at the latest (a cut link ends it at once).
    int ticks = 0;
    while (m->curdev == 1 && ticks < 10) {
        tick();
        ++ticks;
    }
    if (c.behaviour == FakeProcessor::Behaviour::CutMidDump && !c.serial)
        EXPECT_EQ(ticks, 1);
    else
        EXPECT_EQ(ticks, 10);
    ASSERT_TRUE(sequenceDone());

    expectOnlyDevice2GivenUp(c.status);
    if (c.behaviour != FakeProcessor::Behaviour::CutMidDump) {
        // Nothing of the junk landed: device 2's record still holds the defaults.
        EXPECT_EQ(comparable(m->dev[1]), comparable(defaultRecord()));
    }
    EXPECT_EQ(m->curdev, 0);

    // The program still answers: an edit reaches device 1.
    m->writerqst("POL0", 4, 0, 0, 1, 1);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.pol[4] == 1; }));
}

const FaultCase kFaults[] = {
    {"SilentTcp", false, FakeProcessor::Behaviour::Silent, "Off Line: no answer"},
    {"SilentSerial", true, FakeProcessor::Behaviour::Silent, "Off Line: no answer"},
    {"GarbageTcp", false, FakeProcessor::Behaviour::Garbage, "Off Line: no answer"},
    {"GarbageSerial", true, FakeProcessor::Behaviour::Garbage, "Off Line: no answer"},
    {"CutTcp", false, FakeProcessor::Behaviour::CutMidDump, "Off Line: connection lost"},
    // A serial line that goes quiet is all the program sees.
    {"CutSerial", true, FakeProcessor::Behaviour::CutMidDump, "Off Line: no answer"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultyMiddleDevice, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

class SlowDevice : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowDevice, ThatKeepsSendingIsReadInFull) {
    addFake(GetParam());
    fakes[0]->slowChunk = 97;  // blocks arrive cut anywhere
    fakes[0]->slowDelayMs = 4;
    ASSERT_NO_FATAL_FAILURE(configure(GetParam()));
    openAnswering(true);
    // Five chunks a tick, paced by what the device has sent rather than by the clock, so a
    // busy machine changes nothing: the longest block (some 1.2 KB) completes within three
    // ticks, well inside the watchdog's count, while the whole state takes many more.
    auto done = [&] { return m->mode == modeidle && !views.isVisible(Win::Window6); };
    int ticks = 0;
    while (!done() && ticks < 400) {
        m->Timer1_Action();
        const int until = fakes[0]->slowChunksSent + 5;
        spinUntil([&] { return done() || fakes[0]->slowChunksSent >= until; }, 2000);
        settle(2);
        ++ticks;
    }
    EXPECT_GT(ticks, Main::kWatchdogTicks);  // longer than the watchdog, which saw progress
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1: DEV1 - [Connected]"}));
    EXPECT_EQ(comparable(m->dev[0]), comparable(fakes[0]->record));
}

INSTANTIATE_TEST_SUITE_P(Links, SlowDevice, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

TEST_F(EngineTest, ASilentLastSerialDeviceEndsTheSequenceOnDeviceZero) {
    addFake(true);
    addFake(true).behaviour = FakeProcessor::Behaviour::Silent;
    ASSERT_NO_FATAL_FAILURE(configure(true));
    openAnswering(true);
    ASSERT_TRUE(spinUntil([&] { return m->curdev == 1; }));
    views.visible << Win::Window2 << Win::meters;
    tick(10);
    EXPECT_FALSE(views.isVisible(Win::Window6));
    EXPECT_FALSE(views.isVisible(Win::Window2));  // closed by the end of the sequence
    EXPECT_FALSE(views.isVisible(Win::meters));
    EXPECT_EQ(m->curdev, 0);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_TRUE(fakes[0]->ptyPath().endsWith(m->Serial1.port()));
    EXPECT_EQ(m->deviceListRows().value(1), "Device 2:  - [Not Connected]");
}

TEST_F(EngineTest, AnUnreachableTcpDeviceIsPassedOverAtOnce) {
    addFake(false);
    addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    // Device 1 points at an address where nothing listens.
    m->ip4[0] = static_cast<Int32>(unusedLoopbackAddress().toIPv4Address() & 0xFF);

    openAnswering(true);
    // The refused connect ended its wait long before the limit.
    EXPECT_LT(clock.now, Main::kConnectLimitTicks);
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(m->deviceListRows(),
              QStringList({"Device 1:  - [Not Connected]", "Device 2: DEV2 - [Connected]"}));
    // The final text says why, not the socket error's code.
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: connection refused");
    EXPECT_EQ(m->dev[0].connected, 0);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_FALSE(m->TCPSocket1.isConnected());  // device 1 did not connect: nothing opened
}

TEST_F(EngineTest, ASerialDeviceWithoutAPortTouchesNoPort) {
    addFake(true);
    ASSERT_NO_FATAL_FAILURE(configure(true));
    m->comprt[0] = -1;
    openAnswering(true);
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1:  - [Not Connected]"}));
    EXPECT_TRUE(views.isVisible(Win::devlist));
    EXPECT_FALSE(m->Serial1.isOpen());
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: no such port");
    m->comprt[0] = 5;  // beyond the list of ports
    m->_ToolsSYNCHRONIZE_Action();
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1:  - [Not Connected]"}));
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: no such port");
    EXPECT_FALSE(m->Serial1.isOpen());
    settle();
    EXPECT_TRUE(fakes[0]->strayBytes.isEmpty());
}

TEST_F(EngineTest, SynchronizeReadsAgainFromTheDefaults) {
    addFake(false);
    addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    // Device 2 goes off line; device 1 now reports another gain.
    m->online[1] = 0;
    fakes[0]->record.gain[2] = 7;
    m->_ToolsSYNCHRONIZE_Action();
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1: DEV1 - [Connected]", "Device 2: - [Off Line]"}));
    EXPECT_EQ(m->dev[0].gain[2], 7);
    // Device 2's record starts from the defaults, not from device 1's or its own old data.
    EXPECT_EQ(comparable(m->dev[1]), comparable(defaultRecord()));
    EXPECT_EQ(m->dev[1].msgbar.get(), "Off Line");
    EXPECT_EQ(m->curdev2, -1);
}

}  // namespace
