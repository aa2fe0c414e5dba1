// Sending at once (to the current device and to the others) and switching the current
// device, against fake processors.
#include "core/protocol/bytes.h"
#include "engine_fixture.h"
#include "graph/graphmouse.h"
#include "protocol/frame.h"

using namespace qv;
using namespace qv::test;

namespace {

class Send : public EngineTest {
  protected:
    QByteArray muteFrame(int dev, int ch, int value) {
        return proto::withTrailer(m->fillvalue(dev, "MUT0", ch, 0, 0, 1, value));
    }
};

TEST_F(Send, FramesToAnotherTcpDeviceReuseItsConnectionUntilTheTargetChanges) {
    ASSERT_NO_FATAL_FAILURE(connectAll(3, false));
    m->senddevicestring(1, muteFrame(1, 0, 1));
    m->senddevicestring(1, muteFrame(1, 1, 1));
    EXPECT_EQ(fakes[1]->connections(), 2);  // the connect read, then one for both frames
    EXPECT_EQ(m->curdev2, 1);
    m->senddevicestring(2, muteFrame(2, 2, 1));
    m->senddevicestring(1, muteFrame(1, 3, 1));
    EXPECT_EQ(fakes[1]->connections(), 3);
    EXPECT_EQ(fakes[2]->connections(), 2);
    ASSERT_TRUE(spinUntil([&] { return fakes[1]->record.mute[3]; }));
    EXPECT_TRUE(fakes[1]->record.mute[0]);
    EXPECT_TRUE(fakes[1]->record.mute[1]);
    EXPECT_TRUE(fakes[2]->record.mute[2]);
    EXPECT_EQ(m->tcpack2, 0);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_TRUE(m->TCPSocket1.isConnected());  // the current link is untouched
}

// Whatever runs inside the connect wait of a frame for device 3 (here the engine's own work
// sending to device 2) may take the second socket elsewhere: the frame for device 3 is then
// dropped, and the device list says "error", rather than written to device 2.
TEST_F(Send, AFrameGoesOutOnlyOnALinkToItsOwnDevice) {
    ASSERT_NO_FATAL_FAILURE(connectAll(3, false));
    fakes[1]->record.mute[6] = fakes[1]->record.mute[7] = false;
    fakes[2]->record.mute[7] = false;
    bool ran = false;
    clock.onYield = [&] {
        const TcpLink& link = m->TCPSocket2;
        if (ran || !link.isConnecting() || link.address() != fakes[2]->address().toString())
            return;
        ran = true;
        const Main::EngineStep own(*m);
        m->senddevicestring(1, muteFrame(1, 6, 1));
    };
    m->senddevicestring(2, muteFrame(2, 7, 1));
    clock.onYield = nullptr;
    ASSERT_TRUE(ran);
    ASSERT_TRUE(spinUntil([&] { return fakes[1]->record.mute[6]; }));
    settle();
    EXPECT_FALSE(fakes[1]->record.mute[7]) << "device 3's frame reached device 2";
    for (const Frame& f : fakes[1]->frames)
        for (const Record& r : f.records) EXPECT_EQ(r.dev, 1) << r.code.constData();
    EXPECT_EQ(views.texts.value(int(Text::devlistTitle)), "error");
    // The next frame for device 3 connects to it.
    m->senddevicestring(2, muteFrame(2, 7, 1));
    EXPECT_TRUE(spinUntil([&] { return fakes[2]->record.mute[7]; }));
    EXPECT_EQ(m->curdev2, 2);
}

TEST_F(Send, AnotherDeviceThatDroppedTheConnectionIsReconnected) {
    ASSERT_NO_FATAL_FAILURE(connectAll(2, false));
    m->senddevicestring(1, muteFrame(1, 0, 1));
    ASSERT_EQ(m->curdev2, 1);
    fakes[1]->dropConnections();
    ASSERT_TRUE(spinUntil([&] { return m->curdev2 == -1; }));
    m->senddevicestring(1, muteFrame(1, 5, 1));
    EXPECT_TRUE(spinUntil([&] { return fakes[1]->record.mute[5]; }));
    EXPECT_EQ(m->curdev2, 1);
    EXPECT_NE(views.texts.value(int(Text::devlistTitle)), "error");
}

TEST_F(Send, AnotherDeviceThatCannotBeReachedEndsInError) {
    ASSERT_NO_FATAL_FAILURE(connectAll(2, false));
    m->ip4[1] = static_cast<Int32>(unusedLoopbackAddress().toIPv4Address() & 0xFF);
    const qint64 start = clock.now;
    m->senddevicestring(1, muteFrame(1, 0, 1));
    EXPECT_LE(clock.now - start, Main::kConnectLimitTicks + 1);
    EXPECT_EQ(views.texts.value(int(Text::devlistTitle)), "error");
    EXPECT_EQ(m->dev[1].msgbar.get(), "Socket Error: 1");  // connection refused
    EXPECT_EQ(m->curdev2, -1);
}

TEST_F(Send, TheCurrentDeviceIsWaitedForAtMostTheAnswerLimit) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    // A device that answers: the wait ends with its answer.
    qint64 start = clock.now;
    m->senddevicestring(0, muteFrame(0, 4, 1));
    EXPECT_LT(clock.now - start, Main::kAnswerLimitTicks);
    EXPECT_TRUE(fakes[0]->record.mute[4]);
    EXPECT_EQ(m->tcpack1, 0);
    EXPECT_TRUE(m->dev[0].mute[4]);  // its answer was parsed within the wait
    // A device that has gone silent costs the limit, no more.
    fakes[0]->behaviour = FakeProcessor::Behaviour::Silent;
    start = clock.now;
    m->senddevicestring(0, muteFrame(0, 5, 1));
    EXPECT_EQ(clock.now - start, Main::kAnswerLimitTicks);
    EXPECT_EQ(m->tcpack1, 0);
}

TEST_F(Send, NothingGoesToADeviceThatIsNotConnectedOrDoesNotExist) {
    ASSERT_NO_FATAL_FAILURE(connectAll(2, false));
    m->dev[1].connected = 0;
    m->senddevicestring(1, muteFrame(1, 0, 1));
    m->senddevicestring(7, muteFrame(7, 0, 1));
    m->senddevicestring(-1, muteFrame(0, 0, 1));
    settle();
    EXPECT_EQ(fakes[1]->connections(), 1);  // the connect read only
    EXPECT_EQ(m->curdev2, -1);
}

TEST_F(Send, AFrameToAnotherSerialDeviceGoesOutAfterAZeroAndThePortIsFreedAgain) {
    ASSERT_NO_FATAL_FAILURE(connectAll(2, true));
    const qint64 start = clock.now;
    const QByteArray frame = muteFrame(1, 6, 1);
    m->senddevicestring(1, frame);
    EXPECT_GE(clock.now - start, Main::kSerial2PauseTicks);
    EXPECT_FALSE(m->Serial2.isOpen());
    ASSERT_TRUE(spinUntil([&] { return fakes[1]->record.mute[6]; }));
    EXPECT_EQ(fakes[1]->frames.last().bytes, frame);
    EXPECT_TRUE(fakes[1]->strayBytes.endsWith(QByteArray(1, '\0')));
    EXPECT_TRUE(m->Serial1.isOpen());  // the current link stays with device 0
}

TEST_F(Send, WritevalueSendsAtOnceAndKeepsTheTransferModes) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    struct Row {
        Int32 before, after;
    };
    for (Row r :
         {Row{modeidle, modeedit}, Row{modefirmware, modefirmware}, Row{modedownload, modedownload},
          Row{modepreset, modepreset}, Row{modeupload, modeupload}}) {
        m->mode = r.before;
        m->writevalue("POL0", 2, 1, 0, 1, 1);
        EXPECT_EQ(m->mode, r.after) << r.before;
    }
    EXPECT_EQ(m->sendstr, proto::withTrailer(m->fillvalue(0, "POL0", 2, 1, 0, 1, 1)));
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.pol[10] == 1; }));
    // Every frame has arrived: the read request and the four sent outside the upload.
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->frames.size() == 5; }));
    // A code without a frame sends nothing at all.
    const int frames = static_cast<int>(fakes[0]->frames.size());
    m->writevalue("NOPE", 0, 0, 0, 1, 0);
    settle();
    EXPECT_EQ(fakes[0]->frames.size(), frames);
    EXPECT_TRUE(fakes[0]->strayBytes.isEmpty());
}

// Changes to several values within one tick all reach the processor, in one frame.
TEST_F(Send, EveryValueQueuedWithinATickGoesOutInOneFrame) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    settle();
    const qsizetype before = fakes[0]->frames.size();
    m->writerqst("LVL0", 0, 0, 0, 1, 201);
    m->writerqst("EQF0", 1, 0, 2, 1, 480);  // typed first, then the band dragged
    m->writerqst("LVL0", 1, 0, 0, 1, 150);
    graph::GraphMouse::queue(*m, {{"EQF0", 1, 0, 2, 500, true}, {"EQL0", 1, 0, 2, 130}});
    m->writerqst("LVL0", 0, 0, 0, 1, 202);  // the same value again: only the latest
    m->Timer1_Action();
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->frames.size() == before + 1; }));
    settle();
    ASSERT_EQ(fakes[0]->frames.size(), before + 1);
    const Frame& f = fakes[0]->frames.last();
    EXPECT_TRUE(f.checksumOk);
    QList<QByteArray> codes;
    for (const Record& r : f.records) codes << r.code;
    EXPECT_EQ(codes, (QList<QByteArray>{"LVL0", "LVL0", "EQL0", "EQF0"}));
    EXPECT_EQ(fakes[0]->record.gain[0], 202);
    EXPECT_EQ(fakes[0]->record.gain[1], 150);
    EXPECT_EQ(fakes[0]->record.peq[1].lvl[2], 130);
    EXPECT_EQ(fakes[0]->record.peq[1].frq[2], 500);
}

// A value sent at once is newer than the command for it that waits for the tick: that
// command is dropped, also when the tick runs inside the send's wait for its answer. The
// processor then ends at the values the program holds, and the last command each value got
// carries them. Over TCP and serial.
struct AtOnceRoute {
    const char* name;
    // The user's changes; `tickInTheWait` set runs a tick inside the next wait.
    void (*act)(Main&, bool& tickInTheWait);
    // What the processor and the program hold then: In 1's mute, In 1's and In 2's gains
    // (-1: as before).
    int mute, gain1, gain2;
};

const AtOnceRoute kAtOnceRoutes[] = {
    {"MuteQueuedThenToggledAtOnce",
     [](Main& p, bool&) {
         p.writerqst("MUT0", 0, 0, 0, 1, 1);
         p.cur().mute[0] = false;
         p.writevalue("MUT0", 0, 0, 0, 1, 0);
     },
     0, -1, -1},
    {"LinkedIn1ThenIn2WithATickInsideTheCopysWait",
     [](Main& p, bool& tickInTheWait) {
         lnkstrct& g = p.lnk[0];
         g.enable = 1;
         g.io = 0;
         g.modgain = 1;
         g.dev[0] = g.dev[1] = 1;
         g.chan[0] = 1;
         g.chan[1] = 2;
         p.cur().gain[0] = 150;
         p.writerqst("LVL0", 0, 0, 0, 0, 150);
         tickInTheWait = true;
         p.cur().gain[1] = 160;
         p.writerqst("LVL0", 1, 0, 0, 0, 160);
     },
     -1, 160, 160},
};

void PrintTo(const AtOnceRoute& r, std::ostream* os) { *os << r.name; }

class SendAtOnce : public Send,
                   public ::testing::WithParamInterface<std::tuple<AtOnceRoute, bool>> {};

TEST_P(SendAtOnce, ReplacesTheWaitingCommandForItsValue) {
    const auto [route, serial] = GetParam();
    connectAll(1, serial);
    settle();
    bool tickInTheWait = false;
    clock.onYield = [&] {
        if (std::exchange(tickInTheWait, false)) m->Timer1_Action();
    };
    route.act(*m, tickInTheWait);
    clock.onYield = nullptr;
    m->Timer1_Action();
    settle();
    const FakeProcessor& f = *fakes[0];
    const device& d = m->dev[0];
    EXPECT_EQ(comparable(f.record), comparable(d));
    if (route.mute >= 0) {
        EXPECT_EQ(d.mute[0], route.mute != 0);
        EXPECT_EQ(f.lastValueSent("MUT0", 0, 0, 0), route.mute);
    }
    const int gains[] = {route.gain1, route.gain2};
    for (int ch : {0, 1}) {
        if (gains[ch] < 0) continue;
        EXPECT_EQ(d.gain[ch], gains[ch]) << "In " << ch + 1;
        EXPECT_EQ(f.lastValueSent("LVL0", 0, ch, 0), gains[ch]) << "In " << ch + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, SendAtOnce,
                         ::testing::Combine(::testing::ValuesIn(kAtOnceRoutes),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Serial" : "_Tcp");
                         });

// Changes that would make the pending frame longer than a full frame send it at once; the
// next frame begins with the change that did not fit. No frame passes the full length, and
// every change arrives.
TEST_F(Send, AFullPendingFrameGoesOutAtOnce) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    settle();
    const qsizetype before = fakes[0]->frames.size();
    int queued = 0;
    for (int ch = 0; ch < 8; ++ch)
        for (int band = 0; band < 5; ++band, ++queued)
            m->writerqst("EQL0", ch, 1, band, 1, 100 + ch * 5 + band);
    settle();
    EXPECT_GT(fakes[0]->frames.size(), before) << "a full frame waits for no tick";
    m->Timer1_Action();
    settle();
    int records = 0;
    for (qsizetype i = before; i < fakes[0]->frames.size(); ++i) {
        const Frame& f = fakes[0]->frames[i];
        EXPECT_TRUE(f.checksumOk);
        EXPECT_LE(f.bytes.size(), proto::kFullFrame + 2);
        records += static_cast<int>(f.records.size());
    }
    EXPECT_EQ(records, queued);
    for (int ch = 0; ch < 8; ++ch)
        for (int band = 0; band < 5; ++band)
            EXPECT_EQ(fakes[0]->record.peq[8 + ch].lvl[band], 100 + ch * 5 + band) << ch << band;
}

TEST_F(Send, SendstringWithAnEmptyFrameWritesTheBareTrailer) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    m->sendstring(QByteArray());
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->strayBytes == QByteArray(" \x02"); }));
}

TEST_F(Send, APresetRecallReadsTheDeviceAgain) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, false));
    fakes[0]->record.gain[0] = 5;  // what the recalled preset holds
    views.calls.clear();
    views.visible << Win::window1;
    m->writevalue("%PR0", 0, 0, 0, 0, 4);
    EXPECT_EQ(m->mode, modepreset);
    ASSERT_TRUE(spinUntil([&] { return m->mode == modeidle; }));
    clock.advance(1);  // the windows show it within a frame
    ASSERT_TRUE(takeIn(*m));
    EXPECT_EQ(m->dev[0].gain[0], 5);
    EXPECT_EQ(m->dev[0].pstnum, 4);
    EXPECT_EQ(fakes[0]->readRequests(), 2);
    EXPECT_EQ(views.texts.value(int(Text::window1Status)), "Connection OK");
    EXPECT_EQ(views.count("refresh window1"), 1);
}

// ---- switching the current device ----

TEST_F(Send, SwitchingOverTcpConnectsTheNewDevicesLink) {
    ASSERT_NO_FATAL_FAILURE(connectAll(3, false));
    m->inbuf = "left over";
    EXPECT_TRUE(m->switchdevice(2));
    EXPECT_EQ(m->curdev, 2);
    EXPECT_TRUE(m->inbuf.isEmpty());
    EXPECT_EQ(m->TCPSocket1.address(), fakes[2]->address().toString());
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->openConnections() == 0; }));

    // A device that did not connect in the last sequence, or is off line: nothing opens.
    m->dev[1].connected = 0;
    EXPECT_FALSE(m->switchdevice(1));
    EXPECT_EQ(m->curdev, 1);
    EXPECT_FALSE(m->TCPSocket1.isConnected());
    m->online[0] = 0;
    EXPECT_FALSE(m->switchdevice(0));
    EXPECT_EQ(m->curdev, 0);
    EXPECT_FALSE(m->switchdevice(3));  // no such device: nothing changes
    EXPECT_EQ(m->curdev, 0);
}

TEST_F(Send, SwitchingOverSerialOpensThePortAndWritesAZeroFirst) {
    ASSERT_NO_FATAL_FAILURE(connectAll(2, true));
    const qsizetype before = fakes[1]->strayBytes.size();
    EXPECT_TRUE(m->switchdevice(1));
    EXPECT_TRUE(fakes[1]->ptyPath().endsWith(m->Serial1.port()));
    EXPECT_TRUE(spinUntil([&] { return fakes[1]->strayBytes.size() == before + 1; }));
    EXPECT_EQ(fakes[1]->strayBytes.back(), '\0');
    // Editing now reaches device 2.
    m->writerqst("LVL0", 0, 0, 0, 1, 3);
    m->Timer1_Action();
    EXPECT_TRUE(spinUntil([&] { return fakes[1]->record.gain[0] == 3; }));
}

}  // namespace
