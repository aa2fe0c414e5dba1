// One step of the user's at a time, for the whole program: a step made in any window while
// another step's sends wait is refused, a frame goes out only on a link to the processor it
// is for, closing the main window inside a wait quits once the step has reached every
// processor, and a refused step says why on the status line (or by the pointer) for three
// seconds, or until the user's next step or the end of the sequence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "comm/firmware.h"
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

namespace {

constexpr qint64 kRefusalTicks = 180;  // the three seconds a refusal's text stands

}  // namespace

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

// Inputs 1 to 8 of device 1 are one gain group, and device 1 answers nothing: "+" on input 1
// passes the step on to inputs 2 to 8, each send waiting its full second for an answer. Two
// clicks inside that wait are refused. The text stands for three seconds from the later one
// (it starts them again), through the sends that follow and whatever the pump's ticks and the
// device's silence ask the line to show; then the line shows that. With the overview closed
// the same is said by the pointer, and goes as the text would.
TEST_F(ThreeDevices, ARefusalsTextStandsThreeSecondsThroughALinkedSendsWait) {
    Main& m = main();
    lnkstrct& a = m.lnk[0];
    a.enable = 1;
    a.io = 0;
    a.modgain = 1;
    for (int j = 0; j < 8; ++j) {
        a.dev[j] = 1;
        a.chan[j] = j + 1;
    }
    m.ioselect = 0;
    auto* g = window<GainWindow>(Win::Window3);
    ASSERT_NE(g, nullptr);
    for (const bool overviewShown : {true, false}) {
        SCOPED_TRACE(overviewShown ? "overview shown" : "overview closed");
        auto* o = window<OverviewWindow>(Win::window1);
        ASSERT_NE(o, nullptr);
        if (!overviewShown) o->close();
        settle();
        const auto shown = [&] {
            if (overviewShown) return o->StaticText1->text();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("RefusalNote") && w->isVisible())
                    return static_cast<QLabel*>(w)->text();
            return QString();
        };
        struct Sample {
            qint64 at;
            QString shown, status;
        };
        QList<Sample> samples;
        qint64 first = -1, second = -1, ticked = clock.now;
        const Int32 gain = m.dev[0].gain[0];
        fakes[0].behaviour = FakeProcessor::Behaviour::Silent;
        clock.onYield = [&] {
            if (clock.now - ticked >= 21) {  // the pump's timer runs inside the wait
                ticked = clock.now;
                m.Timer1_Action();
            }
            if (first < 0) {
                first = clock.now;
                QTest::mouseClick(g->mute[2], Qt::LeftButton);
            } else if (second < 0 && clock.now - first >= 60) {
                second = clock.now;
                QTest::mouseClick(g->mute[3], Qt::LeftButton);
                if (!overviewShown) saveShot(g, "one_step_refused_no_overview.png");
            }
            samples.append({clock.now, shown(), m.dev[0].msgbar.get()});
        };
        QTest::mouseClick(g->add1[0], Qt::LeftButton);
        clock.onYield = nullptr;
        ASSERT_GE(second, 0) << "the linked sends did not wait";
        ASSERT_GE(samples.last().at, second + kRefusalTicks + 21) << "the wait was short";
        bool restored = false;
        for (const Sample& x : samples) {
            if (x.at < second + kRefusalTicks) {
                EXPECT_EQ(x.shown, Main::stepBusyText()) << (x.at - second) << " ticks";
            } else if (x.at >= second + kRefusalTicks + 21) {
                EXPECT_EQ(x.shown, overviewShown ? x.status : QString()) << (x.at - second);
                restored = true;
            }
        }
        EXPECT_TRUE(restored);
        EXPECT_FALSE(m.dev[0].mute[2]);
        EXPECT_FALSE(m.dev[0].mute[3]);
        for (int c = 0; c < 8; ++c) EXPECT_EQ(m.dev[0].gain[c], gain + 1) << c;
        fakes[0].behaviour = FakeProcessor::Behaviour::Normal;
        tick();
    }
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
    m.configFiles().setWritableCheck([&](const QString&) {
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
        m.setClock(&clock);  // the refusal's time goes by only when the test says so
        if (serial) {
            configureOverSerial(m, fake, ports);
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
    void refusedSteps(const QString& says) {
        Main& m = shell->main();
        const Int32 gainBefore = m.dev[0].gain[2];
        const bool muteBefore = m.dev[0].mute[2];
        QTest::mouseClick(gain->add1[2], Qt::LeftButton);
        QTest::mouseClick(overview->mutin[2], Qt::LeftButton);
        EXPECT_EQ(overview->StaticText1->text(), says);
        spinUntil([] { return false; }, 30);
        EXPECT_TRUE(m.sequenceRunning()) << "the sequence ended too soon to show the text";
        EXPECT_EQ(overview->StaticText1->text(), says);
        EXPECT_EQ(m.dev[0].gain[2], gainBefore);
        EXPECT_EQ(m.dev[0].mute[2], muteBefore);
        EXPECT_EQ(gain->valgain[2]->text(), units::gainText(gainBefore));
        EXPECT_EQ(overview->mutin[2]->icon().isNull(), !muteBefore);
    }

    FakeProcessor fake;
    FixedSerialPorts ports{{}};
    ManualClock clock;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
    GainWindow* gain = nullptr;
    QTemporaryDir folder;
};

}  // namespace

// The upload writes its progress for every block; a refusal's text stands in its place for
// three seconds and no longer, then the progress shows again. A later stray click starts the
// three seconds again.
TEST_F(RefusalText, StandsThreeSecondsThroughAFirmwareUploadThenItsProgressShowsAgain) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    Main& m = shell->main();
    QByteArray image(FirmwareUpload::kImageSize, '\x5A');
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
    const QRegularExpression progress(QStringLiteral("^Upgrading \\d+%$"));
    const QString busy = Main::sequenceBusyText(Sequence::firmwareUpload);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        refusedSteps(busy);
        if (click == 0) saveShot(overview, "one_step_refused_during_upload.png");
        // Blocks go on behind the text until the three seconds are over ...
        const int blocks = fake.bootBlocks();
        ASSERT_TRUE(spinUntil([&] { return fake.bootBlocks() >= blocks + 2; }, 20000));
        clock.advance(kRefusalTicks - 1);
        ASSERT_TRUE(spinUntil([&] { return fake.bootBlocks() >= blocks + 4; }, 20000));
        EXPECT_EQ(overview->StaticText1->text(), busy);
        // ... and then the next one shows its progress.
        clock.advance(1);
        EXPECT_TRUE(spinUntil([&] { return progress.match(overview->StaticText1->text()).hasMatch(); }))
            << overview->StaticText1->text().toStdString();
        EXPECT_TRUE(m.sequenceRunning());
        if (click == 0) saveShot(overview, "one_step_upload_progress_after_refusal.png");
    }
    ASSERT_TRUE(spinUntil([&] { return !m.sequenceRunning(); }, 20000))
        << fake.bootBlocks() << " blocks, mode " << m.mode;
    EXPECT_EQ(fake.bootBlocks(), 128);
    EXPECT_EQ(overview->StaticText1->text(), "Please turn device off then on for normal operation");
}

TEST_F(RefusalText, StaysOnTheStatusLineThroughAPresetDownload) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    Main& m = shell->main();
    device other = fake.record;
    copyPresetData(distinctRecord(91, QString()), other);
    ASSERT_NO_FATAL_FAILURE(
        sendPresetFile(*shell, overview, writePresetFile(folder.path(), other)));
    ASSERT_TRUE(m.presets().running());
    refusedSteps("Downsync in progress: please wait");
    saveShot(overview, "one_step_refused_during_download.png");
    ASSERT_TRUE(spinUntil([&] { return !m.presets().running(); }));
    EXPECT_EQ(overview->StaticText1->text(), "Downsync OK");
    EXPECT_EQ(fake.record.gain[2], other.gain[2]);
}
