// The gain and mixer windows' designs and refreshes, without a processor.
#include <gtest/gtest.h>

#include <QTest>

#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "model/main.h"
#include "shell_fixture.h"
#include "window_checks.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::inWindow;
using qv::test::setChannelName;
using qv::test::Shell;

namespace {


// Each shell starts from param_init and then has every lock of the current device cleared, so no
// lock greys out a strip in these design and refresh tests.
struct FaderShell : Shell {
    FaderShell() {
        main().param_init();
        // The clearing runs after param_init, so any lock that param_init sets is zeroed again.
        main().cur().lock.fill(0);
    }
    template <class W>
    W* made(Win w) {  // created hidden, as the design leaves it
        // The window is fetched through get without being shown; qobject_cast yields null if the
        // slot holds another type, and the callers' ASSERT_NE catches that.
        return qobject_cast<W*>(windows().get(w));
    }
};

}  // namespace

TEST(GainWindowDesign, StripsAndPanelStandWhereTheDesignPutsThem) {
    FaderShell s;
    GainWindow* w = s.made<GainWindow>(Win::Window3);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(495, 369));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowTitle(), "Gain - Dev1 In");
    EXPECT_EQ(w->windowType(), Qt::Tool);
    ASSERT_EQ(w->GroupBox1.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // This is the design's text, which is formatted unlike a refresh's "-2.5dB", so the window
        // has not been refreshed yet.
        EXPECT_EQ(w->valgain[i]->text(), "-40.00dB");
        EXPECT_EQ(w->fadin[i]->value(), 0);
        EXPECT_EQ(w->fadin[i]->maximum(), 220);
        EXPECT_EQ(w->pol[i]->text(), "+Polarity");
        EXPECT_EQ(w->BevelButton16[i]->text(), QString::number(i + 1));
        EXPECT_TRUE(w->BevelButton16[i]->isChecked());
        // QRect's bottom is top plus height minus one, hence the plus one: strip 4 gives 5 + 358 =
        // 363.
        EXPECT_EQ(inWindow(w->GroupBox1[i]).bottom() + 1, 363);
        EXPECT_LE(inWindow(w->GroupBox1[i]).right() + 1, 495);
    }
    // the design's strays from the 60-pixel pitch are built as they stand
    EXPECT_EQ(inWindow(w->GroupBox1[4]), QRect(251, 5, 55, 358));
    EXPECT_EQ(inWindow(w->fadin[4]), QRect(262, 48, 15, 220));
    EXPECT_EQ(inWindow(w->fadin[2]), QRect(142, 48, 15, 220));
    EXPECT_EQ(inWindow(w->add1[7]), QRect(430, 27, 22, 14));
    // The design places sub1[7] four pixels right of add1[7] in the same strip, and the window
    // keeps that offset.
    EXPECT_EQ(inWindow(w->sub1[7]), QRect(434, 274, 22, 14));
    EXPECT_EQ(inWindow(w->dbmax[4]), QRect(285, 53, 10, 10));
    EXPECT_EQ(inWindow(w->db0[0]), QRect(44, 107, 10, 10));
    EXPECT_EQ(inWindow(w->dbmin[0]), QRect(44, 253, 10, 10));
    EXPECT_EQ(inWindow(w->mute[1]), QRect(70, 319, 55, 22));
    EXPECT_EQ(inWindow(w->BevelButton16[7]), QRect(430, 341, 55, 22));

    ValuePanel* p = w->Rectangle1;
    // isVisibleTo judges the panel against its own window, so it still holds while the window
    // itself is hidden.
    EXPECT_FALSE(p->isVisibleTo(w));
    EXPECT_EQ(inWindow(p), QRect(130, 154, 272, 60));
    EXPECT_EQ(inWindow(p->scrollbar1), QRect(140, 160, 250, 16));
    EXPECT_EQ(inWindow(p->EditField1), QRect(212, 185, 70, 22));
    EXPECT_EQ(inWindow(p->StaticText1), QRect(285, 187, 42, 20));
    EXPECT_EQ(inWindow(p->PushButton1), QRect(329, 185, 59, 20));
    EXPECT_EQ(p->PushButton1->text(), "Ok");
    EXPECT_FALSE(p->PushButton2->isVisibleTo(p));
    // The mask drops the vertical bits, so only the horizontal alignment is compared.
    EXPECT_EQ(p->EditField1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    MixerWindow* x = s.made<MixerWindow>(Win::Window4);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->size(), QSize(492, 340));
    // The device and channel title is set only by a refresh, so a window that has only been made
    // shows its default title.
    EXPECT_EQ(x->windowTitle(), "Untitled");
    EXPECT_EQ(inWindow(x->GroupBox1[7]), QRect(428, 6, 55, 323));
    EXPECT_EQ(inWindow(x->fader[0]), QRect(18, 49, 15, 220));
    EXPECT_EQ(inWindow(x->sub1[1]), QRect(71, 281, 22, 14));
    EXPECT_EQ(inWindow(x->dbmin[3]), QRect(222, 259, 10, 10));
    EXPECT_EQ(inWindow(x->BevelButton6[2]), QRect(128, 307, 55, 22));
    // The mixer fader spans 0 to 161, while a gain fader spans 0 to 220.
    EXPECT_EQ(x->fader[0]->maximum(), 161);
    EXPECT_EQ(inWindow(x->Rectangle1), QRect(150, 174, 272, 60));
    EXPECT_EQ(inWindow(x->Rectangle1->EditField1), QRect(232, 205, 70, 22));
}

TEST(GainWindowDesign, ARefreshShowsTheSideOfTheLatestEdit) {
    FaderShell s;
    Main& m = s.main();
    device& d = m.cur();
    d.numin = 4;
    d.numout = 8;
    d.gain[2] = 150;
    d.pol[2] = 1;
    d.mute[2] = true;
    d.gain[10] = 220;
    d.pol[10] = 0;
    d.mute[10] = false;
    setChannelName(d, 2, "GTR");
    setChannelName(d, 10, "SUB");
    m.ioselect = 0;
    s.windows().show(Win::Window3);
    auto* w = qobject_cast<GainWindow*>(s.windows().existing(Win::Window3));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Gain Dev1 In");
    // With numin at 4, only the first four strips are shown on the input side.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->GroupBox1[i]->isVisible(), i < 4) << i;
    // Gain 160 is 0 dB and each step is 0.25 dB, so 150 reads (150 - 160) × 0.25 = -2.5 dB. The
    // fader is inverted, so it shows 220 - 150 = 70.
    EXPECT_EQ(w->valgain[2]->text(), "-2.5dB");
    EXPECT_EQ(w->fadin[2]->value(), 70);
    EXPECT_EQ(w->pol[2]->text(), "- Polarity");
    EXPECT_FALSE(w->pol[2]->icon().isNull());
    EXPECT_FALSE(w->mute[2]->icon().isNull());
    // Line breaks are removed so that label wrapping cannot affect the comparison.
    EXPECT_EQ(w->BevelButton16[2]->text().remove(u'\n'), "3: GTR   ");

    // the live mixer turns the side; the next refresh follows it
    m.ioselect = 1;
    // Outputs start at index 8 of the gain array, so strip 2 now shows gain[10]. Its 220 reads as
    // +15 dB with the fader at 0.
    s.windows().refresh(Win::Window3);
    EXPECT_EQ(w->windowTitle(), "Gain Dev1 Out");
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(w->GroupBox1[i]->isVisible()) << i;
    EXPECT_EQ(w->valgain[2]->text(), "15dB");
    EXPECT_EQ(w->fadin[2]->value(), 0);
    EXPECT_EQ(w->pol[2]->text(), "+ Polarity");
    EXPECT_TRUE(w->pol[2]->icon().isNull());
    EXPECT_TRUE(w->mute[2]->icon().isNull());
    // The strip's label is accepted from either the tooltip or the button text.
    EXPECT_EQ(w->BevelButton16[2]->toolTip().isEmpty() ? w->BevelButton16[2]->text()
                                                       : w->BevelButton16[2]->toolTip(),
              "3: SUB   ");
    w->grab().save(artifactsDir() + "/gainwindow_outputs.png");
}
