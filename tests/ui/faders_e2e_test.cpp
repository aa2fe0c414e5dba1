// The gain and mixer windows against two fake processors: drags, steps and typed values
// that reach the current device on the pump's ticks and the linked device once, and locks
// that keep a side or the mixer from sending anything.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "twodevices_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class FaderWindows : public TwoDevices {
  protected:
    GainWindow* gainWindow(Int32 side) {
        main().ioselect = side;
        return window<GainWindow>(Win::Window3);
    }
    MixerWindow* mixerWindow(Int32 output) {
        main().mixselect = output;
        return window<MixerWindow>(Win::Window4);
    }
    // Clears the panel's field with the keyboard and types `text`.
    static void typeInto(ValuePanel* panel, const QString& text) {
        QLineEdit* field = panel->EditField1;
        for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Left);
        for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
};

}  // namespace

TEST_F(FaderWindows, AGainDragSendsOnTheTicksAndPassesTheReleaseOnOnce) {
    link(1, {&lnkstrct::modgain});
    GainWindow* w = gainWindow(1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    Main& m = main();
    QSlider* fader = w->fadin[2];  // output 3

    QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(7, 100));
    EXPECT_EQ(m.fadermode, 1);
    EXPECT_EQ(fader->value(), 220 - m.dev[0].gain[10]);  // the press alone moves nothing
    QTest::mouseMove(fader, QPoint(7, 64));              // 0 dB
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(w->valgain[2]->text(), "0dB");
    tick();
    QTest::mouseMove(fader, QPoint(7, 64));   // the same height again: nothing new
    QTest::mouseMove(fader, QPoint(7, 120));  // gain 98
    tick();
    EXPECT_TRUE(sent(1, "LVL0").isEmpty()) << "nothing is linked during the drag";
    QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(7, 120));
    EXPECT_EQ(m.fadermode, 0);
    tick();

    EXPECT_EQ(values(0, "LVL0"), (QList<int>{160, 98, 98}));
    const QList<Record> linked = sent(1, "LVL0");
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].dev, 1);
    EXPECT_EQ(linked[0].io, 1);
    EXPECT_EQ(linked[0].ch, 2);
    EXPECT_EQ(linked[0].value, 98);
    EXPECT_EQ(fakes[0].record.gain[10], 98);
    EXPECT_EQ(fakes[1].record.gain[10], 98);
    EXPECT_EQ(m.dev[0].gain[10], 98);
    EXPECT_EQ(m.dev[1].gain[10], 98);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(fader->value(), 122);
    EXPECT_EQ(w->valgain[2]->text(), "-15.5dB");

    // dragged far beyond either end: +15 dB and -40 dB, never beyond
    QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(7, 10));
    QTest::mouseMove(fader, QPoint(7, -300));
    EXPECT_EQ(m.dev[0].gain[10], 220);
    QTest::mouseMove(fader, QPoint(7, 900));
    QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(7, 900));
    tick();
    EXPECT_EQ(fakes[0].record.gain[10], 0);
    EXPECT_EQ(fakes[1].record.gain[10], 0);
}

TEST_F(FaderWindows, TheGainWindowShowsASideChosenElsewhereBeforeItActsOnIt) {
    Main& m = main();
    m.dev[0].gain[2] = 100;   // input 3
    m.dev[0].gain[10] = 150;  // output 3
    const int input3 = fakes[0].record.gain[2];
    GainWindow* g = gainWindow(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "Gain Dev1 In");
    QTest::mouseClick(g->valgain[2], Qt::LeftButton);  // a panel open on input 3
    ASSERT_TRUE(g->Rectangle1->isVisible());

    // a typed level in the mixer window makes the outputs the side of the latest edit
    MixerWindow* x = mixerWindow(0);
    QTest::mouseClick(x->label[1], Qt::LeftButton);
    typeInto(x->Rectangle1, "-6");
    QTest::keyClick(x->Rectangle1->EditField1, Qt::Key_Return);
    ASSERT_EQ(m.ioselect, 1);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(g->windowTitle(), "Gain Dev1 Out");
    EXPECT_EQ(g->valgain[2]->text(), "-2.5dB");
    EXPECT_EQ(g->fadin[2]->value(), 70);
    EXPECT_FALSE(g->Rectangle1->isVisible());  // it held an input's gain
    g->grab().save(artifactsDir() + "/gainwindow_follows_side.png");
    x->close();

    // "+" and a drag act on the output the strip now shows
    QTest::mouseClick(g->add1[2], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.gain[10], 151);
    QTest::mousePress(g->fadin[2], Qt::LeftButton, {}, QPoint(7, 100));
    QTest::mouseMove(g->fadin[2], QPoint(7, 64));  // 0 dB
    QTest::mouseRelease(g->fadin[2], Qt::LeftButton, {}, QPoint(7, 64));
    tick();
    EXPECT_EQ(fakes[0].record.gain[10], 160);
    EXPECT_EQ(fakes[0].record.gain[2], input3);
    for (const Record& r : sent(0, "LVL0")) EXPECT_EQ(r.io, 1);
}

TEST_F(FaderWindows, StepsStartFromTheStoredValueHeldToItsRange) {
    // values a processor reported outside their fields' ranges
    Main& m = main();
    m.dev[0].gain[4] = 300;
    m.dev[0].gain[5] = -7;
    GainWindow* g = gainWindow(0);
    EXPECT_EQ(g->valgain[4]->text(), "35dB");
    QTest::mouseClick(g->sub1[4], Qt::LeftButton);
    tick();
    QTest::mouseClick(g->add1[5], Qt::LeftButton);
    tick();
    EXPECT_EQ(values(0, "LVL0"), (QList<int>{219, 1}));
    EXPECT_EQ(fakes[0].record.gain[4], 219);
    EXPECT_EQ(fakes[0].record.gain[5], 1);

    m.dev[0].mix[0].lvl[3] = 500;
    m.dev[0].mix[0].lvl[4] = -3;
    MixerWindow* x = mixerWindow(0);
    QTest::mouseClick(x->sub1[3], Qt::LeftButton);
    tick();
    QTest::mouseClick(x->add1[4], Qt::LeftButton);
    tick();
    EXPECT_EQ(values(0, "MIX0"), (QList<int>{160, 1}));
    EXPECT_EQ(fakes[0].record.mix[0].lvl[3], 160);
}

TEST_F(FaderWindows, StripButtonsSendGainsPolarityAndMute) {
    link(0, {&lnkstrct::modgain, &lnkstrct::modmute});
    GainWindow* w = gainWindow(0);
    Main& m = main();
    m.dev[0].gain[4] = 219;
    m.dev[0].mute[4] = false;
    m.dev[0].pol[4] = 0;

    QTest::mouseClick(w->add1[4], Qt::LeftButton);
    QTest::mouseClick(w->add1[4], Qt::LeftButton);  // at +15 dB: 220 again
    tick();
    EXPECT_EQ(values(0, "LVL0"), QList<int>{220});
    EXPECT_EQ(values(1, "LVL0"), (QList<int>{220, 220}));
    QTest::mouseClick(w->db0[4], Qt::LeftButton);
    QTest::mouseClick(w->sub1[4], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.gain[4], 159);
    EXPECT_EQ(w->valgain[4]->text(), "-0.25dB");
    EXPECT_EQ(w->fadin[4]->value(), 61);
    QTest::mouseClick(w->dbmin[4], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.gain[4], 0);

    // polarity and mute go out at once, mute also to the linked device
    QTest::mouseClick(w->pol[4], Qt::LeftButton);
    QTest::mouseClick(w->mute[4], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fakes[0].record.mute[4] && fakes[1].record.mute[4]; }));
    EXPECT_EQ(fakes[0].record.pol[4], 1);
    EXPECT_EQ(w->pol[4]->text(), "- Polarity");
    EXPECT_FALSE(w->pol[4]->icon().isNull());
    EXPECT_FALSE(w->mute[4]->icon().isNull());
    EXPECT_TRUE(sent(1, "POL0").isEmpty());
    // the processor's echoes of both are in before the next click
    ASSERT_TRUE(spinUntil([&] { return m.dev[0].pol[4] == 1 && m.dev[0].mute[4]; }));
    settle(100);
    QTest::mouseClick(w->pol[4], Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fakes[0].record.pol[4] == 0; }));
    EXPECT_EQ(w->pol[4]->text(), "+ Polarity");
    EXPECT_TRUE(w->pol[4]->icon().isNull());
}

TEST_F(FaderWindows, TypedGainsAreStoredRoundedAndBadTextIsNotApplied) {
    link(1, {&lnkstrct::modgain});
    GainWindow* w = gainWindow(1);
    Main& m = main();
    m.dev[0].gain[10] = 150;

    QTest::mouseClick(w->valgain[2], Qt::LeftButton);  // output 3 of side 1
    ValuePanel* panel = w->Rectangle1;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->EditField1->text(), "-2.50");
    EXPECT_EQ(panel->StaticText1->text(), "dB");
    EXPECT_EQ(panel->scrollbar1->maximum(), 220);
    EXPECT_EQ(panel->scrollbar1->value(), 150);
    EXPECT_FALSE(panel->PushButton2->isVisible());
    typeInto(panel, "3,333x");  // the comma is a point, the letter is ignored
    EXPECT_EQ(panel->EditField1->text(), "3.333");
    QTest::keyClick(panel->EditField1, Qt::Key_Return);
    EXPECT_EQ(panel->EditField1->text(), "3.33");
    EXPECT_EQ(m.dev[0].gain[10], 173);
    EXPECT_EQ(m.ioselect, 1);
    EXPECT_TRUE(panel->isVisible());
    tick();
    EXPECT_EQ(values(0, "LVL0"), QList<int>{173});
    ASSERT_EQ(sent(0, "LVL0").size(), 1);
    EXPECT_EQ(sent(0, "LVL0")[0].ch, 2);
    EXPECT_EQ(sent(0, "LVL0")[0].io, 1);
    EXPECT_EQ(fakes[1].record.gain[10], 173);
    EXPECT_EQ(w->valgain[2]->text(), "3.25dB");
    w->grab().save(artifactsDir() + "/gainwindow_panel.png");

    // an emptied field and a lone minus are not numbers: nothing is stored or sent
    for (const char* text : {"", "-", "1.2.3"}) {
        typeInto(panel, text);
        QTest::keyClick(panel->EditField1, Qt::Key_Return);
        EXPECT_EQ(m.dev[0].gain[10], 173) << text;
        EXPECT_EQ(panel->EditField1->text(), "3.25") << text;
    }
    tick();
    EXPECT_EQ(values(0, "LVL0"), QList<int>{173});
    EXPECT_EQ(values(1, "LVL0"), QList<int>{173});

    // beyond the range: brought to +15 dB; "Ok" applies and closes the panel
    typeInto(panel, "20");
    QTest::mouseClick(panel->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    tick();
    EXPECT_EQ(fakes[0].record.gain[10], 220);
    EXPECT_EQ(fakes[1].record.gain[10], 220);
}

TEST_F(FaderWindows, ThePanelSliderPreviewsAndAppliesAtRelease) {
    link(1, {&lnkstrct::modgain});
    GainWindow* w = gainWindow(1);
    Main& m = main();
    QTest::mouseClick(w->valgain[0], Qt::LeftButton);
    QSlider* slider = w->Rectangle1->scrollbar1;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(m.fadermode, 1);
    QTest::mouseMove(slider, QPoint(125, 8));  // the middle: 110, -12.5 dB
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "-12.50");
    EXPECT_EQ(m.dev[0].gain[8], 110);
    tick();
    EXPECT_TRUE(sent(1, "LVL0").isEmpty());
    QTest::mouseMove(slider, QPoint(250, 8));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(250, 8));
    EXPECT_EQ(m.fadermode, 0);
    tick();
    EXPECT_EQ(values(0, "LVL0"), (QList<int>{110, 220}));
    EXPECT_EQ(values(1, "LVL0"), QList<int>{220});
    EXPECT_TRUE(w->Rectangle1->isVisible());
}

TEST_F(FaderWindows, MixerLevelsReachTheMixerTable) {
    link(1, {&lnkstrct::modmix});
    MixerWindow* w = mixerWindow(3);  // output 4
    ASSERT_NE(w, nullptr);
    Main& m = main();
    EXPECT_EQ(w->windowTitle(), "Dev1 Out Ch4");
    m.dev[0].mix[3].lvl[2] = 0;
    QTest::mouseClick(w->add1[2], Qt::LeftButton);  // from off to -40 dB
    tick();
    EXPECT_EQ(fakes[0].record.mix[3].lvl[2], 1);
    ASSERT_EQ(sent(0, "MIX0").size(), 1);
    EXPECT_EQ(sent(0, "MIX0")[0].ch, 3);
    EXPECT_EQ(sent(0, "MIX0")[0].idx, 2);
    EXPECT_EQ(fakes[1].record.mix[3].lvl[2], 1);
    EXPECT_EQ(w->label[2]->text(), "-40dB");

    // typed: -12 dB is 113, "off" is 0
    QTest::mouseClick(w->label[2], Qt::LeftButton);
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "-40.00");
    typeInto(w->Rectangle1, "-12");
    QTest::keyClick(w->Rectangle1->EditField1, Qt::Key_Return);
    tick();
    EXPECT_EQ(fakes[0].record.mix[3].lvl[2], 113);
    EXPECT_EQ(fakes[1].record.mix[3].lvl[2], 113);
    EXPECT_EQ(m.ioselect, 1);
    // an emptied field is not a number: the input does not jump to full level
    typeInto(w->Rectangle1, "");
    QTest::keyClick(w->Rectangle1->EditField1, Qt::Key_Return);
    tick();
    EXPECT_EQ(m.dev[0].mix[3].lvl[2], 113);
    EXPECT_EQ(values(0, "MIX0"), (QList<int>{1, 113}));
    EXPECT_EQ(w->Rectangle1->EditField1->text(), "-12.00");
    QTest::mouseClick(w->dbmin[2], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.mix[3].lvl[2], 0);
    EXPECT_EQ(w->label[2]->text(), "Off");
    EXPECT_EQ(w->fader[2]->value(), 161);

    // a drag: 0 dB far above the fader, the release passed on
    QSlider* f = w->fader[5];
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(7, 100));
    QTest::mouseMove(f, QPoint(7, -200));
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(7, -200));
    tick();
    EXPECT_EQ(fakes[0].record.mix[3].lvl[5], 161);
    EXPECT_EQ(fakes[1].record.mix[3].lvl[5], 161);
    EXPECT_EQ(w->label[5]->text(), "0dB");
    QTest::mouseClick(w->label[3], Qt::LeftButton);
    w->grab().save(artifactsDir() + "/mixerwindow.png");
}

TEST_F(FaderWindows, ALockedSideOrMixerSendsNothing) {
    Main& m = main();
    link(1, {&lnkstrct::modgain, &lnkstrct::modmix, &lnkstrct::modpol, &lnkstrct::modmute});
    GainWindow* g = gainWindow(0);  // inputs, unlocked
    MixerWindow* x = mixerWindow(0);
    device& d = m.dev[0];
    const device before = d;
    d.loggedon = 0;
    d.lock[lockOutSignal] = 1;
    d.lock[lockOutMix] = 1;
    d.lock[lockMute] = 1;
    // Another window turns the gain window to the locked outputs: their handlers refuse what
    // the lock holds, whatever the greyed controls let through.
    m.ioselect = 1;
    EXPECT_TRUE(windowsUpToDate(m));
    for (int i : {0, 7}) {
        g->add1_Action(i);
        g->dbmax_Action(i);
        g->pol_Action(i);
        g->mute_Action(i);
        g->fadin_MouseDown(i, 7, 100);
        g->fadin_MouseDrag(i, 7, 30);
        g->fadin_MouseUp(i, 7, 30);
        EXPECT_FALSE(g->valgain_MouseDown(i, 5, 5));
        EXPECT_FALSE(g->Rectangle1->isVisible());
        x->add1_Action(i);
        x->dbmin_Action(i);
        x->fader_MouseDown(i, 7, 100);
        x->fader_MouseDrag(i, 7, 30);
        x->fader_MouseUp(i, 7, 30);
        x->label_MouseDown(i, 5, 5);
        EXPECT_FALSE(x->Rectangle1->isVisible());
    }
    EXPECT_EQ(m.fadermode, 0);
    tick();
    settle();
    for (const char* code : {"LVL0", "POL0", "MUT0", "MIX0"}) {
        EXPECT_TRUE(sent(0, code).isEmpty()) << code;
        EXPECT_TRUE(sent(1, code).isEmpty()) << code;
    }
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(d.gain[c], before.gain[c]);
        EXPECT_EQ(d.pol[c], before.pol[c]);
        EXPECT_EQ(d.mute[c], before.mute[c]);
    }
    EXPECT_EQ(d.mix, before.mix);
    // The refresh shows the locked strips greyed out.
    g->screenupdate();
    EXPECT_EQ(g->windowTitle(), "Gain Dev1 Out");
    EXPECT_FALSE(g->fadin[0]->isEnabled());
    EXPECT_FALSE(g->mute[0]->isEnabled());
    x->screenupdate();
    EXPECT_FALSE(x->fader[0]->isEnabled());

    // the inputs' signal lock is open: the same window sends on the inputs
    m.ioselect = 0;
    g->screenupdate();
    EXPECT_TRUE(g->fadin[0]->isEnabled());
    g->add1_Action(0);
    tick();
    EXPECT_EQ(sent(0, "LVL0").size(), 1);
    g->grab().save(artifactsDir() + "/gainwindow_mute_locked.png");
}

TEST_F(FaderWindows, AClickDuringALinkedSendIsNotMadeAndAClosedWindowIsLeftAlone) {
    link(0, {&lnkstrct::modgain});
    GainWindow* first = gainWindow(0);
    Main& m = main();
    m.dev[0].gain[1] = 100;
    QPointer<GainWindow> w = first;
    // While the step's linked send waits for device 2, the user clicks "+" again and then
    // closes the window.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        if (!w) return;
        QTest::mouseClick(w->add1[1], Qt::LeftButton);
        shell->windows().close(Win::Window3);
        closed = true;
        // what the window shows now; nothing may write over it after the send
        if (w) w->valgain[1]->setText("closed");
    });
    QTest::mouseClick(first->add1[1], Qt::LeftButton);
    ASSERT_TRUE(closed) << "the linked send did not wait";
    // gone, or left as it was at its close
    if (w) {
        EXPECT_EQ(w->valgain[1]->text(), "closed");
    }
    settle();
    tick();
    EXPECT_EQ(values(1, "LVL0"), QList<int>{101});
    EXPECT_EQ(values(0, "LVL0"), QList<int>{101});
    EXPECT_EQ(m.dev[0].gain[1], 101);
    EXPECT_FALSE(shell->windows().isVisible(Win::Window3));
    EXPECT_EQ(m.fadermode, 0);

    // a new window works as before
    GainWindow* again = gainWindow(0);
    ASSERT_NE(again, nullptr);
    QTest::mouseClick(again->add1[1], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.gain[1], 102);
}
