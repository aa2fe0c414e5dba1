// One owner draws the windows. With device 1's overview, channel editor, gain window and live
// mixer open (and the presets window, which shows the device's preset names), one echo, the
// end of one whole read and one refused step each draw every open window that shows what
// changed exactly once within a frame; a change to another device draws none of them; and the
// last value of a stream of echoes shows within a frame of the stream's end. The draws are
// counted where the engine hands them to the real window registry.
#include <gtest/gtest.h>

#include <QTest>

#include "config/devicesettings.h"
#include "dialogs/devicesetupwindow.h"
#include "editor/channeleditorwindow.h"
#include "faders/gainwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "threedevices_fixture.h"
#include "ui_input.h"
#include "units/display.h"

using namespace qv;
using namespace qv::test;

namespace {

// The windows as the engine reaches them, counting each window's draws on the way.
class CountingViews final : public ForwardingViews {
  public:
    QHash<int, int> drawn;

    int count(Win w) const { return drawn.value(static_cast<int>(w)); }
    void refresh(Win w) override {
        ++drawn[static_cast<int>(w)];
        to->refresh(w);
    }
};

class RedrawOwner : public ThreeDevices {
  protected:
    void SetUp() override {
        ThreeDevices::SetUp();
        if (HasFatalFailure()) return;
        // The user opens device 1's overview, Out 1's editor and the gain window of the
        // outputs from it, the presets window, and the live mixer from the device list.
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        QTest::mouseClick(overview->Outchan[0], Qt::LeftButton);
        QTest::mouseClick(overview->gainout[0], Qt::LeftButton);
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(clickLiveButton(*shell));
        gains = qobject_cast<GainWindow*>(shell->windows().existing(Win::Window3));
        ASSERT_NE(gains, nullptr);
        for (Win w : kOpen) ASSERT_TRUE(shell->windows().isVisible(w)) << winName(w).toStdString();
        counting.to = &shell->windows();
        main().setViews(&counting);
        // What opening the windows marked is drawn, and then a frame passes quietly.
        ASSERT_NO_FATAL_FAILURE(quietFrame());
        ASSERT_NO_FATAL_FAILURE(quietFrame());
        counting.drawn.clear();
    }
    void TearDown() override {
        main().setViews(&shell->windows());
        ThreeDevices::TearDown();
    }

    // A frame passes with nothing arriving: what was marked is drawn.
    void quietFrame() {
        clock.advance(1);
        ASSERT_TRUE(takeIn(main()));
    }
    // Every window of `windows` was drawn `times` times, and no other window at all.
    void expectDrawn(const QList<Win>& windows, int times) {
        for (Win w : windows) EXPECT_EQ(counting.count(w), times) << winName(w).toStdString();
        int others = 0;
        for (auto it = counting.drawn.cbegin(); it != counting.drawn.cend(); ++it)
            if (!windows.contains(Win(it.key()))) others += it.value();
        EXPECT_EQ(others, 0);
    }
    // Device 1 sends `block` by itself, and the program takes it in.
    void sendRaw(const QByteArray& block) {
        const quint64 before = main().replyBlocks;
        fakes[0].sendRaw(block);
        ASSERT_TRUE(spinUntil([&] { return main().replyBlocks > before; }));
    }

    const QList<Win> kOpen = {Win::window1, Win::Window2, Win::Window3, Win::Livewin, Win::Window5};
    CountingViews counting;
    OverviewWindow* overview = nullptr;
    GainWindow* gains = nullptr;
};

// Another controller sets Out 1's gain: every open window that shows gains is drawn once, at
// once after a quiet frame, and not again; the presets window, which shows no gain, is not.
TEST_F(RedrawOwner, OneEchoDrawsEveryWindowThatShowsItOnce) {
    ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("LVL0", {valueRecord(1, 0, 0, 99)}, 0)));
    ASSERT_TRUE(takeIn(main()));
    EXPECT_EQ(main().cur().gain[8], 99);
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 1);
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 1);
    EXPECT_EQ(gains->valgain[0]->text(), units::gainText(99));
    EXPECT_EQ(overview->gainout[0]->text(), units::gainText(99));
}

// A recall made in the presets window (which closes it) reads the device again: at its end
// every open window is drawn once from the record, the device list with them.
TEST_F(RedrawOwner, TheEndOfAWholeReadDrawsEveryOpenWindowOnce) {
    device preset = fakes[0].record;
    preset.gain[8] = 41;
    preset.mute[8] = !preset.mute[8];
    fakes[0].stored[4] = preset;
    auto* presets = qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
    ASSERT_NE(presets, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(presets->ComboBox1, 4));
    QTest::mouseClick(presets->PushButton5, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !main().sequenceRunning() && main().mode == modeidle; }));
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    EXPECT_FALSE(presets->isVisible());
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin, Win::devlist}, 1);
    EXPECT_EQ(main().cur().gain[8], 41);
    EXPECT_EQ(gains->valgain[0]->text(), units::gainText(41));
    saveShot(gains, "redraw_owner_after_recall_gains.png");
}

// A mute clicked while a sequence holds the engine is refused: the record keeps the mute
// that stands, and the windows, which show it still, are not drawn again.
TEST_F(RedrawOwner, ARefusalThatLeavesTheRecordDrawsNothing) {
    const bool muted = main().cur().mute[0];
    ASSERT_TRUE(main().beginSequence(Sequence::switchDevice));
    QTest::mouseClick(overview->mutin[0], Qt::LeftButton);
    EXPECT_EQ(main().cur().mute[0], muted);
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    main().endSequence(Sequence::switchDevice);
    expectDrawn({}, 0);
    EXPECT_EQ(overview->mutin[0]->icon().isNull(), !muted);
}

// A gain window that counts how often it is drawn, by the redraw owner or by itself.
class CountedGainWindow : public GainWindow {
  public:
    using GainWindow::GainWindow;
    int drawn = 0;
    void screenupdate() override {
        ++drawn;
        GainWindow::screenupdate();
    }
};

// One "+" in the gain window only marks: the owner draws the gain window once, with every
// other window that shows gains, and the processor's echo, which leaves the record as the
// step left it, draws nothing.
TEST_F(RedrawOwner, AStepDrawsItsWindowOnceAndItsEchoDrawsNothing) {
    shell->windows().close(Win::Window3);
    CountedGainWindow* counted = nullptr;
    shell->windows().registerWindow(Win::Window3, [&] {
        return counted = new CountedGainWindow(main(), nullptr);
    });
    QTest::mouseClick(overview->gainout[0], Qt::LeftButton);
    ASSERT_NE(counted, nullptr);
    // The user brings it to the front (an activation draws it afresh).
    counted->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    counted->drawn = 0;
    counting.drawn.clear();

    const Int32 before = main().cur().gain[8];
    QTest::mouseClick(counted->add1[0], Qt::LeftButton);
    EXPECT_EQ(main().cur().gain[8], before + 1);
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    EXPECT_EQ(counted->drawn, 1);
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 1);
    EXPECT_EQ(counted->valgain[0]->text(), units::gainText(before + 1));

    // The request goes out; the processor echoes what the record holds already.
    const quint64 blocks = main().replyBlocks;
    tick();
    ASSERT_TRUE(spinUntil([&] { return main().replyBlocks > blocks; }));
    ASSERT_EQ(fakes[0].record.gain[8], before + 1);
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    EXPECT_EQ(counted->drawn, 1);
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 1);
}

// The overview's input gain block makes the inputs the side of the latest edit: the gain
// window, open on the outputs, is drawn by the owner once, on the inputs, with the editors
// that show the selection.
TEST_F(RedrawOwner, TheSideSwitchDrawsTheGainWindowThroughTheOwner) {
    ASSERT_EQ(main().ioselect, 1);
    QTest::mouseClick(overview->gainin[0], Qt::LeftButton);
    EXPECT_EQ(main().ioselect, 0);
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    EXPECT_EQ(counting.count(Win::Window3), 1);
    EXPECT_EQ(gains->windowTitle(), "Gain Dev1 In");
    EXPECT_EQ(gains->valgain[0]->text(), units::gainText(main().cur().gain[0]));
}

// The processor's report of its own settings draws what shows them: a preset's name the
// overview's title and the presets window, where the name field not typed in shows it.
TEST_F(RedrawOwner, AReportOfAPresetNameDrawsTheWindowsThatShowIt) {
    auto* presets = qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
    ASSERT_NE(presets, nullptr);
    const Int32 shown = main().cur().pstnum;
    ASSERT_NO_FATAL_FAILURE(choose(presets->ComboBox1, shown));
    QList<Record> name;
    for (int c = 0; c < 13; ++c)
        name << valueRecord(0, shown, c, c < 4 ? Main::asctonum(QString("ZZOW").mid(c, 1)) : 0);
    ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("%PN0", name, 0)));
    ASSERT_TRUE(takeIn(main()));
    expectDrawn({Win::window1, Win::Window5}, 1);
    EXPECT_TRUE(overview->windowTitle().contains("ZZOW")) << overview->windowTitle().toStdString();
    EXPECT_TRUE(presets->EditField1->text().startsWith("ZZOW"));
    EXPECT_TRUE(presets->ComboBox1->itemText(shown).contains("ZZOW"));
    saveShot(presets, "redraw_owner_preset_name_reported.png");
}

// A value copied to device 2 changes what device 2's windows would show: none of device 1's
// open windows is drawn.
TEST_F(RedrawOwner, AChangeToAnotherDeviceDrawsNoneOfTheCurrentOnes) {
    main().copywin().copydata("LVL0", 1, 0, 0, 0, 1, 55);
    ASSERT_TRUE(spinUntil([&] { return fakes[1].record.gain[0] == 55; }));
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    EXPECT_TRUE(counting.drawn.isEmpty());
}

// A stream of echoes: the first is drawn at once, the rest wait for their frame, and once the
// frame has passed with nothing more arriving the windows show the last value.
TEST_F(RedrawOwner, TheLastValueOfAStreamShowsWithinAFrame) {
    for (int k = 1; k <= 30; ++k) {
        ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("LVL0", {valueRecord(1, 0, 0, k)}, 0)));
        ASSERT_TRUE(takeIn(main()));
    }
    EXPECT_EQ(main().cur().gain[8], 30);
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 1);
    EXPECT_EQ(gains->valgain[0]->text(), units::gainText(1));
    ASSERT_NO_FATAL_FAILURE(quietFrame());
    expectDrawn({Win::window1, Win::Window2, Win::Window3, Win::Livewin}, 2);
    EXPECT_EQ(gains->valgain[0]->text(), units::gainText(30));
    EXPECT_EQ(overview->gainout[0]->text(), units::gainText(30));
}

// The device set-up dialog shows the device's own values: a preset recalled on the processor's
// front panel re-reads the device, and the fields the user has not typed in follow the record
// while the user's own typing stands.
TEST_F(RedrawOwner, TheDeviceSetupFollowsTheRecordWhereTheUserHasNotTyped) {
    QTest::mouseClick(overview->BevelButton37, Qt::LeftButton);
    auto* setup = qobject_cast<DeviceSetupWindow*>(shell->windows().existing(Win::devsetup));
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->EditField1->text(), "DEV 1");
    // A recall on the processor's own front panel, which renames it.
    auto recallOnThePanel = [&](const QString& name) {
        fakes[0].record.dname = distinctRecord(9, name).dname;
        ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 2)}, 0)));
        ASSERT_TRUE(
            spinUntil([&] { return !main().sequenceRunning() && main().mode == modeidle; }));
        ASSERT_NO_FATAL_FAILURE(quietFrame());
        ASSERT_NO_FATAL_FAILURE(quietFrame());
    };
    ASSERT_NO_FATAL_FAILURE(recallOnThePanel("STAGE"));
    EXPECT_EQ(counting.count(Win::devsetup), 1);
    EXPECT_EQ(setup->EditField1->text(), "STAGE");

    retype(setup->EditField1, "MINE");
    ASSERT_NO_FATAL_FAILURE(recallOnThePanel("BACK"));
    EXPECT_EQ(setup->EditField1->text(), "MINE");  // what the user typed stands
    saveShot(setup, "redraw_owner_device_setup.png");
    QTest::mouseClick(setup->PushButton2, Qt::LeftButton);  // "OK"
    ASSERT_TRUE(spinUntil([&] { return fakes[0].framesWith("%ND0").size() > 0; }));
    ASSERT_TRUE(takeIn(main()));
    EXPECT_EQ(DeviceSetup(main()).name(), "MINE");
}

}  // namespace
