// The panel programmer against a fake wall panel on loopback TCP and a fake boot loader on a
// pseudo-terminal: whole transfers byte for byte, acknowledgements however they arrive,
// panels and loaders that stop answering, damaged firmware files, and the two transfers
// kept apart from each other and from the processor links.
#include "wallpanel/panellink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "model/clock.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "support/fake_wallpanel.h"
#include "wallpanel/panelfirmware.h"

using namespace qv;
using namespace qv::test;

namespace {

const QByteArray kAck("\x02\x06\x03", 3);

PanelSource knownSource() {
    PanelSource s;
    s.set.startValues();
    s.set.maxmenu = 4;
    s.deviceName = QStringLiteral("Main Hall");
    for (int i = 0; i < 30; ++i) {
        mnustrct& m = s.set.mnu.at(i);
        m.functype = i % 6;
        m.title.set(QStringLiteral("Menu %1").arg(i + 1));
        m.datamax = i;
        m.command.set("0157FF");
        m.enable.at(i % 16) = true;
        m.channel.at(i % 16) = i % 8;
    }
    return s;
}

class PanelLink : public ::testing::Test {
  protected:
    void SetUp() override {
        m.Timer1.stop();
        m.setPrompts(&prompts);
        m.setViews(&views);
        m.setClock(&clock);
        m.setSerialPorts(&ports);
        makeProgrammer();
    }

    // A programmer as the window makes it, its timer stopped: the test runs the ticks.
    void makeProgrammer() {
        p.reset();
        p = std::make_unique<PanelProgrammer>(m);
        p->Timer1.stop();
        p->firmwareDir = dir.path();
        p->source = [this] { return source; };
        QObject::connect(p.get(), &PanelProgrammer::statusChanged,
                         [this](const QString& t) { statuses << t; });
        QObject::connect(p.get(), &PanelProgrammer::progressChanged,
                         [this](int v) { progress << v; });
        QObject::connect(p.get(), &PanelProgrammer::finished, [this] { ++finished; });
        QObject::connect(p.get(), &PanelProgrammer::refused,
                         [this](const QString& why) { refusals << why; });
    }

    // One tick of the programmer's timer; `inTick` says that it runs.
    void tick() {
        inTick = true;
        p->Timer1_Action();
        inTick = false;
    }

    std::array<QString, 4> octets(const FakeWallPanel& panel) const {
        return {QString::number(panel.octet(0)), QString::number(panel.octet(1)),
                QString::number(panel.octet(2)), QString::number(panel.octet(3))};
    }

    // Runs ticks, letting the links' events run for a moment after each, until `done` or
    // `limit` ticks. The clock stands still, so no time limit runs out on a slow machine.
    bool ticksUntil(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit && !done(); ++i) {
            tick();
            spinUntil(done, 2);
        }
        return done();
    }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingViews views;
    ManualClock clock;
    FixedSerialPorts ports{{}};
    Main m;
    std::unique_ptr<PanelProgrammer> p;
    PanelSource source = knownSource();
    QStringList statuses;
    QStringList refusals;  // what the gate said when a button was refused
    QList<int> progress;
    int finished = 0;
    bool inTick = false;
};

}  // namespace

TEST(PanelFrames, ChecksumAndStartCommand) {
    EXPECT_EQ(PanelProgrammer::checksum("abc"), 70);
    EXPECT_EQ(PanelProgrammer::checksum(""), 32);
    EXPECT_EQ(PanelProgrammer::startCommand(), QByteArray::fromHex("01577F035A504C5408401F"));
}

// The 32 blocks of a known set reach the panel byte for byte, 32,813 bytes with the start
// command; each block is built when it falls due.
TEST_F(PanelLink, AWholeTransferReachesThePanelByteForByte) {
    FakeWallPanel panel;
    ASSERT_TRUE(panel.listen());
    p->PushButton1_Action(octets(panel));
    EXPECT_EQ(statuses, (QStringList{"Beginning synchronous connection...", "Connected"}));
    EXPECT_TRUE(p->programming());

    // after the text block has gone, menu 29's command changes: the panel still gets the
    // image as it stood at the start, never blocks of two sets
    ASSERT_TRUE(ticksUntil([&] { return panel.blocks().size() >= 2; }));
    const PanelSource atStart = source;
    source.set.mnu.at(29).command.set("ABCD");
    ASSERT_TRUE(ticksUntil([&] { return finished > 0; }));

    EXPECT_EQ(panel.received.size(), 32813);
    QByteArray start = PanelProgrammer::startCommand();
    start.append(char(PanelProgrammer::checksum(start))).append(char(2));
    EXPECT_EQ(panel.startCommand(), start);
    const QList<QByteArray> blocks = panel.blocks();
    ASSERT_EQ(blocks.size(), 32);
    EXPECT_EQ(blocks[0], PanelImage::block(1, knownSource()));
    for (int k = 2; k <= 32; ++k) EXPECT_EQ(blocks[k - 1], PanelImage::block(k, atStart)) << k;
    EXPECT_NE(blocks[16], PanelImage::block(17, source));
    EXPECT_EQ(panel.acks, 33);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(progress.last(), 99);
    EXPECT_EQ(progress.size(), 33);
    EXPECT_FALSE(p->programming());
    EXPECT_FALSE(p->TCPSocket1.isConnected());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PanelLink, AcknowledgementsSplitOverTwoReadsStillCountOnce) {
    FakeWallPanel panel;
    panel.splitAcks = true;
    ASSERT_TRUE(panel.listen());
    p->PushButton1_Action(octets(panel));
    ASSERT_TRUE(ticksUntil([&] { return finished > 0; }));
    EXPECT_EQ(panel.received.size(), 32813);
    EXPECT_EQ(panel.blocks().size(), 32);
}

// Bytes from the panel in every shape: each complete acknowledgement counts once, nothing
// else counts, and what is kept stays small.
TEST_F(PanelLink, AcknowledgementsCountExactlyOnceHoweverTheyArrive) {
    FakeWallPanel panel;
    panel.ackLimit = 0;  // the fake stays quiet: the bytes come from the table
    ASSERT_TRUE(panel.listen());
    p->PushButton1_Action(octets(panel));
    ASSERT_TRUE(p->programming());
    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        int counted;
    };
    const QByteArray junk(5000, char(0x06));
    const std::vector<Row> rows = {
        {"one", {kAck}, 1},
        {"split 1+2", {kAck.left(1), kAck.mid(1)}, 1},
        {"split 2+1", {kAck.left(2), kAck.mid(2)}, 1},
        {"two in one read", {kAck + kAck}, 2},
        {"one and a half, then the rest", {kAck + kAck.left(1), kAck.mid(1)}, 2},
        {"among other bytes", {"xx" + kAck + "\x03\x02"}, 1},
        {"a start twice", {QByteArray("\x02") + kAck}, 1},
        {"interrupted", {kAck.left(2), "z", kAck.mid(2)}, 0},
        {"nothing but junk", {junk}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        p->recvd = 0;
        p->inbuf.clear();
        for (const QByteArray& c : r.chunks) p->takeIn(c);
        EXPECT_EQ(p->recvd, r.counted);
        EXPECT_LE(p->inbuf.size(), 2);
    }
}

TEST_F(PanelLink, ASilentPanelEndsTheTransferAfterTheTimeLimit) {
    FakeWallPanel panel;
    panel.ackLimit = 3;  // the start command and two blocks: the third goes unanswered
    ASSERT_TRUE(panel.listen());
    p->PushButton1_Action(octets(panel));
    ASSERT_TRUE(ticksUntil([&] { return panel.blocks().size() == 3; }));
    EXPECT_TRUE(p->programming());
    p->Timer1_Action();
    clock.advance(p->ackLimitTicks + 1);
    p->Timer1_Action();
    EXPECT_FALSE(p->programming());
    EXPECT_EQ(statuses.last(), "No answer from Zplate");
    ASSERT_TRUE(spinUntil([&] { return !prompts.messages.isEmpty(); }, 2000));  // after the tick
    EXPECT_EQ(prompts.messages,
              QStringList{"The Zplate did not answer: programming stopped (2 of 32 blocks sent; "
                          "block 3 may have been sent only in part). Check the panel and its "
                          "address and program it again."});
    EXPECT_EQ(panel.received.size(), 13 + 3 * 1025);
    EXPECT_EQ(finished, 0);
}

// A panel that drops the connection part way: the transfer ends with a message, and the
// next "Program Zplate" starts over and completes.
TEST_F(PanelLink, AnInterruptedTransferEndsAndCanStartOver) {
    FakeWallPanel panel;
    panel.dropAfterBlocks = 5;
    ASSERT_TRUE(panel.listen());
    p->PushButton1_Action(octets(panel));
    ASSERT_TRUE(ticksUntil([&] { return !p->programming(); }));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith("The connection to the Zplate was lost"))
        << prompts.messages[0].toStdString();
    EXPECT_EQ(statuses.last(), "Connection lost");

    panel.dropAfterBlocks = -1;
    p->PushButton1_Action(octets(panel));
    ASSERT_TRUE(ticksUntil([&] { return finished > 0; }));
    EXPECT_EQ(panel.connections, 2);
    EXPECT_EQ(panel.blocks().size(), 32);
    EXPECT_EQ(panel.blocks().last(), PanelImage::block(32, source));
}

TEST_F(PanelLink, OnlyFourOctetsAreConnectedTo) {
    FakeWallPanel panel;
    ASSERT_TRUE(panel.listen());
    const std::array<QString, 4> good = octets(panel);
    const QStringList bad = {"256", "-1", "a", "", "1.2", "0x7f", "localhost"};
    for (const QString& b : bad) {
        SCOPED_TRACE(b.toStdString());
        prompts.messages.clear();
        std::array<QString, 4> o = good;
        o[3] = b;
        p->PushButton1_Action(o);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith("The Zplate IP address is not valid"));
        EXPECT_FALSE(p->programming());
    }
    spinUntil([] { return false; }, 30);
    EXPECT_EQ(panel.connections, 0);

    // an address where nothing answers: "Not connected" once the wait is over
    const QHostAddress nobody = unusedLoopbackAddress();
    p->PushButton1_Action({QString::number(octetOf(nobody, 0)), QString::number(octetOf(nobody, 1)),
                           QString::number(octetOf(nobody, 2)),
                           QString::number(octetOf(nobody, 3))});
    EXPECT_EQ(statuses.last(), "Not connected");
    EXPECT_FALSE(p->programming());
    EXPECT_EQ(p->sendnxt, 0);
}

// The boot loader receives the image of a generated HEX file byte for byte.
TEST_F(PanelLink, AFirmwareUpgradeSendsTheWholeImageOnTheLoadersRequests) {
    QByteArray img(PanelFirmware::kImageSize, char(0xFF));
    for (int a = 0; a < img.size(); a += 3) img[a] = static_cast<char>(a % 253);
    ASSERT_NO_FATAL_FAILURE(writeFile(PanelFirmware::kFileName, intelHex(img)));
    FakeBootLoader loader;
    const QString path = loader.open();
    ASSERT_FALSE(path.isEmpty());
    ports.setPorts({path});
    EXPECT_EQ(p->setupports(), QStringList{"0 " + path});

    prompts.answers = {true};
    p->PushButton2_Action(0);
    EXPECT_EQ(prompts.questions,
              QStringList{"Upgrading Firmware will erase all settings in Zplate hardware!   "
                          "Continue?"});
    EXPECT_EQ(prompts.messages, QStringList{"Please power cycle the Zplate ..."});
    EXPECT_EQ(p->mode, PanelProgrammer::modeWaiting);
    EXPECT_EQ(p->Serial1.baudRate(), 38400);
    EXPECT_EQ(p->Serial1.stopBits(), 1);

    loader.powerOn();
    ASSERT_TRUE(ticksUntil([&] { return p->mode == PanelProgrammer::modeIdle; }));
    EXPECT_EQ(loader.answer, QByteArray("\x02\x1D\x03", 3));
    EXPECT_TRUE(loader.stray.isEmpty());
    ASSERT_EQ(loader.blockCount(), 128);
    EXPECT_EQ(loader.blocks.size(), 128 * 1025);  // nothing after the last block
    bool sumsOk = false;
    img[0] = char(0x12);
    img[1] = char(0x7C);
    img[2] = char(0x00);
    EXPECT_EQ(loader.image(&sumsOk), img);
    EXPECT_TRUE(sumsOk);
    EXPECT_EQ(loader.requests, 129);
    EXPECT_EQ(progress.last(), 128);
    ASSERT_TRUE(spinUntil([&] { return prompts.messages.size() == 2; }, 2000));  // after the tick
    EXPECT_EQ(prompts.messages.last(), "Upgrading finished\nPlease power cycle the Zplate ...");
    EXPECT_FALSE(p->Serial1.isOpen());
}

TEST_F(PanelLink, FirmwareStartsThatCannotGoOnSendNothing) {
    FakeBootLoader loader;
    const QString path = loader.open();
    FakeProcessor processor;
    const QString held = processor.openPty();
    ports.setPorts({path, held, QDir(dir.path()).filePath("no-such-port")});
    m.Serial1.setPort(held);
    ASSERT_TRUE(m.Serial1.open());
    const QByteArray good = intelHex(QByteArray(4096, char(0x42)));

    struct Case {
        const char* name;
        bool yes;
        QByteArray file;  // empty: no file
        int row;
        const char* message;  // "" when nothing is said
    };
    const std::vector<Case> cases = {
        {"answered No", false, good, 0, ""},
        {"no file", true, {}, 0, "zplatev2.hex does not exist."},
        {"damaged file", true, good.left(good.size() - 20), 0, "zplatev2.hex cannot be used:"},
        {"bad record checksum", true, QByteArray(good).replace(":10", ":11"), 0,
         "zplatev2.hex cannot be used: line 2"},
        {"no port chosen", true, good, -1, "No COM Port is selected"},
        {"port held by the processor link", true, good, 1, "This port is in use"},
        {"port gone", true, good, 2, "Port does not exist or is already opened"},
        {"row beyond the list", true, good, 7, "Port does not exist or is already opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QDir(dir.path()).filePath(PanelFirmware::kFileName));
        if (!c.file.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(writeFile(PanelFirmware::kFileName, c.file));
        }
        prompts.messages.clear();
        prompts.answers = {c.yes};
        p->PushButton2_Action(c.row);
        if (*c.message) {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages[0].startsWith(c.message))
                << prompts.messages[0].toStdString();
        } else {
            EXPECT_TRUE(prompts.messages.isEmpty());
        }
        EXPECT_EQ(p->mode, PanelProgrammer::modeIdle);
        EXPECT_FALSE(p->Serial1.isOpen());
    }
    spinUntil([] { return false; }, 30);
    loader.powerOn();
    spinUntil([] { return false; }, 30);
    EXPECT_TRUE(loader.stray.isEmpty());  // the panel's port was never written
    EXPECT_TRUE(processor.strayBytes.isEmpty() && processor.frames.isEmpty());

    // during a processor firmware upload (its questions too) the gate refuses the upgrade and
    // says why
    {
        Main::SequenceScope upload(m, Sequence::firmwareUpload);
        ASSERT_TRUE(upload);
        prompts.messages.clear();
        prompts.questions.clear();
        prompts.answers = {true};
        p->PushButton2_Action(1);
        EXPECT_TRUE(prompts.messages.isEmpty());
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(refusals.value(refusals.size() - 1),
                  Main::sequenceBusyText(Sequence::firmwareUpload));
    }
    EXPECT_EQ(p->setupports()[1], "1 not available: " + held);
}

TEST_F(PanelLink, ALoaderThatStopsAskingEndsTheUpgrade) {
    ASSERT_NO_FATAL_FAILURE(
        writeFile(PanelFirmware::kFileName, intelHex(QByteArray(8192, char(0x33)))));
    FakeBootLoader loader;
    loader.requestLimit = 3;
    ports.setPorts({loader.open()});
    prompts.answers = {true};
    p->PushButton2_Action(0);
    loader.powerOn();
    ASSERT_TRUE(ticksUntil([&] { return loader.blockCount() == 3; }));
    p->Timer1_Action();
    clock.advance(p->loaderLimitTicks + 1);
    p->Timer1_Action();
    EXPECT_EQ(p->mode, PanelProgrammer::modeIdle);
    EXPECT_FALSE(p->Serial1.isOpen());
    ASSERT_TRUE(spinUntil([&] { return prompts.messages.size() == 2; }, 2000));  // after the tick
    EXPECT_TRUE(prompts.messages.last().startsWith("The Zplate boot loader stopped asking"));
    EXPECT_EQ(statuses.last(), "Firmware upgrade stopped");
}

// The boot loader's line hangs up (a pulled cable, a loader that closes its port): the upgrade
// is told as a lost link at once (within a second of the clock and of real time), with the
// blocks the loader confirmed, wherever in the upgrade the line goes.
TEST_F(PanelLink, ALoaderLineThatHangsUpIsToldAtOnceWithTheConfirmedBlocks) {
    struct Case {
        const char* what;
        qsizetype atByte;  // the line goes once the loader holds this many block bytes ...
        int atRequest;     // ... or once it has asked for this block (counted from 1)
        const char* blocks;
    };
    const Case cases[] = {
        {"in the middle of block 6", 5 * 1025 + 500, -1,
         "5 of 128 blocks sent; block 6 may have been sent only in part"},
        {"right after block 5, before asking for block 6", 5 * 1025, -1,
         "4 of 128 blocks sent; block 5 may have been sent only in part"},
        {"after asking for block 6", -1, 6, "5 of 128 blocks sent"},
    };
    ASSERT_NO_FATAL_FAILURE(
        writeFile(PanelFirmware::kFileName, intelHex(QByteArray(16384, char(0x4B)))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeProgrammer();
        FakeBootLoader loader;
        loader.hangUpAt = c.atByte;
        QElapsedTimer real;
        qint64 hungUpAt = -1;  // the program's clock, in ticks
        QObject::connect(&loader, &FakeBootLoader::hungUp, [&] {
            real.start();
            hungUpAt = clock.ticks();
        });
        qint64 toldAfterMs = -1;
        qint64 toldAfterTicks = -1;
        prompts.onMessage = [&](const QString&) {
            if (hungUpAt < 0 || toldAfterMs >= 0) return;
            toldAfterMs = real.elapsed();
            toldAfterTicks = clock.ticks() - hungUpAt;
        };
        ports.setPorts({loader.open()});
        prompts.answers = {true};
        p->PushButton2_Action(0);
        ASSERT_TRUE(p->upgrading()) << prompts.messages.join(QLatin1Char(0x7c)).toStdString();
        prompts.messages.clear();  // the button's "Please power cycle the Zplate ..."
        statuses.clear();
        loader.powerOn();

        // The window's timer: a tick every 100 ms of the clock, the line's events between.
        for (int i = 0; i < 1000 && prompts.messages.isEmpty(); ++i) {
            if (hungUpAt < 0 && loader.requests == c.atRequest) {
                // The request has reached the program's port and waits for the next tick when
                // the line goes; the line's own event tells it, before that tick.
                ASSERT_TRUE(spinUntil([&] { return p->Serial1.bytesAvailable() > 0; }, 1000));
                loader.hangUp();
                spinUntil([&] { return !prompts.messages.isEmpty(); }, 1000);
                continue;
            }
            const int asked = loader.requests;
            clock.advance(6);
            tick();
            spinUntil([&] { return loader.requests > asked || !prompts.messages.isEmpty(); }, 20);
        }
        prompts.onMessage = nullptr;
        ASSERT_GE(hungUpAt, 0) << "the line never hung up";
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('|').toStdString();
        EXPECT_EQ(prompts.messages[0].toStdString(),
                  QStringLiteral("The connection to the Zplate was lost during the firmware "
                                 "upgrade (%1). The upgrade was stopped.")
                      .arg(c.blocks)
                      .toStdString());
        EXPECT_LE(toldAfterTicks, 60);
        EXPECT_LT(toldAfterMs, 1000);
        EXPECT_FALSE(p->upgrading());
        EXPECT_FALSE(p->Serial1.isOpen());
        EXPECT_FALSE(m.sequenceRunning());
        EXPECT_EQ(statuses.value(statuses.size() - 1).toStdString(), "Firmware upgrade stopped");
    }
}

// A transfer holds the engine's one gate from its button to its end, the connect wait and
// the firmware questions included: a second start, the other transfer and an edit of a
// processor's value are refused there and say why; once the transfer has ended each goes
// ahead again.
TEST_F(PanelLink, ATransferHoldsTheGateFromItsButtonToItsEnd) {
    FakeWallPanel panel;
    panel.ackLimit = 0;
    ASSERT_TRUE(panel.listen());
    ASSERT_NO_FATAL_FAILURE(
        writeFile(PanelFirmware::kFileName, intelHex(QByteArray(1024, char(0x11)))));
    FakeBootLoader loader;
    ports.setPorts({loader.open()});
    const QString programmingText = "Programming the Zplate: please wait";
    const QString upgradeText = "Zplate firmware upgrade in progress: please wait";
    auto shown = [&] { return views.texts.value(int(Text::window1Status)); };
    // An edit of the current processor's value, made by the user: true when refused.
    auto editRefused = [&] {
        m.rqststr.clear();
        m.writerqst("LVL0", 0, 0, 0, 0, 100);
        return m.rqststr.isEmpty();
    };

    // Inside the connect wait: a second start and an edit.
    bool clicked = false;
    clock.onYield = [&] {
        if (std::exchange(clicked, true)) return;
        p->PushButton1_Action(octets(panel));
        EXPECT_EQ(refusals.value(refusals.size() - 1), programmingText);  // the window says why
        EXPECT_TRUE(editRefused());
        EXPECT_EQ(shown(), programmingText);
    };
    p->PushButton1_Action(octets(panel));
    clock.onYield = nullptr;
    ASSERT_TRUE(clicked) << "the connect did not wait";
    ASSERT_TRUE(p->programming());
    EXPECT_EQ(statuses.last(), "Connected");

    // While it runs: a second start, a firmware upgrade, an edit.
    statuses.clear();
    refusals.clear();
    p->PushButton1_Action(octets(panel));
    EXPECT_TRUE(statuses.isEmpty()) << "a status of its own";
    EXPECT_EQ(refusals, QStringList{programmingText});
    prompts.answers = {true};
    p->PushButton2_Action(0);
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(p->mode, PanelProgrammer::modeIdle);
    EXPECT_TRUE(editRefused());
    EXPECT_EQ(shown(), programmingText);
    spinUntil([] { return false; }, 30);
    EXPECT_EQ(panel.connections, 1);
    EXPECT_TRUE(p->programming());

    // The window's close ends it and lets go of the gate.
    p->Event_Close();
    EXPECT_FALSE(p->programming());
    EXPECT_FALSE(m.sequenceRunning());
    EXPECT_FALSE(editRefused());

    // An upgrade holds the gate from its question on (the question is a wait of its own).
    prompts.onQuestion = [&](const QString&) {
        const WaitScope dialog;
        EXPECT_TRUE(editRefused());
        EXPECT_EQ(shown(), upgradeText);
    };
    prompts.answers = {true};
    p->PushButton2_Action(0);
    prompts.onQuestion = nullptr;
    ASSERT_EQ(p->mode, PanelProgrammer::modeWaiting);
    statuses.clear();
    refusals.clear();
    p->PushButton1_Action(octets(panel));
    EXPECT_TRUE(statuses.isEmpty()) << "a status of its own";
    EXPECT_EQ(refusals, QStringList{upgradeText});
    EXPECT_FALSE(p->programming());
    EXPECT_TRUE(editRefused());
    spinUntil([] { return false; }, 30);
    EXPECT_EQ(panel.connections, 1);

    // "OK" closes the port and with it the upgrade; the gate is free again.
    p->PushButton4_Action();
    EXPECT_FALSE(p->upgrading());
    EXPECT_FALSE(p->Serial1.isOpen());
    EXPECT_FALSE(m.sequenceRunning());
    EXPECT_FALSE(editRefused());
}

// Whatever ends a transfer (the panel's connection lost, a silent panel, a silent boot loader,
// its cable pulled, the last block sent) tells its message through the program's one deferred
// path: the box opens once the tick or the link's signal that ended the transfer has
// returned, never inside it; and the gate is free again.
TEST_F(PanelLink, EveryEndOfATransferTellsItsMessageOnceItsHandlerHasReturned) {
    enum Cause { lost, silentPanel, silentLoader, pulled, upgraded };
    struct Row {
        const char* name;
        Cause cause;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"connection lost", lost, "The connection to the Zplate was lost"},
        {"panel silent", silentPanel, "The Zplate did not answer"},
        {"boot loader silent", silentLoader, "The Zplate boot loader stopped asking"},
        {"cable pulled", pulled, "The connection to the Zplate was lost during the firmware"},
        {"upgrade finished", upgraded, "Upgrading finished"},
    };
    ASSERT_NO_FATAL_FAILURE(
        writeFile(PanelFirmware::kFileName, intelHex(QByteArray(8192, char(0x5A)))));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        makeProgrammer();
        // When the box opened: inside a tick or not, and after how many of the links' signals.
        // A box that opens inside a link's signal comes before this test's slot, which runs
        // after the programmer's own, has seen that signal.
        int linkSignals = 0;
        auto seen = [&] { ++linkSignals; };
        QObject::connect(&p->TCPSocket1, &TcpLink::disconnected, p.get(), seen);
        QObject::connect(&p->TCPSocket1, &TcpLink::failed, p.get(), seen);
        QObject::connect(&p->Serial1, &SerialLink::failed, p.get(), seen);
        QList<std::pair<bool, int>> when;
        prompts.onMessage = [&](const QString&) { when << std::pair{inTick, linkSignals}; };

        FakeWallPanel panel;
        FakeBootLoader loader;
        if (r.cause == lost || r.cause == silentPanel) {
            if (r.cause == lost) panel.dropAfterBlocks = 5;
            if (r.cause == silentPanel) panel.ackLimit = 3;
            ASSERT_TRUE(panel.listen());
            p->PushButton1_Action(octets(panel));
            ASSERT_TRUE(p->programming());
            if (r.cause == silentPanel) {
                ASSERT_TRUE(ticksUntil([&] { return panel.blocks().size() == 3; }));
                tick();
                clock.advance(p->ackLimitTicks + 1);
                tick();
            }
            ASSERT_TRUE(ticksUntil([&] { return !p->programming(); }));
        } else {
            if (r.cause != upgraded) loader.requestLimit = 3;
            ports.setPorts({loader.open()});
            prompts.answers = {true};
            p->PushButton2_Action(0);
            ASSERT_TRUE(p->upgrading());
            loader.powerOn();
            ASSERT_TRUE(ticksUntil([&] { return loader.blockCount() >= 3; }));
            // The button's own "Please power cycle the Zplate ..." is not a transfer's end.
            prompts.messages.clear();
            when.clear();
            if (r.cause == silentLoader) {
                tick();
                clock.advance(p->loaderLimitTicks + 1);
                tick();
            } else if (r.cause == pulled) {
                loader.hangUp();
            }
            ASSERT_TRUE(ticksUntil([&] { return !p->upgrading(); }));
        }
        ASSERT_TRUE(spinUntil([&] { return !prompts.messages.isEmpty(); }, 2000));
        spinUntil([] { return false; }, 20);
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('|').toStdString();
        EXPECT_TRUE(prompts.messages[0].startsWith(r.message)) << prompts.messages[0].toStdString();
        ASSERT_EQ(when.size(), 1);
        EXPECT_FALSE(when[0].first) << "the box opened inside the tick";
        EXPECT_EQ(when[0].second, linkSignals) << "the box opened inside the link's signal";
        EXPECT_FALSE(m.sequenceRunning());
        prompts.onMessage = nullptr;
        prompts.messages.clear();
    }
}
