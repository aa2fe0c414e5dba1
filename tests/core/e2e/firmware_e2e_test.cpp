// Firmware upload to the fake's boot loader over a pseudo-terminal.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>

#include "comm/firmware.h"
#include "engine_fixture.h"
#include "security/logon.h"

namespace qv::test {
namespace {

QByteArray makeImage(qsizetype size, const QByteArray& address) {
    QByteArray image(size, '\0');
    quint32 x = 7;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        image[i] = char(x >> 24);
    }
    if (size >= FirmwareUpload::kImageSize)
        image.replace(FirmwareUpload::kImageSize - 2, 2, address);
    return image;
}

class FirmwareTest : public EngineTest {
  protected:
    QString writeImage(const QByteArray& bytes) {
        const QString path = dir.filePath("proc.img");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    void choose(const QString& path) {
        prompts.answers = {true, true};
        prompts.files = {path};
    }

    // Ticks until the upload ends or `limit` ticks have run, giving the boot loader time to
    // ask for the next block after each one.
    void runUpload(FakeProcessor& f, int limit = 400) {
        for (int i = 0; i < limit && m->mode == modefirmware; ++i) {
            const int asked = f.bootRequests;
            m->Timer1_Action();
            spinUntil([&] { return f.bootRequests > asked; }, 100);
            settle(2);
        }
    }

    QStringList statusTexts() const {
        QStringList out;
        for (const QString& c : views.calls)
            if (c.startsWith("text window1Status ")) out << c.mid(19);
        return out;
    }
};

TEST_F(FirmwareTest, AWholeImageArrivesByteForByteWithItsProgress) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    const QByteArray image = makeImage(FirmwareUpload::kImageSize, "1F");
    choose(writeImage(image));
    const int strayBefore = static_cast<int>(f.strayBytes.size());

    m->firmware()._UpgradeFirmware_Action();
    settle();
    ASSERT_EQ(m->mode, modefirmware);
    ASSERT_EQ(f.framesWith("%RS0").size(), 1);
    EXPECT_EQ(f.strayBytes.mid(strayBefore), QByteArray(1, '\0'));  // the zero byte first

    m->Timer1_Action();  // the pause
    settle();
    EXPECT_TRUE(f.bootStart.isEmpty());
    m->Timer1_Action();  // the start packet
    spinUntil([&] { return f.bootStart.size() == 3; }, 1000);
    EXPECT_EQ(f.bootStart, QByteArray("\x02\x1F\x03", 3));
    runUpload(f, 5);  // blocks 1 to 5

    // An edit made now goes nowhere and says so; it does not end the upload.
    m->writerqst("LVL0", 0, 0, 0, 0, 100);
    EXPECT_TRUE(m->rqststr.isEmpty());
    EXPECT_EQ(m->mode, modefirmware);
    EXPECT_EQ(statusTexts().last(), Main::sequenceBusyText(Sequence::firmwareUpload));
    // Synchronize and a second upload are refused, and say why.
    const int framesBefore = static_cast<int>(f.frames.size());
    m->_ToolsSYNCHRONIZE_Action();
    m->firmware()._UpgradeFirmware_Action();
    EXPECT_EQ(statusTexts().last(), Main::sequenceBusyText(Sequence::firmwareUpload));
    EXPECT_EQ(m->mode, modefirmware);
    EXPECT_EQ(f.frames.size(), framesBefore);

    runUpload(f);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_EQ(f.bootBlocks(), 128);
    EXPECT_TRUE(f.bootImage == image.left(128 * 2050));
    EXPECT_EQ(m->firmware().blockptr, 128);
    EXPECT_FALSE(m->firmware().stream);
    EXPECT_FALSE(m->sequenceRunning());

    // The progress shows until the refusals; their text then stands until the upload ends.
    const QStringList texts = statusTexts();
    EXPECT_TRUE(texts.contains("Starting to upgrade firmware"));
    EXPECT_TRUE(texts.contains("Upgrading 0%"));  // block 1
    EXPECT_TRUE(texts.contains("Upgrading 1%"));  // block 2
    EXPECT_TRUE(texts.contains("Upgrading 3%"));  // block 5
    EXPECT_FALSE(texts.contains("Upgrading 50%"));
    EXPECT_EQ(texts.at(texts.size() - 2), "Upgrading 100%");  // asked for last before the end
    EXPECT_EQ(texts.last(), "Please turn device off then on for normal operation");
    settle();  // the message shows once the tick has returned
    EXPECT_EQ(prompts.messages.last(),
              "Upgrading finished\nPlease turn device off then on for normal operation");
}

TEST_F(FirmwareTest, ADeviceThatStopsAskingEndsTheUploadAfterTheLimit) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    f.bootAckLimit = 5;
    choose(writeImage(makeImage(FirmwareUpload::kImageSize, "a0")));  // lower-case hex is fine
    m->firmware()._UpgradeFirmware_Action();
    runUpload(f, 12);
    ASSERT_EQ(m->mode, modefirmware);
    EXPECT_EQ(f.bootStart, QByteArray("\x02\xA0\x03", 3));
    EXPECT_EQ(f.bootBlocks(), 5);

    clock.advance(m->firmware().requestLimitTicks + 1);
    m->Timer1_Action();
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->firmware().stream);
    EXPECT_FALSE(m->sequenceRunning());
    EXPECT_FALSE(prompts.messages.last().contains("stopped answering"));  // not inside the tick
    settle();
    EXPECT_TRUE(prompts.messages.last().contains("stopped answering"));

    // The link is the program's again: edits are queued and sent.
    m->writerqst("LVL0", 0, 0, 0, 0, 100);
    EXPECT_FALSE(m->rqststr.isEmpty());
}

// The serial line hangs up part-way: the upload ends within a tick and says the connection
// was lost (not after the answer limit, as a silent device); Synchronize then reads the
// device again.
TEST_F(FirmwareTest, ALostLinkEndsTheUploadAtOnceAndSynchronizeReadsTheDeviceAgain) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    choose(writeImage(makeImage(FirmwareUpload::kImageSize, "1F")));
    m->firmware()._UpgradeFirmware_Action();
    for (int i = 0; i < 200 && f.bootBlocks() < 11; ++i) {
        const int asked = f.bootRequests;
        m->Timer1_Action();
        spinUntil([&] { return f.bootRequests > asked; }, 100);
        settle(2);
    }
    ASSERT_EQ(f.bootBlocks(), 11);
    ASSERT_EQ(m->mode, modefirmware);
    prompts.messages.clear();

    f.stop();
    tick();
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->firmware().stream);
    EXPECT_FALSE(m->sequenceRunning());
    EXPECT_EQ(statusTexts().last(),
              "Firmware upgrade stopped: the connection to the device was lost");
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1:  - [Not Connected]");
    settle();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().contains("connection to the device was lost"));
    EXPECT_TRUE(prompts.messages.first().contains(" of 128 blocks sent"));

    // The processor is back on its line (out of its boot loader).
    f.bootMode = false;
    ports.setPorts({f.openPty()});
    const int reads = f.readRequests();
    EXPECT_TRUE(m->_ToolsSYNCHRONIZE_Action());
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(f.readRequests(), reads + 1);
    EXPECT_EQ(m->cur().connected, 1);
    EXPECT_EQ(m->deviceListRows().value(0), "Device 1: DEV1 - [Connected]");
}

// The boot loader's line hangs up, as a pulled cable or a loader that closes its port: the
// upload is told as a lost link at once (within a second of the program's clock and of real
// time), with the blocks the processor confirmed, wherever in the upload the line goes.
struct HangUp {
    const char* what;
    qsizetype atByte;  // the line goes once the loader holds this many block bytes ...
    int atRequest;     // ... or once it has asked for this block (counted from 1)
    const char* blocks;
};

void PrintTo(const HangUp& h, std::ostream* os) { *os << h.what; }

class FirmwareLineLost : public FirmwareTest, public ::testing::WithParamInterface<HangUp> {};

TEST_P(FirmwareLineLost, IsToldAtOnceWithTheConfirmedBlocks) {
    const HangUp& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    f.bootHangUpAt = c.atByte;
    QElapsedTimer real;
    qint64 hungUpAt = -1;  // the program's clock, in ticks
    QObject::connect(&f, &FakeProcessor::hungUp, [&] {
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
    choose(writeImage(makeImage(FirmwareUpload::kImageSize, "1F")));
    m->firmware()._UpgradeFirmware_Action();
    ASSERT_EQ(m->mode, modefirmware);
    prompts.messages.clear();

    // The program's timer: a tick every 350 ms of its clock, the links' events between.
    for (int i = 0; i < 400 && prompts.messages.isEmpty(); ++i) {
        if (hungUpAt < 0 && f.bootRequests == c.atRequest) {
            // The request waits for the next tick when the line goes; the line's own event
            // tells it, before that tick.
            ASSERT_TRUE(spinUntil([&] { return m->inbuf.contains('\x02'); }, 1000));
            f.stop();
            spinUntil([&] { return !prompts.messages.isEmpty(); }, 1000);
            continue;
        }
        const int asked = f.bootRequests;
        clock.advance(21);
        m->Timer1_Action();
        spinUntil([&] { return f.bootRequests > asked || !prompts.messages.isEmpty(); }, 50);
    }
    ASSERT_GE(hungUpAt, 0) << "the line never hung up";
    ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('|').toStdString();
    EXPECT_EQ(prompts.messages[0].toStdString(),
              QStringLiteral("WARNING\nThe connection to the device was lost during the firmware "
                             "upgrade (%1). The upgrade was stopped.")
                  .arg(c.blocks)
                  .toStdString());
    EXPECT_LE(toldAfterTicks, 60);
    EXPECT_LT(toldAfterMs, 1000);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->firmware().stream);
    EXPECT_FALSE(m->sequenceRunning());
    EXPECT_FALSE(m->Serial1.isOpen());
    EXPECT_EQ(m->cur().connected, 0);
    EXPECT_EQ(statusTexts().last().toStdString(),
              "Firmware upgrade stopped: the connection to the device was lost");
    EXPECT_EQ(m->deviceListRows().value(0).toStdString(), "Device 1:  - [Not Connected]");
}

INSTANTIATE_TEST_SUITE_P(
    WhereTheLineGoes, FirmwareLineLost,
    ::testing::Values(HangUp{"in the middle of block 13", 12 * 2050 + 1000, -1,
                             "12 of 128 blocks sent; block 13 may have been sent only in part"},
                      HangUp{"after the first byte of block 13", 12 * 2050 + 1, -1,
                             "12 of 128 blocks sent; block 13 may have been sent only in part"},
                      HangUp{"right after block 6, before asking for block 7", 6 * 2050, -1,
                             "5 of 128 blocks sent; block 6 may have been sent only in part"},
                      HangUp{"after asking for block 7", -1, 7, "6 of 128 blocks sent"}));

// A log-on (or any edit or command) during the upload is refused: the boot loader gets the
// image's 128 blocks and nothing else, and the mode stays the upload's.
TEST_F(FirmwareTest, ALogOnDuringTheUploadIsRefusedAndTheImageArrivesWhole) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    const QByteArray image = makeImage(FirmwareUpload::kImageSize, "1F");
    choose(writeImage(image));
    m->firmware()._UpgradeFirmware_Action();
    for (int i = 0; i < 400 && f.bootBlocks() < 10; ++i) runUpload(f, 1);
    ASSERT_EQ(f.bootBlocks(), 10);

    EXPECT_TRUE(LogOn(*m).evaluate_enter(QString()).isRefused());
    m->writevalue("MUT0", 0, 0, 0, 0, 1);
    m->cleargeq(0);
    EXPECT_EQ(m->mode, modefirmware);
    EXPECT_EQ(statusTexts().last(), Main::sequenceBusyText(Sequence::firmwareUpload));

    runUpload(f);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_EQ(f.bootImage.size(), 128 * FirmwareUpload::kBlockBytes);
    EXPECT_TRUE(f.bootImage == image.left(128 * FirmwareUpload::kBlockBytes));
    EXPECT_FALSE(m->sequenceRunning());
}

TEST_F(FirmwareTest, AnUploadWhoseModeSomethingElseEndedIsStoppedAndLetsGo) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    choose(writeImage(makeImage(FirmwareUpload::kImageSize, "1F")));
    m->firmware()._UpgradeFirmware_Action();
    runUpload(f, 3);
    ASSERT_EQ(m->mode, modefirmware);
    m->mode = modeidle;  // as a log-on that sets the mode back would
    m->Timer1_Action();
    EXPECT_FALSE(m->firmware().stream);
    EXPECT_FALSE(m->sequenceRunning());
    EXPECT_EQ(statusTexts().last(), "Firmware upgrade stopped");
}

TEST_F(FirmwareTest, BadImagesAndLinksAreRefusedBeforeAnythingIsSent) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));
    FakeProcessor& f = *fakes[0];
    const int strayBefore = static_cast<int>(f.strayBytes.size());
    struct Case {
        const char* what;
        QByteArray image;
        const char* message;
    } cases[] = {
        {"short", makeImage(300000, ""), "too short (300000 bytes, 524288 expected)"},
        {"one byte short", makeImage(FirmwareUpload::kImageSize - 1, "1"), "too short"},
        {"one byte long", makeImage(FirmwareUpload::kImageSize, "1F") + "\n", "too long"},
        {"no address", makeImage(FirmwareUpload::kImageSize, "G1"), "no valid device address"},
    };
    for (const Case& c : cases) {
        choose(writeImage(c.image));
        m->firmware()._UpgradeFirmware_Action();
        settle();
        EXPECT_TRUE(prompts.messages.last().contains(c.message)) << c.what;
        EXPECT_TRUE(prompts.messages.last().endsWith("Nothing was sent.")) << c.what;
        EXPECT_NE(m->mode, modefirmware) << c.what;
    }

    // A file of a gigabyte (sparse: it takes no disk) is refused by its size, unread.
    {
        const QString path = writeImage(makeImage(FirmwareUpload::kImageSize, "1F"));
        ASSERT_TRUE(QFile::resize(path, qint64(1) << 30));
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        choose(path);
        m->firmware()._UpgradeFirmware_Action();
        settle();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_EQ(prompts.messages.last(),
                  "WARNING\nThe firmware file is too long (1073741824 bytes, 524288 expected). "
                  "Nothing was sent.");
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // KiB: far below the file
        QFile::remove(path);
    }
    EXPECT_TRUE(f.framesWith("%RS0").isEmpty());
    EXPECT_EQ(f.strayBytes.size(), strayBefore);  // not even the zero byte

    choose(dir.filePath("missing.img"));
    m->firmware()._UpgradeFirmware_Action();
    EXPECT_TRUE(prompts.messages.last().contains("cannot be read"));
    EXPECT_TRUE(f.framesWith("%RS0").isEmpty());

    // A "No" or a cancelled dialog sends nothing either.
    prompts.answers = {true, false};
    m->firmware()._UpgradeFirmware_Action();
    prompts.answers = {true, true};
    prompts.files.clear();
    m->firmware()._UpgradeFirmware_Action();
    settle();
    EXPECT_TRUE(f.framesWith("%RS0").isEmpty());
    EXPECT_FALSE(m->sequenceRunning());
}

TEST_F(FirmwareTest, OnlyAConnectedSerialDeviceIsUpgraded) {
    m->param_init();
    m->prompts();
    m->firmware()._UpgradeFirmware_Action();
    EXPECT_EQ(prompts.messages.last(), "WARNING\nDevice is not connected");
    m->cur().connected = 1;
    m->comtyp = 1;
    m->online[0] = 1;
    m->firmware()._UpgradeFirmware_Action();
    EXPECT_EQ(prompts.messages.last(), "WARNING\nUse RS232/USB connection to upgrade firmware.");
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST(FirmwareAddress, HexDigits) {
    const std::pair<const char*, Int32> cases[] = {
        {"1F", 31}, {"A0", 160}, {"1G", 16}, {"G1", 1}, {"ff", 255}, {"", 0}, {"7", 112},
    };
    for (auto [text, value] : cases) EXPECT_EQ(FirmwareUpload::h2b(text), value) << text;
}

}  // namespace
}  // namespace qv::test
