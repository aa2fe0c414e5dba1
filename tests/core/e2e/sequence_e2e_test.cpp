// The engine's sequences against fake processors: one at a time whatever the user does
// inside a wait, the link kept until the next Synchronize, and the settings file read as the
// engine uses it.
#include <QFile>

#include "config/connectionsetup.h"
#include "engine_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

QString status(const RecordingViews& v) { return v.texts.value(int(Text::window1Status)); }

TEST(SequenceGuard, OneSequenceAtATime) {
    RecordingViews views;
    Main m;
    m.Timer1.stop();
    m.setViews(&views);
    EXPECT_FALSE(m.sequenceRunning());
    EXPECT_FALSE(m.refuseWhileSequence());
    {
        Main::SequenceScope transfer(m, Sequence::presetTransfer);
        ASSERT_TRUE(transfer);
        EXPECT_EQ(m.sequence(), Sequence::presetTransfer);
        // Another is refused and told in the status line; a quiet one is only dropped.
        EXPECT_FALSE(Main::SequenceScope(m, Sequence::connect));
        EXPECT_EQ(status(views), "Preset transfer in progress: please wait");
        views.texts.clear();
        EXPECT_FALSE(Main::SequenceScope(m, Sequence::switchDevice, /*quiet=*/true));
        EXPECT_TRUE(views.texts.isEmpty());
        m.endSequence(Sequence::connect);  // not the one running: nothing changes
        EXPECT_EQ(m.sequence(), Sequence::presetTransfer);
        EXPECT_TRUE(m.refuseWhileSequence());
    }
    EXPECT_FALSE(m.sequenceRunning());

    // keep() hands the guard on past the scope; endSequence lets it go.
    {
        Main::SequenceScope upload(m, Sequence::firmwareUpload);
        upload.keep();
    }
    EXPECT_EQ(m.sequence(), Sequence::firmwareUpload);
    m.endSequence(Sequence::firmwareUpload);
    EXPECT_FALSE(m.sequenceRunning());
}

class Sequences : public EngineTest {};

// A user who, while the second of three devices is still connecting, chooses Synchronize
// and Configure > Open: both are refused, and the first sequence reads every device.
TEST_F(Sequences, CommandsFiredInsideAConnectWaitAreRefused) {
    for (int k = 0; k < 3; ++k) addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    Main other;
    other.Timer1.stop();
    other.numdevices = 1;
    const QString config = dir.filePath("one.zcfg");
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(other.configFiles().savefile(f));
    }

    bool fired = false;
    QString refusal;
    clock.onYield = [&] {
        if (fired || m->curdev != 1 || !m->TCPSocket1.isConnecting()) return;
        fired = true;
        m->_ToolsSYNCHRONIZE_Action();
        prompts.files = {config};
        m->configFiles()._ConfigureOpen_Action();
        refusal = status(views);
    };
    openAnswering(true);
    ASSERT_TRUE(sequenceDone()) << m->deviceListRows().join(" | ").toStdString();
    clock.onYield = nullptr;

    ASSERT_TRUE(fired);
    EXPECT_EQ(refusal, Main::sequenceBusyText(Sequence::connect));
    EXPECT_TRUE(prompts.dialogs.isEmpty());  // refused before its dialog
    EXPECT_EQ(m->numdevices, 3);
    EXPECT_EQ(m->deviceListRows(),
              QStringList({"Device 1: DEV1 - [Connected]", "Device 2: DEV2 - [Connected]",
                           "Device 3: DEV3 - [Connected]"}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(comparable(m->dev[k]), comparable(fakes[k]->record));
        EXPECT_EQ(m->dev[k].connected, 1);
    }
    // No second sequence ran: no device was asked for its state more than the one sequence asks.
    EXPECT_EQ(fakes[0]->readRequests(), 1);
    EXPECT_EQ(fakes[1]->readRequests(), 2);
    EXPECT_EQ(fakes[2]->readRequests(), 2);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_FALSE(m->sequenceRunning());

    // Once it has ended, Synchronize runs again.
    EXPECT_TRUE(m->_ToolsSYNCHRONIZE_Action());
    ASSERT_TRUE(sequenceDone());
    EXPECT_EQ(fakes[0]->readRequests(), 2);
    EXPECT_FALSE(m->sequenceRunning());
}

// The connection set-up's OK changes the type to serial while a TCP device is connected:
// edits still reach it until Synchronize takes the new type.
TEST_F(Sequences, TheEngineKeepsItsLinkUntilSynchronize) {
    addFake(false);
    ASSERT_NO_FATAL_FAILURE(configure(false));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    ASSERT_EQ(m->linkType(), 1);

    ConnectionSetup setup(*m);
    ConnectionDetails serialPort = setup.details(0);
    ASSERT_EQ(setup.apply(0, 1, serialPort, 0), Applied::done());
    EXPECT_EQ(m->comtyp, 0);
    EXPECT_EQ(m->linkType(), 1);

    m->writerqst("LVL0", 2, 1, 0, 1, 123);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.gain[10] == 123; }));
    m->writevalue("MUT0", 2, 1, 0, 1, 1);
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.mute[10]; }));

    m->_ToolsSYNCHRONIZE_Action();
    sequenceDone();
    EXPECT_EQ(m->linkType(), 0);
    EXPECT_FALSE(m->TCPSocket1.isConnected());
}

// A settings file whose link type is neither 0 nor 1 is refused at start: the message names
// the line and the file is kept aside; the start goes on with the settings it had (here the
// serial set-up), and the device on the serial port is read.
class OddLinkType : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(OddLinkType, ConnectsOverSerialAndReadsTheDevice) {
    addFake(true);
    ASSERT_NO_FATAL_FAILURE(configure(true));
    m->configFiles().writeconfig();
    QFile file(m->configFiles().settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray type = "<Int_CommType>" + QByteArray::number(GetParam()) + "</Int_CommType>";
    text.replace("<Int_CommType>0</Int_CommType>", type);
    ASSERT_TRUE(text.contains(type));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    openAnswering(true);
    ASSERT_TRUE(sequenceDone()) << m->deviceListRows().join(" | ").toStdString();
    EXPECT_EQ(prompts.messages,
              QStringList{QString("%1 cannot be used:\nline 7 (Int_CommType) holds \"%2\", not "
                                  "a number from 0 to 1.\nThe default settings are used, and "
                                  "will be written to %1 when Quorvane quits. Your file is kept "
                                  "as %1.bak.")
                              .arg(m->configFiles().settingsPath())
                              .arg(GetParam())});
    QFile kept(m->configFiles().settingsPath() + ".bak");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), text);
    EXPECT_EQ(m->comtyp, 0);
    EXPECT_EQ(m->linkType(), 0);
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1: DEV1 - [Connected]"}));
    EXPECT_EQ(comparable(m->dev[0]), comparable(fakes[0]->record));
    EXPECT_TRUE(m->Serial1.isOpen());

    // Edits go out on the port the device was read on.
    m->writerqst("POL0", 1, 0, 0, 1, 1);
    tick();
    EXPECT_TRUE(spinUntil([&] { return fakes[0]->record.pol[1] == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Types, OddLinkType, ::testing::Values(2, -1),
                         [](const auto& info) { return info.param == 2 ? "Two" : "MinusOne"; });

}  // namespace
