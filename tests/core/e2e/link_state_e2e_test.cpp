// The connection state shown is the true one: a device whose link closes by itself, or that
// stops answering, is shown so at once; a device that cannot be connected says why; the
// program's own closes (a switch, Synchronize) never count as a device lost.
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>

#include "config/connectionsetup.h"
#include "engine_fixture.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class LinkState : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool serial() const { return GetParam(); }

    // Two devices read, device 1 current, the overview open.
    void SetUp() override {
        EngineTest::SetUp();
        addFake(serial());
        addFake(serial());
        ASSERT_NO_FATAL_FAILURE(configure(serial()));
        openAnswering(true);
        ASSERT_TRUE(sequenceDone());
        views.visible << Win::window1;
        views.calls.clear();
    }

    QString status() const { return views.texts.value(int(Text::window1Status)); }
    // The status a device keeps once read: what its link said when it opened.
    QString openedText() const {
        return serial() ? "The serial port was opened." : "Connection OK";
    }

    // A pump tick 350 ms later on the test clock.
    void tickLater() {
        clock.advance(21);
        tick();
    }

    const QStringList bothConnected{"Device 1: DEV1 - [Connected]", "Device 2: DEV2 - [Connected]"};

    // Configure > Open of a configuration file with devices 1 and 2 at the fakes given (their
    // ports' rows, or their IP addresses).
    void openConfiguration(const FakeProcessor& first, const FakeProcessor& second) {
        Main other;
        other.Timer1.stop();
        other.numdevices = 2;
        other.comtyp = m->comtyp;
        const FakeProcessor* at[2] = {&first, &second};
        for (int d = 0; d < 2; ++d) {
            other.online[d] = 1;
            if (serial()) {
                other.comprt[d] = static_cast<Int32>(ports.ports().indexOf(at[d]->ptyPath()));
            } else {
                other.ip1[d] = at[d]->octet(0);
                other.ip2[d] = at[d]->octet(1);
                other.ip3[d] = at[d]->octet(2);
                other.ip4[d] = at[d]->octet(3);
            }
        }
        const QString path = dir.filePath("site.zcfg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(other.configFiles().savefile(file));
        file.close();
        prompts.files = {path};
        m->configFiles()._ConfigureOpen_Action();
    }
};

// The message after a change of the connection settings disconnected devices.
const QString kDevice1Moved =
    "Device 1 was disconnected because its address changed.\n"
    "Tools > Synchronize connects it at the new address.";
const QString kDevice2Moved =
    "Device 2 was disconnected because its address changed.\n"
    "Tools > Synchronize connects it at the new address.";
const QString kBothMoved =
    "Devices 1 and 2 were disconnected because their addresses changed.\n"
    "Tools > Synchronize connects them at the new addresses.";

TEST_P(LinkState, ALinkThatGoesAwayMarksItsDeviceAtOnceAndSynchronizeBringsItBack) {
    fakes[0]->stop();
    // TCP tells at once; a hung-up serial line at the latest when the next tick writes to it.
    tick();
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1:  - [Not Connected]");
    EXPECT_EQ(m->deviceListRows().value(1), "Device 2: DEV2 - [Connected]");
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: connection lost");
    EXPECT_EQ(m->dev[0].connected, 0);
    EXPECT_EQ(status(), "Off Line: connection lost");
    // The overview shows it within a frame.
    clock.advance(1);
    ASSERT_TRUE(takeIn(*m));
    EXPECT_EQ(views.count("refresh window1"), 1);
    EXPECT_FALSE(m->Serial1.isOpen());
    EXPECT_FALSE(m->TCPSocket1.isConnected());

    // Nothing more goes to it: a queued edit is dropped, and no meters are asked for.
    m->sendcmd = 0;
    m->writerqst("POL0", 3, 0, 0, 1, 1);
    tick(3);
    EXPECT_EQ(m->sendcmd, 0);

    // The other device goes on working: made current, it takes an edit.
    ASSERT_TRUE(m->switchdevice(1));
    m->writerqst("POL0", 3, 0, 0, 1, 1);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[1]->record.pol[3] == 1; }));
    EXPECT_EQ(m->dev[1].msgbar.get(), openedText());

    // The processor comes back; Synchronize reads it again.
    fakes[0]->record.gain[5] = 33;
    if (serial()) {
        ports.setPorts({fakes[0]->openPty(), fakes[1]->ptyPath()});
    } else {
        ASSERT_TRUE(fakes[0]->resume());
    }
    m->_ToolsSYNCHRONIZE_Action();
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(m->deviceListRows(), bothConnected);
    EXPECT_EQ(m->dev[0].gain[5], 33);
    EXPECT_EQ(m->dev[0].msgbar.get(), openedText());
}

// A port name that is not there, of this test program's own: opening a port takes its lock
// file, which another test program trying the same name at once would hold.
QString unpluggedPort() {
    return QStringLiteral("/dev/quorvane-unplugged-%1").arg(QCoreApplication::applicationPid());
}

// A processor that went away while another was current is found out when the user makes it
// current again: its link does not open, and it is marked so.
TEST_P(LinkState, SwitchingToAProcessorThatWentAwayMarksItNotConnected) {
    ASSERT_TRUE(m->switchdevice(1));
    fakes[0]->stop();
    // An adapter unplugged takes its port name with it. (A hung-up terminal's name may be
    // handed to another terminal at once, so the test names a port that is not there.)
    if (serial()) ports.setPorts({unpluggedPort(), fakes[1]->ptyPath()});
    settle();
    EXPECT_EQ(m->dev[0].connected, 1);  // nothing could tell yet
    EXPECT_FALSE(m->switchdevice(0));
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1:  - [Not Connected]");
    EXPECT_EQ(m->dev[0].msgbar.get(),
              serial() ? "Off Line: no such port" : "Off Line: connection refused");
    EXPECT_EQ(m->dev[0].connected, 0);
}

// A switch whose link did not open keeps its reason shown, and the next switch tries again:
// once the processor is back, it is connected and read without a Synchronize.
TEST_P(LinkState, AFailedSwitchIsTriedAgainAtTheNextSwitch) {
    ASSERT_TRUE(m->switchdevice(1));
    fakes[0]->stop();
    if (serial()) ports.setPorts({unpluggedPort(), fakes[1]->ptyPath()});
    settle();
    EXPECT_FALSE(m->switchdevice(0));
    const QString refused = serial() ? "Off Line: no such port" : "Off Line: connection refused";
    EXPECT_EQ(m->dev[0].msgbar.get(), refused);
    // Still away: the second try fails the same way and says so.
    ASSERT_TRUE(m->switchdevice(1));
    EXPECT_FALSE(m->switchdevice(0));
    EXPECT_EQ(m->dev[0].msgbar.get(), refused);
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1:  - [Not Connected]");

    // Back, with a setting changed meanwhile.
    fakes[0]->record.gain[5] = 33;
    const int reads = fakes[0]->readRequests();
    if (serial())
        ports.setPorts({fakes[0]->openPty(), fakes[1]->ptyPath()});
    else
        ASSERT_TRUE(fakes[0]->resume());
    ASSERT_TRUE(m->switchdevice(1));
    {
        Main::SequenceScope click(*m, Sequence::switchDevice, /*quiet=*/true);
        ASSERT_TRUE(click);
        EXPECT_TRUE(m->switchdevice(0));
    }
    EXPECT_EQ(m->dev[0].connected, 1);
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1: DEV1 - [Connected]");
    // Its read starts as the click ends, so no edit reaches it before.
    EXPECT_EQ(m->sequence(), Sequence::presetTransfer);
    for (int i = 0; i < 20 && !(fakes[0]->readRequests() == reads + 1 && m->mode == modeidle &&
                                !m->sequenceRunning());
         ++i)
        tickLater();
    EXPECT_EQ(fakes[0]->readRequests(), reads + 1);
    EXPECT_EQ(m->dev[0].gain[5], 33);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->sequenceRunning());
    // Polled again like any connected device.
    const int polls = static_cast<int>(fakes[0]->framesWith("MTR0").size());
    tickLater();
    tickLater();
    EXPECT_GT(static_cast<int>(fakes[0]->framesWith("MTR0").size()), polls);
}

TEST_P(LinkState, ADeviceThatStopsAnsweringIsShownSoUntilItAnswersAgain) {
    settle();
    tickLater();  // the last answer before the silence has come in
    fakes[0]->behaviour = FakeProcessor::Behaviour::Silent;
    auto polls = [&] { return static_cast<int>(fakes[0]->framesWith("MTR0").size()); };
    const int pollsBefore = polls();
    int ticks = 0;
    while (status() != "Off Line: no answer" && ticks < 20) {
        tickLater();
        ++ticks;
    }
    // Three seconds of silence, shown within three and a half.
    EXPECT_GE(ticks * 350, 3000);
    EXPECT_LE(ticks * 350, 3500);
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: no answer");
    // The device list says so too, in its row of a device that does not answer.
    EXPECT_EQ(m->deviceListRows(),
              (QStringList{"Device 1:  - [Not Connected]", "Device 2: DEV2 - [Connected]"}));
    // Still connected: the meters are still asked for and an edit still goes out.
    EXPECT_EQ(m->dev[0].connected, 1);
    EXPECT_GE(polls(), pollsBefore + ticks - 1);
    m->writerqst("POL0", 6, 1, 0, 1, 1);
    tickLater();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->framesWith("POL0").size() == 1; }));

    fakes[0]->behaviour = FakeProcessor::Behaviour::Normal;
    tickLater();
    EXPECT_TRUE(spinUntil([&] { return status() == "Connection OK"; }));
    EXPECT_EQ(m->dev[0].msgbar.get(), "Connection OK");
    EXPECT_EQ(m->deviceListRows(), bothConnected);
}

// A device's meters show its readings only while it is current and answers them: a device
// made current again, one that stopped answering and one whose link went show no level (and
// the open windows are told at once) until its next meter reply.
TEST_P(LinkState, MetersShowReadingsOnlyWhileTheCurrentDeviceAnswersThem) {
    views.visible << Win::meters << Win::Livewin;
    auto live = [&](int d) {
        bool any = false;
        for (int k = 0; k < 16; ++k) {
            const Int32 level = m->meterShown(d, k);
            const Int32 comp = m->meterCompShown(d, k);
            if (level == 0 && comp == 0) continue;
            any = true;
            EXPECT_EQ(level, m->dev[d].meter[k]) << k;
            EXPECT_EQ(comp, m->dev[d].metercomp[k]) << k;
        }
        EXPECT_EQ(any, m->metersLive(d));
        return m->metersLive(d);
    };
    auto metersAsked = [&] {
        return views.count("meters meters") == 1 && views.count("meters window1") == 1 &&
               views.count("meters Livewin") == 1;
    };
    tickLater();
    ASSERT_TRUE(live(0));
    EXPECT_TRUE(m->dev[0].meter == fakes[0]->record.meter);

    // Device 2 made current: device 1 is no longer polled, device 2 shows levels once polled.
    ASSERT_TRUE(m->switchdevice(1));
    EXPECT_FALSE(live(0));
    EXPECT_FALSE(live(1));
    tickLater();
    EXPECT_TRUE(live(1));
    // Back to device 1: its old readings are not shown until it answers again.
    ASSERT_TRUE(m->switchdevice(0));
    EXPECT_FALSE(live(0));
    tickLater();
    EXPECT_TRUE(live(0));

    // Silent: the tick that shows "no answer" empties the meters.
    fakes[0]->behaviour = FakeProcessor::Behaviour::Silent;
    for (int i = 0; i < 20 && status() != "Off Line: no answer"; ++i) {
        EXPECT_TRUE(live(0));
        views.calls.clear();
        tickLater();
    }
    ASSERT_EQ(status(), "Off Line: no answer");
    EXPECT_FALSE(live(0));
    clock.advance(1);  // the meters show it within a frame
    ASSERT_TRUE(takeIn(*m));
    EXPECT_TRUE(metersAsked());
    fakes[0]->behaviour = FakeProcessor::Behaviour::Normal;
    tickLater();
    EXPECT_TRUE(live(0));

    // The link goes: emptied with the status.
    views.calls.clear();
    fakes[0]->stop();
    if (serial()) tick();
    ASSERT_TRUE(spinUntil([&] { return m->dev[0].connected == 0; }));
    EXPECT_EQ(m->dev[0].msgbar.get(), "Off Line: connection lost");
    EXPECT_FALSE(live(0));
    clock.advance(1);  // the meters show it within a frame
    ASSERT_TRUE(takeIn(*m));
    EXPECT_TRUE(metersAsked());
}

TEST_P(LinkState, TheProgramsOwnClosesNeverMarkADeviceLost) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m->switchdevice(1));
        settle();
        ASSERT_TRUE(m->switchdevice(0));
        settle();
        m->_ToolsSYNCHRONIZE_Action();
        ASSERT_TRUE(sequenceDone());
        tick(2);
    }
    EXPECT_EQ(m->deviceListRows(), bothConnected);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(m->dev[k].connected, 1);
        EXPECT_EQ(m->dev[k].msgbar.get(), openedText());
    }
}

// A device given another address (the connection set-up's OK, Configure > Open) is not
// connected until it has been read there: its record, password and locks are the old
// processor's. Nothing reaches the processor at the new address before Synchronize reads it
// (a linked change, a copy, an edit after making it current); the device whose address
// stayed goes on working.
TEST_P(LinkState, ADeviceGivenAnotherAddressGetsNothingUntilSynchronizeReadsIt) {
    FakeProcessor& moved = addFake(serial());
    moved.record.pwd.fill(5);
    moved.record.lock.fill(1);
    lnkstrct& g = m->lnk[0];  // the mutes of input 1 of both devices go together
    g.enable = 1;
    g.devices = 1;
    g.modmute = 1;
    g.dev[0] = 1;
    g.dev[1] = 2;

    auto bySetup = [&](const FakeProcessor& f) {
        ConnectionSetup setup(*m);
        ConnectionDetails details = setup.details(1);
        if (serial())
            details.port = static_cast<Int32>(ports.ports().indexOf(f.ptyPath()));
        else
            for (int k = 0; k < 4; ++k) details.octets[size_t(k)] = QString::number(f.octet(k));
        ASSERT_EQ(setup.apply(1, 2, details, m->comtyp), Applied::done());
    };
    auto byFile = [&](const FakeProcessor& f) { openConfiguration(*fakes[0], f); };

    // Away to the new processor by the set-up, and back to the old one by a file: each time
    // the processor at the new address is one the program has not read.
    struct Move {
        const char* how;
        std::function<void(const FakeProcessor&)> apply;
        FakeProcessor* to;
    };
    for (const Move& move : {Move{"connection setup", bySetup, &moved},
                             Move{"configure open", byFile, fakes[1].get()}}) {
        SCOPED_TRACE(move.how);
        FakeProcessor& to = *move.to;
        to.frames.clear();
        to.strayBytes.clear();
        const int connectionsBefore = to.connections();
        ASSERT_EQ(m->curdev, 0);
        m->switchdevice(1);  // device 2 current, so that its own link is open too
        ASSERT_EQ(m->curdev, 1);
        ASSERT_TRUE(m->switchdevice(0));
        settle();
        const qsizetype mutesHere = fakes[0]->framesWith("MUT0").size();

        prompts.messages.clear();
        ASSERT_NO_FATAL_FAILURE(move.apply(to));
        EXPECT_EQ(m->dev[1].connected, 0);
        EXPECT_EQ(m->dev[1].msgbar.get(), "Off Line: address changed");
        // Said once the step has returned.
        EXPECT_TRUE(prompts.messages.isEmpty());
        settle();
        EXPECT_EQ(prompts.messages, QStringList{kDevice2Moved});
        EXPECT_EQ(m->deviceListRows().value(1), "Device 2:  - [Not Connected]");
        EXPECT_EQ(m->deviceListRows().value(0), "Device 1: DEV1 - [Connected]");
        EXPECT_EQ(m->dev[0].connected, 1);

        // A linked mute from device 1, a copy, and edits once device 2 is current.
        m->writevalue("MUT0", 0, 0, 0, 0, 1);
        m->copywin().copydata("LVL0", 1, 0, 0, 0, 1, 200);
        tick();
        m->switchdevice(1);
        m->writerqst("MUT0", 0, 0, 0, 1, 0);
        tick(2);
        m->writevalue("MUT0", 1, 0, 0, 1, 1);
        tick();
        EXPECT_TRUE(m->switchdevice(0));
        settle(100);
        EXPECT_TRUE(to.frames.isEmpty()) << to.frames.size();
        if (!serial()) {
            EXPECT_EQ(to.connections(), connectionsBefore);
        }
        // Device 1 still takes what it is sent.
        EXPECT_TRUE(
            spinUntil([&] { return fakes[0]->framesWith("MUT0").size() == mutesHere + 1; }));

        // Synchronize reads the processor at the new address.
        m->_ToolsSYNCHRONIZE_Action();
        ASSERT_TRUE(sequenceDone());
        EXPECT_GE(to.readRequests(), 1);
        EXPECT_EQ(m->dev[1].connected, 1);
        EXPECT_EQ(comparable(m->dev[1]), comparable(to.record));
        views.visible << Win::window1;
    }
}

// Configure > Open of a file that moves the current device, or both, closes their links at
// once and says which devices were disconnected and how to connect them at the new address;
// a file that moves none says nothing.
TEST_P(LinkState, AConfigurationThatMovesDevicesSaysWhichWereDisconnected) {
    FakeProcessor& spare = addFake(serial());
    auto open = [&](const FakeProcessor& first, const FakeProcessor& second) {
        prompts.messages.clear();
        ASSERT_NO_FATAL_FAILURE(openConfiguration(first, second));
        EXPECT_TRUE(prompts.messages.isEmpty());  // not inside the step
        settle();
    };
    ASSERT_EQ(m->curdev, 0);

    ASSERT_NO_FATAL_FAILURE(open(*fakes[0], *fakes[1]));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(m->deviceListRows(), bothConnected);

    ASSERT_NO_FATAL_FAILURE(open(spare, *fakes[1]));
    EXPECT_EQ(prompts.messages, QStringList{kDevice1Moved});
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1:  - [Not Connected]");
    EXPECT_EQ(m->deviceListRows().value(1), "Device 2: DEV2 - [Connected]");
    EXPECT_FALSE(serial() ? m->Serial1.isOpen() : m->TCPSocket1.isConnected());
    m->_ToolsSYNCHRONIZE_Action();
    ASSERT_TRUE(sequenceDone());
    ASSERT_EQ(m->dev[0].connected, 1);

    ASSERT_NO_FATAL_FAILURE(open(*fakes[0], spare));
    EXPECT_EQ(prompts.messages, QStringList{kBothMoved});
    EXPECT_EQ(m->deviceListRows(),
              (QStringList{"Device 1:  - [Not Connected]", "Device 2:  - [Not Connected]"}));
}

// More than two devices are listed as a sentence lists them.
TEST(MovedDevicesText, NamesEveryDevice) {
    EXPECT_EQ(Main::movedDevicesText({}), "");
    EXPECT_EQ(Main::movedDevicesText({16}),
              "Device 16 was disconnected because its address changed.\n"
              "Tools > Synchronize connects it at the new address.");
    EXPECT_EQ(Main::movedDevicesText({1, 2, 5}),
              "Devices 1, 2 and 5 were disconnected because their addresses changed.\n"
              "Tools > Synchronize connects them at the new addresses.");
}

// A request still queued when another device becomes current (a device-list pick, Tools >
// Synchronize) belongs to the device it was made for: it goes out there first, and never to
// the next device.
TEST_P(LinkState, AQueuedRequestGoesToItsOwnDeviceBeforeAnotherBecomesCurrent) {
    auto polarities = [&](int k) { return fakes[size_t(k)]->framesWith("POL0").size(); };
    struct Step {
        const char* name;
        int from;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"switch to device 2", 0, [&] { m->switchdevice(1); }},
        {"switch back to device 1", 1, [&] { m->switchdevice(0); }},
        {"synchronize from device 2", 1,
         [&] {
             m->_ToolsSYNCHRONIZE_Action();
             ASSERT_TRUE(sequenceDone());
         }},
    };
    ASSERT_TRUE(m->switchdevice(0));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (m->curdev != step.from) {
            ASSERT_TRUE(m->switchdevice(step.from));
        }
        settle();
        const int other = 1 - step.from;
        const qsizetype here = polarities(step.from), there = polarities(other);
        const Int32 value = m->dev[step.from].pol[5] == 0 ? 1 : 0;
        m->dev[step.from].pol[5] = value;
        m->writerqst("POL0", 5, 0, 0, 1, value);
        ASSERT_NO_FATAL_FAILURE(step.run());
        tick(3);
        EXPECT_TRUE(spinUntil([&] { return polarities(step.from) == here + 1; }));
        EXPECT_EQ(fakes[size_t(step.from)]->record.pol[5], value);
        EXPECT_EQ(polarities(other), there);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkState, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

// Each reason a device cannot be connected has its own status text.
struct CannotConnect {
    const char* name;
    std::function<void(Main&, FixedSerialPorts&, FakeProcessor&)> arrange;
    bool serial;
    const char* status;
};

class CannotConnectCase : public EngineTest, public ::testing::WithParamInterface<CannotConnect> {};

TEST_P(CannotConnectCase, SaysWhy) {
    const CannotConnect& c = GetParam();
    FakeProcessor& fake = addFake(c.serial);
    ASSERT_NO_FATAL_FAILURE(configure(c.serial));
    c.arrange(*m, ports, fake);
    // A port another program holds.
    SerialLink holder;
    if (QString(c.name) == "PortBusy") {
        holder.setPort(fake.ptyPath());
        ASSERT_TRUE(holder.open());
    }
    openAnswering(true);
    tick(Main::kWatchdogTicks);
    ASSERT_TRUE(spinUntil([&] { return !m->sequenceRunning(); }));
    EXPECT_EQ(m->deviceListRows(), QStringList{"Device 1:  - [Not Connected]"});
    EXPECT_EQ(m->dev[0].msgbar.get(), c.status);
    EXPECT_EQ(m->dev[0].connected, 0);
}

const CannotConnect kCannotConnect[] = {
    {"PortMissing",
     [](Main&, FixedSerialPorts& ports, FakeProcessor&) {
         ports.setPorts({"/dev/quorvane-no-such-port"});
     },
     true, "Off Line: no such port"},
    {"PortBusy", [](Main&, FixedSerialPorts&, FakeProcessor&) {}, true,
     "Off Line: port busy or not permitted"},
    {"NothingListening",
     [](Main& m, FixedSerialPorts&, FakeProcessor&) {
         m.ip4[0] = static_cast<Int32>(unusedLoopbackAddress().toIPv4Address() & 0xFF);
     },
     false, "Off Line: connection refused"},
    {"ListenerNeverAnswers",
     [](Main&, FixedSerialPorts&, FakeProcessor& f) {
         f.behaviour = FakeProcessor::Behaviour::Silent;
     },
     false, "Off Line: no answer"},
    {"SerialDeviceNeverAnswers",
     [](Main&, FixedSerialPorts&, FakeProcessor& f) {
         f.behaviour = FakeProcessor::Behaviour::Silent;
     },
     true, "Off Line: no answer"},
};

INSTANTIATE_TEST_SUITE_P(Causes, CannotConnectCase, ::testing::ValuesIn(kCannotConnect),
                         [](const auto& info) { return std::string(info.param.name); });

// The serial port's own errors, as they come from the system: a port that is not there is
// told apart from one that may not be opened (no permission, held by another program). Tests
// run with every permission, so the permission error is taken at this seam.
TEST(LinkFaults, SerialOpenErrorsAndTheirTexts) {
    const struct {
        QSerialPort::SerialPortError error;
        const char* text;
    } cases[] = {
        {QSerialPort::DeviceNotFoundError, "Off Line: no such port"},
        {QSerialPort::PermissionError, "Off Line: port busy or not permitted"},
        {QSerialPort::OpenError, "Off Line: port busy or not permitted"},
        {QSerialPort::UnsupportedOperationError, "Off Line: port busy or not permitted"},
    };
    for (const auto& c : cases) EXPECT_EQ(offLineText(serialOpenFault(c.error)), c.text);
    // Every reason fits the 40 characters of a status text.
    for (LinkFault f : {LinkFault::noSuchPort, LinkFault::portRefused, LinkFault::connectionRefused,
                        LinkFault::noAnswer, LinkFault::connectionLost})
        EXPECT_LE(offLineText(f).size(), 40) << offLineText(f).toStdString();
}

}  // namespace
