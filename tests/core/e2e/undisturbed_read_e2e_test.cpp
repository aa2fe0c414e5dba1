// A connect read that nothing the user or a device does can disturb: edits made during it,
// a message box held open, a recall answer nobody asked for, a device that trickles, a peer
// that floods.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>

#include "engine_fixture.h"
#include "security/logon.h"

using namespace qv;
using namespace qv::test;

namespace {

QString status(const RecordingViews& v) { return v.texts.value(int(Text::window1Status)); }

// Resident memory of this process in bytes.
qint64 residentBytes() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

class UndisturbedRead : public EngineTest {
  protected:
    QStringList connectedRows(int n) const {
        QStringList rows;
        for (int k = 1; k <= n; ++k)
            rows << QStringLiteral("Device %1: DEV%1 - [Connected]").arg(k);
        return rows;
    }
};

// While device 1 is read (its state trickles in), the user edits from a fader, a mute button,
// the log-on and the link propagation; a click inside the wait for device 2's connection
// edits too. Nothing is sent or stored, the mode stays the read's, and every read completes.
TEST_F(UndisturbedRead, EditsDuringTheReadSendNothingAndTheReadCompletes) {
    for (int k = 0; k < 2; ++k) addFake(false);
    fakes[0]->slowChunk = 300;
    fakes[0]->slowDelayMs = 2;
    ASSERT_NO_FATAL_FAILURE(configure(false));
    m->lnk[0].enable = 1;  // gain of input 1 linked to device 2
    m->lnk[0].devices = 1;
    m->lnk[0].modgain = 1;
    m->lnk[0].dev[0] = 1;
    m->lnk[0].dev[1] = 2;

    bool clicked = false;
    clock.onYield = [&] {
        if (clicked || m->curdev != 1) return;
        clicked = true;
        m->writerqst("LVL0", 0, 0, 0, 0, 11);
        EXPECT_TRUE(m->rqststr.isEmpty());
    };
    openAnswering(true);
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->slowChunksSent > 3; }));
    ASSERT_EQ(m->mode, moderead);

    views.show(Win::Window3);
    const device before = m->dev[0];
    m->cur().gain[0] = 7;  // the gain window stores, then asks
    m->writerqst("LVL0", 0, 0, 0, 0, 7);
    m->writevalue("MUT0", 1, 0, 0, 0, 1);
    m->clearpeq(2);
    EXPECT_TRUE(LogOn(*m).evaluate_enter(QString()).isRefused());
    EXPECT_TRUE(m->rqststr.isEmpty());
    EXPECT_EQ(m->mode, moderead);
    EXPECT_EQ(status(views), Main::sequenceBusyText(Sequence::connect));
    EXPECT_EQ(m->dev[0].gain[0], before.gain[0]);
    EXPECT_EQ(m->dev[1].gain[0], 160);  // no link propagation to device 2
    // Once the handler has returned, the window shows the record again, within a frame.
    EXPECT_EQ(views.count("refresh Window3"), 0);
    clock.advance(1);
    ASSERT_TRUE(takeIn(*m));
    EXPECT_EQ(views.count("refresh Window3"), 1);

    for (int i = 0; i < 40 && m->sequenceRunning(); ++i) tick();
    ASSERT_TRUE(sequenceDone());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(m->deviceListRows(), connectedRows(2));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(comparable(m->dev[k]), comparable(fakes[k]->record));
        for (const QByteArray code : {"LVL0", "MUT0", "%Lb0"})
            EXPECT_TRUE(fakes[k]->framesWith(code).isEmpty()) << code.constData();
    }
    EXPECT_EQ(m->mode, modeidle);
}

// The device-number check of device 1 opens a message box while its state is still coming;
// the user takes 12 ticks to read it. Nothing is lost meanwhile.
TEST_F(UndisturbedRead, AMessageBoxHeldDuringTheReadLosesNothing) {
    for (int k = 0; k < 2; ++k) addFake(false);
    fakes[0]->devNumber = 7;  // not the device it is read as
    fakes[0]->slowChunk = 500;
    fakes[0]->slowDelayMs = 2;
    ASSERT_NO_FATAL_FAILURE(configure(false));
    int held = 0;
    prompts.onMessage = [&](const QString& text) {
        if (text != "Incorrect device number") return;
        for (int i = 0; i < 12; ++i, ++held) tick();
    };
    openAnswering(true);
    for (int i = 0; i < 60 && !(m->mode == modeidle && !m->sequenceRunning()); ++i) tick();
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(held, 12);
    EXPECT_TRUE(prompts.messages.contains("Incorrect device number"));
    EXPECT_EQ(m->deviceListRows(), connectedRows(2));
    for (int k = 0; k < 2; ++k) EXPECT_EQ(comparable(m->dev[k]), comparable(fakes[k]->record));
}

// A recall answer that arrives while nothing waits for it (made on the processor's own
// panel) re-reads that device as a recall does: the device list, the other devices, the
// current device and the open windows stay as they were.
TEST_F(UndisturbedRead, AStrayRecallAnswerReReadsOnlyItsDevice) {
    for (int k = 0; k < 2; ++k) addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    for (Win w : {Win::window1, Win::Window2, Win::Window3}) views.show(w);
    views.calls.clear();
    const QStringList rows = m->deviceListRows();
    const int reads0 = fakes[0]->readRequests();
    const int reads1 = fakes[1]->readRequests();
    const int connections1 = fakes[1]->connections();

    fakes[0]->record.gain[3] = 42;  // what the recalled preset holds
    fakes[0]->sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 4)}, 0));
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->readRequests() == reads0 + 1; }));
    ASSERT_TRUE(spinUntil([&] { return !m->sequenceRunning() && m->mode == modeidle; }));
    clock.advance(1);  // the windows are drawn within a frame
    ASSERT_TRUE(takeIn(*m));

    EXPECT_EQ(m->dev[0].gain[3], 42);
    EXPECT_EQ(comparable(m->dev[0]), comparable(fakes[0]->record));
    EXPECT_EQ(m->deviceListRows(), rows);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_EQ(fakes[0]->readRequests(), reads0 + 1);
    EXPECT_EQ(fakes[1]->readRequests(), reads1);
    EXPECT_EQ(fakes[1]->connections(), connections1);
    EXPECT_EQ(status(views), "Connection OK");
    for (Win w : {Win::window1, Win::Window2, Win::Window3}) EXPECT_TRUE(views.isVisible(w));
    EXPECT_EQ(views.calls.filter("close ").size(), 0);
    EXPECT_GE(views.count("refresh window1"), 1);

    // While another sequence holds the guard the answer changes nothing.
    ASSERT_TRUE(m->beginSequence(Sequence::switchDevice));
    fakes[0]->sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 5)}, 0));
    settle(100);
    EXPECT_EQ(fakes[0]->readRequests(), reads0 + 1);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_EQ(m->sequence(), Sequence::switchDevice);
    m->endSequence(Sequence::switchDevice);
}

// The old-firmware warning at the end of device 1's read is not shown inside device 2's
// connect wait: while it stays open, devices 2 and 3 are connected and read, and the meters
// of the current device are polled.
TEST_F(UndisturbedRead, TheOldFirmwareWarningLetsTheOtherDevicesBeReadWhileItIsOpen) {
    for (int k = 0; k < 3; ++k) addFake(false);
    fakes[0]->record.ver[0] = '0';
    fakes[0]->record.ver[1] = '8';
    ASSERT_NO_FATAL_FAILURE(configure(false));
    QStringList rowsWhileOpen;
    int pollsWhileOpen = -1;
    bool inWait = true;
    prompts.onMessage = [&](const QString& text) {
        if (!text.contains("older than v9")) return;
        inWait = WaitScope::depth() > 0;
        spinUntil([&] { return m->mode == modeidle && !m->sequenceRunning(); });
        rowsWhileOpen = m->deviceListRows();
        const int before = static_cast<int>(fakes[0]->framesWith("MTR0").size());
        tick(10);
        pollsWhileOpen = static_cast<int>(fakes[0]->framesWith("MTR0").size()) - before;
    };
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    ASSERT_EQ(prompts.messages.filter("older than v9").size(), 1);
    EXPECT_FALSE(inWait);
    EXPECT_EQ(rowsWhileOpen, connectedRows(3));
    EXPECT_GE(pollsWhileOpen, 9);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(comparable(m->dev[k]), comparable(fakes[k]->record));
}

// The re-read after a stray recall answer is a sequence like a recall: while it runs, an
// edit is refused and a device-list switch is refused (the click is dropped); once the
// device has been read once, the switch goes through and the new device is polled. A stray
// "%PD0" (the answer to an all-presets download) while none runs recalls nothing.
TEST_F(UndisturbedRead, AStrayRecallReReadHoldsTheGuardAndAStrayDownloadAnswerDoesNothing) {
    for (int k = 0; k < 2; ++k) addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    const int reads0 = fakes[0]->readRequests();
    bool switchRefused = false;
    Sequence during = Sequence::none;
    QObject watcher;
    QObject::connect(fakes[0].get(), &FakeProcessor::frameReceived, &watcher,
                     [&](const Frame& f) {
                         if (f.records.isEmpty() || f.records.first().code != "%SU0") return;
                         // The re-read has asked for the state: the user clicks another row
                         // and edits.
                         during = m->sequence();
                         Main::SequenceScope click(*m, Sequence::switchDevice, /*quiet=*/true);
                         switchRefused = !click;
                         if (click) m->switchdevice(1);
                         m->writerqst("LVL0", 2, 0, 0, 0, 7);
                     });
    fakes[0]->sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 4)}, 0));
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->readRequests() == reads0 + 1; }));
    ASSERT_TRUE(spinUntil([&] { return !m->sequenceRunning() && m->mode == modeidle; }));
    settle();
    EXPECT_EQ(during, Sequence::presetTransfer);
    EXPECT_TRUE(switchRefused);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_TRUE(m->rqststr.isEmpty());  // the edit was refused
    EXPECT_EQ(comparable(m->dev[0]), comparable(fakes[0]->record));

    // Free again: the switch goes through and device 2 is polled; device 1 was read once.
    QObject::disconnect(fakes[0].get(), nullptr, &watcher, nullptr);
    {
        Main::SequenceScope click(*m, Sequence::switchDevice, /*quiet=*/true);
        ASSERT_TRUE(click);
        ASSERT_TRUE(m->switchdevice(1));
    }
    const int polls = static_cast<int>(fakes[1]->framesWith("MTR0").size());
    tick(3);
    EXPECT_GE(static_cast<int>(fakes[1]->framesWith("MTR0").size()), polls + 2);
    EXPECT_EQ(fakes[0]->readRequests(), reads0 + 1);
    EXPECT_EQ(m->mode, modeidle);

    // A stray "%PD0" from device 2 in idle: nothing is sent, nothing changes.
    fakes[1]->frames.clear();
    fakes[1]->sendRaw(ReplyWriter::block("%PD0", {valueRecord(0, 0, 0, 0)}, 1, true));
    settle(100);
    EXPECT_TRUE(fakes[1]->framesWith("%PR0").isEmpty());
    EXPECT_TRUE(fakes[1]->frames.isEmpty());
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->sequenceRunning());
}

// Device 2 of three sends one record every six ticks (about 2 s) and never its end: the read
// limit gives it up as a silent device is given up, and device 3 is read.
TEST_F(UndisturbedRead, ATricklingDeviceIsGivenUpWithinTheReadLimit) {
    for (int k = 0; k < 3; ++k) addFake(false);
    fakes[1]->behaviour = FakeProcessor::Behaviour::Silent;
    ASSERT_NO_FATAL_FAILURE(configure(false));
    openAnswering(true);
    ASSERT_TRUE(spinUntil([&] { return m->curdev == 1; }));
    settle();

    int ticks = 0;
    while (m->curdev == 1 && ticks < 2 * Main::kReadLimitTicks) {
        if (ticks % 6 == 0)
            fakes[1]->sendRaw(ReplyWriter::block("LVL0", {valueRecord(0, 1, 0, ticks % 200)}, 1));
        settle(5);
        tick();
        ++ticks;
    }
    EXPECT_GT(ticks, Main::kWatchdogTicks);
    EXPECT_LE(ticks, Main::kReadLimitTicks);
    ASSERT_TRUE(sequenceDone());
    expectOnlyDevice2GivenUp();
    EXPECT_FALSE(m->sequenceRunning());
}

// A peer that sends 1.5 GB as fast as it can, starting while a message box is up, never
// costs the program more than a bounded amount of memory.
TEST_F(UndisturbedRead, AFloodKeepsMemoryBounded) {
    addFake(false);
    fakes[0]->devNumber = 7;  // the read ends with a message box
    ASSERT_NO_FATAL_FAILURE(configure(false));
    const qint64 start = residentBytes();
    ASSERT_GT(start, 0);

    constexpr qint64 kTotal = 1536LL * 1024 * 1024;
    QByteArray chunk(16 * 1024, 'A');
    chunk[0] = 1;  // a block start whose end never comes
    qint64 sent = 0;
    qint64 peak = start;
    prompts.onMessage = [&](const QString& text) {
        if (text != "Incorrect device number") return;
        while (sent < kTotal) {
            if (fakes[0]->bytesToWrite() < 64 * chunk.size()) {
                fakes[0]->sendRaw(chunk);
                sent += chunk.size();
                if ((sent >> 20) % 64 == 0) peak = std::max(peak, residentBytes());
            }
            QCoreApplication::processEvents();
        }
        spinUntil([&] { return fakes[0]->bytesToWrite() == 0; }, 10000);
        settle(50);
        peak = std::max(peak, residentBytes());
    };
    openAnswering(true);
    ASSERT_TRUE(spinUntil([&] { return sent >= kTotal; }, 60000));
    // Under AddressSanitizer freed blocks stay resident in its quarantine (256 MiB by
    // default), which counts here although the program holds none of it.
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 kAllowance = (100LL + 256) * 1024 * 1024;
#else
    constexpr qint64 kAllowance = 100LL * 1024 * 1024;
#endif
    EXPECT_LT(peak - start, kAllowance) << "peak " << (peak >> 20) << " MiB";
    EXPECT_LE(m->inbuf.size(), Main::kInbufCap);
    EXPECT_EQ(m->cur().connected, 1);
}

}  // namespace
