// One step of the user's at a time, for the whole program: a step made in any window while
// another step's sends wait is refused, a frame goes out only on a link to the processor it
// is for, closing the main window inside a wait quits once the step has reached every
// processor, and a refused step says why on the status line until the user's next step or
// the end of the sequence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "faders/gainwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presettransfer.h"
#include "shell_fixture.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "threedevices_fixture.h"
#include "units/display.h"

using namespace qv;
using namespace qv::test;

// Link group A joins input 1 of devices 1 and 3 for gain, link group B input 1 of device 1
// and input 5 of device 2 for mute. "+" on input 1 in the gain window passes the gain on to
// device 3, whose connect is held back; inside that wait, Mute on input 1 in the overview is
// refused (its send to device 2 would take the shared second socket), and the gain reaches
// device 3 and no other processor. Later steps reach their own groups.
TEST_F(ThreeDevices, AStepInsideAnotherStepsConnectIsRefusedAndNoFrameReachesTheWrongProcessor) {
    Main& m = main();
    lnkstrct& a = m.lnk[0];
    a.enable = 1;
    a.devices = 1;
    a.io = 0;
    a.modgain = 1;
    a.dev[0] = 1;
    a.dev[1] = 3;
    lnkstrct& b = m.lnk[1];
    b.enable = 1;
    b.io = 0;
    b.modmute = 1;
    b.dev[0] = 1;
    b.chan[0] = 1;
    b.dev[1] = 2;
    b.chan[1] = 5;
    m.ioselect = 0;
    auto* o = window<OverviewWindow>(Win::window1);
    auto* g = window<GainWindow>(Win::Window3);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(gains(), (QList<int>{160, 160, 160}));
    const qsizetype framesToDevice2 = fakes[1].frames.size();

    bool clicked = false;
    QString status;
    bool shownMuted = true;
    whileConnectingTo(2, [&] {
        clicked = true;
        QTest::mouseClick(o->mutin[0], Qt::LeftButton);
        status = o->StaticText1->text();
        shownMuted = !o->mutin[0]->icon().isNull();
        saveShot(o, "one_step_refused_mute.png");
    });
    QTest::mouseClick(g->add1[0], Qt::LeftButton);
    clock.onYield = nullptr;
    ASSERT_TRUE(clicked) << "device 3's connect did not wait";
    EXPECT_EQ(status, Main::stepBusyText());
    EXPECT_FALSE(shownMuted);
    EXPECT_FALSE(m.dev[0].mute[0]);
    EXPECT_FALSE(m.dev[1].mute[4]);
    tick();  // device 1's own frame
    EXPECT_EQ(gains(), (QList<int>{161, 160, 161}));
    EXPECT_EQ(fakes[1].frames.size(), framesToDevice2) << "device 2 got a frame";
    EXPECT_EQ(o->StaticText1->text(), Main::stepBusyText()) << "a refresh overwrote the refusal";

    // An ordinary step: still device 3, and the refusal's text goes.
    QTest::mouseClick(g->add1[0], Qt::LeftButton);
    tick();
    EXPECT_EQ(gains(), (QList<int>{162, 160, 162}));
    EXPECT_EQ(o->StaticText1->text(), m.dev[0].msgbar.get());

    // Now the mute is taken: it reaches device 2's input 5, and the gain after it device 3.
    QTest::mouseClick(o->mutin[0], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fakes[0].record.mute[0] && fakes[1].record.mute[4]; }));
    QTest::mouseClick(g->add1[0], Qt::LeftButton);
    tick();
    EXPECT_EQ(gains(), (QList<int>{163, 160, 163}));
    EXPECT_FALSE(fakes[1].record.mute[0]);
    EXPECT_FALSE(fakes[2].record.mute[0]);

    // Device 2 got frames for itself only; the records equal the processors.
    ASSERT_GT(fakes[1].frames.size(), framesToDevice2);
    for (const Frame& f : fakes[1].frames)
        for (const Record& r : f.records) EXPECT_EQ(r.dev, 1) << r.code.constData();
    EXPECT_EQ(recordGains(), gains());
    for (int k = 0; k < 3; ++k)
        for (int c : {0, 4}) EXPECT_EQ(m.dev[k].mute[c], fakes[k].record.mute[c]) << k << " " << c;
    saveShot(g, "one_step_gain_after.png");
}

// The main window closed while a gain step's linked sends wait: the program quits once they
// are over, so every member of the group has the step, and the settings are written once.
TEST_F(ThreeDevices, QuittingInsideALinkedSendQuitsOnceEveryMemberHasTheStep) {
    Main& m = main();
    // Inputs 1 to 3 of device 1, input 1 of devices 2 and 3.
    lnkstrct& a = m.lnk[0];
    a.enable = 1;
    a.io = 0;
    a.modgain = 1;
    const int members[5][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1}};
    for (int j = 0; j < 5; ++j) {
        a.dev[j] = members[j][0];
        a.chan[j] = members[j][1];
    }
    m.ioselect = 0;
    auto* g = window<GainWindow>(Win::Window3);
    ASSERT_NE(g, nullptr);
    const Int32 target = m.dev[0].gain[0] + 1;
    int settingsWrites = 0;
    m.setWritableCheck([&](const QString&) {
        ++settingsWrites;
        return true;
    });

    // As in the program, only Main's close ends the event loop.
    qApp->setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([] { qApp->setQuitOnLastWindowClosed(true); });
    bool closed = false;
    whileConnectingTo(1, [&] {
        shell->program->backdrop().close();
        shell->program->backdrop().close();  // a second close changes nothing
        closed = true;
    });
    QTimer::singleShot(0, [&] { QTest::mouseClick(g->add1[0], Qt::LeftButton); });
    EXPECT_EQ(qApp->exec(), 0);
    clock.onYield = nullptr;
    ASSERT_TRUE(closed) << "the linked send did not wait";
    EXPECT_FALSE(shell->program->backdrop().isVisible());
    EXPECT_TRUE(spinUntil([&] {
        return fakes[0].record.gain[0] == target && fakes[0].record.gain[1] == target &&
               fakes[0].record.gain[2] == target && fakes[1].record.gain[0] == target &&
               fakes[2].record.gain[0] == target;
    })) << fakes[0].record.gain[0]
        << " " << fakes[0].record.gain[1] << " " << fakes[0].record.gain[2] << " "
        << fakes[1].record.gain[0] << " " << fakes[2].record.gain[0];
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_TRUE(QFile::exists(QDir(shell->dir.path()).filePath("quorvane.ini")));
}

namespace {

// One fake processor, over loopback TCP or a pseudo-terminal, with the overview and the gain
// window open. The pump runs quicker than a person's 350 ms.
class RefusalText : public ::testing::Test {
  protected:
    void start(bool serial) {
        fake.record = distinctRecord(5, "HALL");
        fake.record.numin = 8;
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.setSerialPorts(&ports);
        if (serial) {
            m.numdevices = 1;
            m.comtyp = 0;
            m.online[0] = 1;
            m.comprt[0] = 0;
            ports.setPorts({fake.openPty()});
        } else {
            ASSERT_TRUE(fake.listenTcp());
            configureOverTcp(m, fake);
        }
        m.Timer1.setInterval(5);
        ASSERT_TRUE(startConnected(*shell));
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        m.ioselect = 0;
        shell->windows().show(Win::Window3);
        gain = qobject_cast<GainWindow*>(shell->windows().existing(Win::Window3));
        ASSERT_NE(gain, nullptr);
        shell->prompts.messages.clear();
    }
    void TearDown() override { shell.reset(); }

    // A gain step and a mute click, both refused; then events run a while (ticks, replies,
    // the refreshes the refusal asks for). The status line says what runs throughout.
    void refusedSteps(Sequence running) {
        Main& m = shell->main();
        const Int32 gainBefore = m.dev[0].gain[2];
        const bool muteBefore = m.dev[0].mute[2];
        QTest::mouseClick(gain->add1[2], Qt::LeftButton);
        QTest::mouseClick(overview->mutin[2], Qt::LeftButton);
        EXPECT_EQ(overview->StaticText1->text(), Main::sequenceBusyText(running));
        spinUntil([] { return false; }, 30);
        EXPECT_TRUE(m.sequenceRunning()) << "the sequence ended too soon to show the text";
        EXPECT_EQ(overview->StaticText1->text(), Main::sequenceBusyText(running));
        EXPECT_EQ(m.dev[0].gain[2], gainBefore);
        EXPECT_EQ(m.dev[0].mute[2], muteBefore);
        EXPECT_EQ(gain->valgain[2]->text(), units::gainText(gainBefore));
        EXPECT_EQ(overview->mutin[2]->icon().isNull(), !muteBefore);
    }

    FakeProcessor fake;
    FixedSerialPorts ports{{}};
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
    GainWindow* gain = nullptr;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(RefusalText, StaysOnTheStatusLineThroughAFirmwareUpload) {
    start(true);
    Main& m = shell->main();
    QByteArray image(Main::kFirmwareImageSize, '\x5A');
    image.replace(image.size() - 2, 2, "1F");
    const QString path = QDir(folder.path()).filePath("proc.img");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(image), image.size());
    }
    shell->prompts.answers = {true, true};
    shell->prompts.files = {path};
    shell->program->menuBar().entry("UpgradeFirmware")->trigger();
    ASSERT_TRUE(m.sequenceRunning());
    refusedSteps(Sequence::firmwareUpload);
    saveShot(overview, "one_step_refused_during_upload.png");
    ASSERT_TRUE(spinUntil([&] { return !m.sequenceRunning(); }, 20000))
        << fake.bootBlocks() << " blocks, mode " << m.mode;
    EXPECT_EQ(fake.bootBlocks(), 128);
    EXPECT_EQ(overview->StaticText1->text(), "Please turn device off then on for normal operation");
}

TEST_F(RefusalText, StaysOnTheStatusLineThroughAPresetDownload) {
    start(false);
    Main& m = shell->main();
    device other = fake.record;
    copyPresetData(distinctRecord(91, QString()), other);
    sendPresetFile(*shell, overview, writePresetFile(folder.path(), other));
    ASSERT_TRUE(m.presets().running());
    refusedSteps(Sequence::presetTransfer);
    saveShot(overview, "one_step_refused_during_download.png");
    ASSERT_TRUE(spinUntil([&] { return !m.presets().running(); }));
    EXPECT_EQ(overview->StaticText1->text(), "Downsync OK");
    EXPECT_EQ(fake.record.gain[2], other.gain[2]);
}
