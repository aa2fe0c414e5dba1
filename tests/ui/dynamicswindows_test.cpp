// The delay, limiter and compressor windows' designs, columns and captions, without a
// processor.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/editorcontrols.h"
#include "model/main.h"
#include "setup/delaysetupwindow.h"
#include "shell_fixture.h"
#include "window_checks.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::inWindow;
using qv::test::setChannelName;
using qv::test::Shell;

namespace {


// A caption as it reads in full (an elided one keeps it as its tool tip).
QString captionOf(const QAbstractButton* b) {
    // For example, a name padded to "3:GTR   " is compared whole even where the button shows it
    // cut short.
    return b->toolTip().isEmpty() ? b->text() : b->toolTip();
}

// The overrides come after param_init so that it cannot undo them: no lock holds a section back,
// and eight inputs and outputs make every column visible.
struct DynamicsShell : Shell {
    DynamicsShell() {
        main().param_init();
        main().cur().lock.fill(0);
        main().cur().numin = 8;
        main().cur().numout = 8;
    }
    template <class W>
    W* made(Win w) {  // created hidden, as the design leaves it
        return qobject_cast<W*>(windows().get(w));
    }
    template <class W>
    W* shown(Win w) {
        // Showing first builds the window from the model as it is now (for example ioselect picks
        // the In or Out title), then existing hands back that same instance.
        windows().show(w);
        return qobject_cast<W*>(windows().existing(w));
    }
};

// `design` holds, in window coordinates, the panel, its slider, its edit field, its unit text and
// its Ok button, in that order; the panel stays hidden until a value button is pressed, and Cancel
// stays hidden inside it.
void expectPanel(DynamicsWindow* w, const QList<QRect>& design) {
    ValuePanel* p = w->Rectangle1;
    EXPECT_FALSE(p->isVisibleTo(w));
    EXPECT_EQ(inWindow(p), design[0]);
    EXPECT_EQ(inWindow(p->scrollbar1), design[1]);
    EXPECT_EQ(inWindow(p->EditField1), design[2]);
    EXPECT_EQ(inWindow(p->StaticText1), design[3]);
    EXPECT_EQ(inWindow(p->PushButton2), design[4]);
    EXPECT_EQ(p->PushButton2->text(), "Ok");
    EXPECT_EQ(p->PushButton1->text(), "Cancel");
    EXPECT_FALSE(p->PushButton1->isVisibleTo(p));
}

}  // namespace

TEST(DelayWindowDesign, ColumnsOfTheSideWithAllThreeUnits) {
    DynamicsShell s;
    Main& m = s.main();
    device& d = m.cur();
    DelayWindow* made = s.made<DelayWindow>(Win::Delay);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isVisible());
    EXPECT_EQ(made->size(), QSize(582, 159));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(made->minimumSize(), made->maximumSize());
    EXPECT_EQ(made->windowTitle(), "Untitled");
    expectPanel(made, {{155, 90, 272, 60},
                       {163, 95, 256, 16},
                       {237, 121, 70, 22},
                       {310, 123, 42, 20},
                       {357, 121, 59, 20}});

    // All sixteen are zeroed so unset columns read ".000ms"; indexes 0..7 hold the inputs and
    // 8..15 the outputs, so delay[9] is output 2.
    for (int c = 0; c < 16; ++c) d.delay[c] = 0;
    // At 96 steps per ms, 62400 is 650 ms (the top), 4800 is 50 ms, 9600 is 100 ms and 96 is 1 ms.
    d.delay[0] = 62400;
    d.delay[1] = 4800;
    d.delay[2] = 9600;
    d.delay[9] = 96;
    setChannelName(d, 2, "GTR");
    setChannelName(d, 9, "SUB");
    m.dlyunit = "ms";
    m.ioselect = 0;
    DelayWindow* w = s.shown<DelayWindow>(Win::Delay);
    EXPECT_EQ(w->windowTitle(), "Delay Dev1 In");
    for (int c = 0; c < 8; ++c) {
        EXPECT_TRUE(w->delayms[c]->isVisible()) << c;
        // Columns sit 70 px apart from x = 10 and are 71 px wide, so neighbours share one pixel;
        // column 7 starts at x = 500.
        EXPECT_EQ(inWindow(w->Label[c]), QRect(10 + 70 * c, 7, 71, 20)) << c;
        EXPECT_EQ(inWindow(w->delayms[c]), QRect(10 + 70 * c, 27, 71, 20)) << c;
        EXPECT_EQ(inWindow(w->delaym[c]), QRect(10 + 70 * c, 47, 71, 20)) << c;
        EXPECT_EQ(inWindow(w->delayft[c]), QRect(10 + 70 * c, 67, 71, 20)) << c;
        EXPECT_TRUE(w->Label[c]->isChecked());
        EXPECT_FALSE(w->delayms[c]->isChecked());
    }
    // The channel number is its index plus one, and the name is padded to six characters.
    EXPECT_EQ(captionOf(w->Label[2]), "3:GTR   ");
    struct Case {
        int c;
        const char *ms, *m, *ft;
    };
    for (const Case& k :
         {Case{0, "650.000ms", "222.68m", "731.16ft"}, Case{1, "50.000ms", "17.13m", "56.24ft"},
          Case{2, "100.000ms", "34.26m", "112.49ft"}, Case{3, ".000ms", ".00m", ".00ft"}}) {
        EXPECT_EQ(w->delayms[k.c]->text(), k.ms);
        EXPECT_EQ(w->delaym[k.c]->text(), k.m);
        EXPECT_EQ(w->delayft[k.c]->text(), k.ft);
    }
    // the delay unit's row stands out
    EXPECT_TRUE(w->delayms[0]->font().bold());
    EXPECT_FALSE(w->delaym[0]->font().bold());
    w->grab().save(artifactsDir() + "/delaywindow_inputs.png");

    // the outputs' delay block: their title, names and delays, four columns of four
    d.numout = 4;
    m.ioselect = 1;
    s.windows().show(Win::Delay);
    EXPECT_EQ(w->windowTitle(), "Delay Dev1 Out");
    for (int c = 0; c < 8; ++c) EXPECT_EQ(w->delayms[c]->isVisible(), c < 4) << c;
    EXPECT_EQ(captionOf(w->Label[1]), "2:SUB   ");
    EXPECT_EQ(w->delayms[1]->text(), "1.000ms");
    EXPECT_EQ(w->delaym[1]->text(), ".34m");
    EXPECT_EQ(w->delayft[1]->text(), "1.12ft");

    // another side's edit elsewhere does not turn the window until it is activated again
    m.ioselect = 0;
    s.windows().refresh(Win::Delay);
    EXPECT_EQ(w->delayms[1]->text(), "1.000ms");

    // the delay set-up's unit: the open window marks the new unit's row
    auto* setup = s.made<DelaySetupWindow>(Win::tempwin);
    ASSERT_NE(setup, nullptr);
    setup->ComboBox2->setCurrentIndex(setup->ComboBox2->findText("ft"));
    // The set-up's OK stores the unit on the model and redraws the open Delay window, so the bold
    // row moves from ms to ft.
    setup->PushButton2_Action();
    ASSERT_TRUE(test::windowsUpToDate(m));
    EXPECT_EQ(m.dlyunit, "ft");
    EXPECT_TRUE(w->delayft[1]->font().bold());
    EXPECT_FALSE(w->delayms[1]->font().bold());
    // Opens the value panel on output 2 so that the screenshot shows it over the outputs.
    w->delayms_Action(1);
    w->grab().save(artifactsDir() + "/delaywindow_outputs_panel.png");
}

TEST(LimiterWindowDesign, CaptionsOfEveryOutput) {
    DynamicsShell s;
    Main& m = s.main();
    device& d = m.cur();
    LimiterWindow* made = s.made<LimiterWindow>(Win::limiter);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isVisible());
    EXPECT_EQ(made->size(), QSize(604, 181));
    expectPanel(made, {{183, 110, 272, 60},
                       {190, 115, 259, 16},
                       {265, 141, 70, 22},
                       {338, 143, 42, 20},
                       {385, 141, 59, 20}});
    EXPECT_FALSE(made->Listbox4->isVisibleTo(made));
    EXPECT_EQ(inWindow(made->Listbox4).size(), QSize(60, 87));

    // Threshold steps are 0.5 dB each from -20 dBu at 0, so 40 is 0 dBu and 80 is 20 dBu; only the
    // first five columns are checked.
    const Int32 thresholds[] = {0, 39, 40, 41, 80, 40, 40, 40};
    const char* thresholdTexts[] = {"-20dBu", "-0.5dBu", "0dBu", "0.5dBu", "20dBu"};
    // Attack steps read 0 as 0.3 ms, 6 as 0.9 ms, 7 as 1 ms and 106 as 100 ms.
    const Int32 attacks[] = {0, 6, 7, 106, 0, 0, 0, 0};
    const char* attackTexts[] = {"0.3ms", "0.9ms", "1ms", "100ms"};
    // Releases 0..4 double from 2x to 32x; 5 has no entry and shows an empty caption.
    const Int32 releases[] = {0, 1, 2, 3, 4, 5, 0, 0};
    const char* releaseTexts[] = {"2x", "4x", "8x", "16x", "32x", ""};
    for (int c = 0; c < 8; ++c) {
        d.lmt[c] = thresholds[c];
        d.lma[c] = attacks[c];
        d.lmr[c] = releases[c];
    }
    // Index 8 is output 1, the limiter's first column.
    setChannelName(d, 8, "MAINL");
    LimiterWindow* w = s.shown<LimiterWindow>(Win::limiter);
    EXPECT_EQ(w->windowTitle(), "Limiter Dev1 Out");
    EXPECT_EQ(captionOf(w->label[0]), "1:MAINL ");
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(inWindow(w->limitdb[c]), QRect(10 + 70 * c, 27, 71, 20));
        EXPECT_EQ(inWindow(w->limitratio[c]), QRect(10 + 70 * c, 67, 71, 20));
    }
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w->limitdb[c]->text(), thresholdTexts[c]) << c;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(w->limitms[c]->text(), attackTexts[c]) << c;
    for (int c = 0; c < 6; ++c) EXPECT_EQ(w->limitratio[c]->text(), releaseTexts[c]) << c;

    // buttonup: 0 does nothing, a release code hides the list, a value code lets its button up
    w->limitdb[2]->setChecked(true);
    // Button codes are the channel plus one within a band of ten, so 3 is the threshold button of
    // channel 2 and 25 lies in the list band.
    w->buttonup(0);
    EXPECT_TRUE(w->limitdb[2]->isChecked());
    w->buttonup(3);
    EXPECT_FALSE(w->limitdb[2]->isChecked());
    w->limitratio_Action(4);
    EXPECT_TRUE(w->Listbox4->isVisible());
    EXPECT_EQ(w->Listbox4->currentRow(), 4);
    w->grab().save(artifactsDir() + "/limiterwindow.png");
    w->buttonup(25);
    EXPECT_FALSE(w->Listbox4->isVisible());

    // no outputs, no columns
    s.windows().close(Win::limiter);
    d.numout = 0;
    w = s.shown<LimiterWindow>(Win::limiter);
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(w->label[c]->isVisible());
}

TEST(CompressorWindowDesign, CaptionsOfEveryInputAndTheButtonCodes) {
    DynamicsShell s;
    Main& m = s.main();
    device& d = m.cur();
    CompressorWindow* made = s.made<CompressorWindow>(Win::compressor);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), QSize(599, 200));
    expectPanel(made, {{195, 127, 272, 60},
                       {203, 131, 257, 16},
                       {277, 158, 70, 22},
                       {350, 160, 42, 20},
                       {397, 158, 59, 20}});

    // Six inputs leave columns 6 and 7 hidden.
    d.numin = 6;
    for (int c = 0; c < 8; ++c) {
        d.cmt[c] = 41;
        d.cma[c] = 3;
        d.cmr[c] = 2;
        // The ratio reads cmx + 1, so 0 shows 1:1 and 39 shows the top, 1:40; 41 is 0.5 dBu,
        // attack 3 is 0.6 ms and release 2 is 8x.
        d.cmx[c] = c == 0 ? 0 : 39;
    }
    setChannelName(d, 0, "KICK");
    CompressorWindow* w = s.shown<CompressorWindow>(Win::compressor);
    EXPECT_EQ(w->windowTitle(), "Compressor Dev1 In");
    for (int c = 0; c < 8; ++c) EXPECT_EQ(w->compratio[c]->isVisible(), c < 6) << c;
    EXPECT_EQ(captionOf(w->label[0]), "1:KICK  ");
    // Column 5 starts at 10 + 70 * 5 = 360, on the ratio row at y = 87.
    EXPECT_EQ(inWindow(w->compratio[5]), QRect(360, 87, 71, 20));
    EXPECT_EQ(w->compdb[1]->text(), "0.5dBu");
    EXPECT_EQ(w->compms[1]->text(), "0.6ms");
    EXPECT_EQ(w->compmult[1]->text(), "8x");
    EXPECT_EQ(w->compratio[0]->text(), "1:1");
    EXPECT_EQ(w->compratio[1]->text(), "1:40");

    // the codes of pressed buttons: 1..10 threshold, 11..20 attack, 21..30 the list,
    // 31..40 ratio; the ends of each band included
    w->compdb_Action(4);
    // Input 5 is index 4, so the threshold code is 4 + 1 = 5.
    EXPECT_EQ(w->oldbtn, 5);
    EXPECT_TRUE(w->Rectangle1->isVisible());
    w->compms_Action(0);  // the threshold button of input 5 comes up
    EXPECT_FALSE(w->compdb[4]->isChecked());
    EXPECT_TRUE(w->compms[0]->isChecked());
    EXPECT_EQ(w->oldbtn, 11);
    EXPECT_EQ(w->Rectangle1->EditField1->text(), ".6");
    w->compratio[3]->setChecked(true);
    // 30 falls in the list band, so the ratio button stays down; 34 is the ratio code of index 3
    // and lets it up.
    w->buttonup(30);
    EXPECT_TRUE(w->compratio[3]->isChecked());
    w->buttonup(34);
    EXPECT_FALSE(w->compratio[3]->isChecked());
    // 41 lies past the last band; nothing here is expected of it.
    w->buttonup(41);
    w->compmult_Action(0);  // the list drops; the attack button comes up with its panel
    EXPECT_TRUE(w->Listbox4->isVisible());
    EXPECT_FALSE(w->compms[0]->isChecked());
    // The list's code for index 0 is 21, the first of its band.
    EXPECT_EQ(w->oldbtn, 21);
    w->compdb_Action(0);  // and a value button takes it away again
    EXPECT_FALSE(w->Listbox4->isVisible());
    // The panel shows input 1's threshold, 41 steps, as ".5" without its unit.
    EXPECT_EQ(w->Rectangle1->EditField1->text(), ".5");
    w->grab().save(artifactsDir() + "/compressorwindow.png");
}
