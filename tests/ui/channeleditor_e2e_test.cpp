// The channel editor against a fake processor: what it shows of every channel, the sections
// its side and the device's locks leave, and the channel chooser.
#include "editor_fixture.h"
#include "units/display.h"
#include "units/valuenames.h"

using namespace qv;
using namespace qv::test;

namespace {

// Fixture that fills the first fake's record before start(), for input 3 (channel 2) and output 2
// (channel 9). The tests below compare the editor's texts, icons and sections against these
// values.
class EditorShows : public EditorWithDevice {
  protected:
    void SetUp() override {
        // The record is written before start(), so the values are in place before any editor
        // window exists.
        device& d = addFake().record;
        // input 3 (channel 2)
        d.gain[2] = 136;
        // Worked example from the expectations below: a delay of 960 reads as 10.000ms, 3.43m and
        // 11.25ft, and 62400 reads as 650.000ms. That is 96 steps per millisecond.
        d.delay[2] = 960;
        d.pol[2] = 1;
        d.mute[2] = true;
        // Names are shown padded with blanks to six characters, so "Kick" reads "Kick  " and the
        // empty name of channel 9 reads as six blanks.
        setChannelName(d, 2, "Kick");
        peqstrct& p = d.peq[2];
        p.typ[0] = 2;
        p.lvl[0] = 121;
        p.frq[0] = 980;
        p.bw[0] = 150;
        // Only a bypass value of 1 gives the band's Bypass button an icon; band 1, with 0, keeps
        // the text but shows no icon.
        p.bp[0] = 1;
        p.typ[1] = 7;  // a type no list row names
        p.bp[1] = 0;
        d.geq[2].lvl[0] = 180;
        d.geq[2].lvl[30] = 0;
        d.geqbp[2] = 1;
        d.cmt[2] = 80;
        d.cma[2] = 7;
        d.cmr[2] = 3;
        d.cmx[2] = 3;
        d.xover[2].typ[0] = 2;
        d.xover[2].freq[0] = 0;
        d.xover[2].slope[0] = 7;
        // No list row names crossover type 9 either, so the high-pass type button shows an empty
        // text.
        d.xover[2].typ[1] = 9;
        // output 2 (channel 9)
        d.gain[9] = 220;
        d.delay[9] = 62400;
        d.pol[9] = 0;
        d.mute[9] = false;
        setChannelName(d, 9, "");
        // Output-side arrays (fir, lmt, lma, lmr, mix) are indexed by output number, channel minus
        // 8, so index 1 is channel 9.
        d.fir[1].typ[0] = 1;
        d.fir[1].freq[0] = 980;
        d.fir[1].typ[1] = 2;
        d.lmt[1] = 0;
        d.lma[1] = 6;
        d.lmr[1] = 4;
        // Worked mixer example from the expected texts: 0 reads "off" and 1 reads "-40". Four
        // steps make a decibel from there, so 153 reads "-2", 60 reads "-25.25" and 2 reads
        // "-39.75".
        const Int32 mixLevels[8] = {0, 1, 161, 153, 60, 0, 0, 2};
        for (int i = 0; i < 8; ++i) d.mix[1].lvl[i] = mixLevels[i];
        ASSERT_NO_FATAL_FAILURE(start());
    }
};

}  // namespace

// Checks every visible text and icon of one input channel and one output channel, and which group
// boxes each side shows.
TEST_F(EditorShows, TheChannelsValuesInTheirTexts) {
    ChannelEditorWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    // The window opens at a fixed size, and the title keeps two blanks before the channel part.
    EXPECT_EQ(w->size(), QSize(994, 547));
    EXPECT_EQ(w->windowTitle(), "Controls Window Device1  In Ch3");

    // One expectation per button: its exact text, and whether it carries an icon at all.
    struct Case {
        QAbstractButton* button;
        const char* text;
        bool icon;
    };
    const Case input[] = {
        {w->channel, "In 3", false},     {w->name, "Kick  ", false},
        {w->gain, "-6dB", false},        {w->ddelay[0], "10.000ms", false},
        {w->ddelay[1], "3.43m", false},  {w->ddelay[2], "11.25ft", false},
        {w->polar, "- Polarity", true},  {w->mute, "Mute", true},
        {w->eqtyp[0], "HI-SH", false},   {w->eqlvl[0], "0.25dB", false},
        {w->eqfreq[0], "1000Hz", false}, {w->eqbw[0], "1.52Oct", false},
        {w->equal[0], "Q=.907", false},  {w->eqbp[0], "Bypass", true},
        {w->eqtyp[1], "", false},        {w->eqbp[1], "Bypass", false},
        {w->geq[0], "15dB ", false},     {w->geq[30], "-30dB ", false},
        {w->geqbp, "Bypass", true},      {w->comp[0], "20dBu", false},
        {w->comp[1], "1ms", false},      {w->comp[2], "16x", false},
        {w->comp[3], "1:4", false},      {w->xlo[0], "Link-RI", false},
        {w->xlo[1], "20Hz", false},      {w->xlo[2], "48dB/Oct", false},
        {w->xhi[0], "", false},
    };
    // The scoped trace names the failing widget by object name, since many rows share one loop.
    for (const Case& c : input) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->text(), QString(c.text));
        EXPECT_EQ(!c.button->icon().isNull(), c.icon);
    }
    // On an input, GroupBox4, GroupBox6 and GroupBox8 are hidden; on an output, GroupBox1 and
    // GroupBox7 are hidden. The lock cases further down show which sections these are.
    for (QWidget* box : {w->GroupBox1, w->GroupBox2, w->GroupBox3, w->GroupBox5, w->GroupBox7})
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
    for (QWidget* box : {w->GroupBox4, w->GroupBox6, w->GroupBox8})
        EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
    // The screenshot goes to the artifacts directory for inspection only and asserts nothing.
    w->grab().save(artifactsDir() + "/editor_input.png");

    // The same pointer variable is reassigned, so the assertions below read whichever window
    // open(9) returns.
    w = open(9);
    EXPECT_EQ(w->windowTitle(), "Controls Window Device1  Out Ch2");
    const Case output[] = {
        {w->channel, "Out 2", false},
        {w->name, "      ", false},
        {w->gain, "15dB", false},
        {w->ddelay[0], "650.000ms", false},
        {w->ddelay[1], "222.68m", false},
        {w->ddelay[2], "731.16ft", false},
        {w->polar, "+ Polarity", false},
        {w->mute, "Mute", false},
        {w->firl[0], "FIR", false},
        {w->firl[1], "1000Hz", false},
        {w->firh[0], "None", false},
        {w->lmt[0], "-20dBu", false},
        {w->lmt[1], "0.9ms", false},
        {w->lmt[2], "32x", false},
        {w->mix[0], "off", false},
        {w->mix[1], "-40", false},
        {w->mix[2], "0", false},
        {w->mix[3], "-2", false},
        {w->mix[4], "-25.25", false},
        {w->mix[7], "-39.75", false},
        // the input's graphic equaliser keeps what it showed, hidden
        {w->geq[0], "15dB ", false},
    };
    for (const Case& c : output) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->text(), QString(c.text));
        EXPECT_EQ(!c.button->icon().isNull(), c.icon);
    }
    for (QWidget* box :
         {w->GroupBox2, w->GroupBox3, w->GroupBox4, w->GroupBox5, w->GroupBox6, w->GroupBox8})
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
    for (QWidget* box : {w->GroupBox1, w->GroupBox7})
        EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
    w->grab().save(artifactsDir() + "/editor_output.png");
}

// Every channel, opened from its overview block, shows its own record.
TEST_F(EditorShows, EveryChannelFromItsOverviewBlock) {
    // Loops over all sixteen channels, inputs 0 to 7 and outputs 8 to 15. The expected texts come
    // from the units formatters applied to the fake's record, so this checks the mapping from
    // record to widget, not particular strings.
    for (Int32 ch = 0; ch < 16; ++ch) {
        SCOPED_TRACE(ch);
        ChannelEditorWindow* w = open(ch);
        ASSERT_NE(w, nullptr);
        // The reference is taken inside the loop, from the fake processor's record rather than the
        // program's copy.
        const device& d = fakes[0]->record;
        // Opening a channel from the overview also moves the program's channel selection.
        EXPECT_EQ(main().chnlselect, ch);
        EXPECT_EQ(w->channel->text(), ch < 8 ? QStringLiteral("In %1").arg(ch + 1)
                                             : QStringLiteral("Out %1").arg(ch - 7));
        EXPECT_EQ(w->gain->text(), units::gainText(d.gain[ch]));
        EXPECT_EQ(w->ddelay[0]->text(), units::delayMsText(d.delay[ch]));
        EXPECT_EQ(w->name->text(), main().nameconvert(ch));
        EXPECT_EQ(w->polar->text(), units::polarityText(d.pol[ch]));
        // The mute icon is present exactly when the channel is muted.
        EXPECT_EQ(w->mute->icon().isNull(), !d.mute[ch]);
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(w->eqlvl[b]->text(), units::eqLevelText(d.peq[ch].lvl[b])) << b;
            EXPECT_EQ(w->eqfreq[b]->text(), units::frequencyText(d.peq[ch].frq[b])) << b;
            EXPECT_EQ(w->eqbw[b]->text(), units::bandwidthText(d.peq[ch].bw[b])) << b;
            EXPECT_EQ(w->eqbp[b]->icon().isNull(), d.peq[ch].bp[b] != 1) << b;
        }
        EXPECT_EQ(w->xhi[1]->text(), units::frequencyText(d.xover[ch].freq[1]));
        // Only inputs have the graphic equaliser and compressor, and only outputs have mixer, FIR
        // and limiter. The output arrays take ch minus 8.
        if (ch < 8) {
            EXPECT_EQ(w->geq[17]->text(), units::geqLevelText(d.geq[ch].lvl[17]));
            EXPECT_EQ(w->comp[1]->text(), units::attackText(d.cma[ch]));
        } else {
            EXPECT_EQ(w->mix[5]->text(), units::mixLevelText(d.mix[ch - 8].lvl[5]));
            EXPECT_EQ(w->firh[1]->text(), units::frequencyText(d.fir[ch - 8].freq[1]));
            EXPECT_EQ(w->lmt[2]->text(), units::comprelease(d.lmr[ch - 8]));
        }
    }
}

// With nobody logged on, each device lock hides its own section in the editor. A log-on followed
// by one refresh shows it again.
TEST_F(EditorShows, SectionsFollowTheDevicesLocksUnlessLoggedOn) {
    ChannelEditorWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    struct Case {
        Int32 ch;
        int flag;
        QList<QWidget*> hidden;
    };
    const QList<QWidget*> signal = {w->lbl[1], w->ddelay[0], w->ddelay[1], w->ddelay[2],
                                    w->lbl[3], w->gain,      w->polar};
    const Case cases[] = {
        {2, lockInSignal, signal},
        {2, lockInEq, {w->GroupBox2}},
        {2, lockInGeq, {w->GroupBox1}},
        {2, lockInXover, {w->GroupBox5}},
        {2, lockInComp, {w->GroupBox7}},
        {2, lockInName, {w->lbl[2], w->name}},
        {2, lockMute, {w->mute}},
        {9, lockOutSignal, signal},
        {9, lockOutXoverFir, {w->GroupBox5, w->GroupBox6}},
        {9, lockOutLimit, {w->GroupBox8}},
        {9, lockOutMix, {w->GroupBox4}},
        {9, lockOutName, {w->lbl[2], w->name}},
        {9, lockInEq, {}},  // an input lock leaves the outputs alone
    };
    const QList<QWidget*> watched = {w->GroupBox1, w->GroupBox2, w->GroupBox4, w->GroupBox5,
                                     w->GroupBox6, w->GroupBox7, w->GroupBox8, w->lbl[1],
                                     w->lbl[2],    w->lbl[3],    w->name,      w->gain,
                                     w->polar,     w->mute,      w->ddelay[0]};
    const QList<QWidget*> inputOnly = {w->GroupBox1, w->GroupBox7};
    const QList<QWidget*> outputOnly = {w->GroupBox4, w->GroupBox6, w->GroupBox8};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ch " << c.ch << " flag " << c.flag);
        // All locks are cleared first, so exactly one flag is set per case and earlier cases leave
        // nothing behind.
        record().lock.fill(0);
        record().lock[c.flag] = 1;
        record().loggedon = 0;
        open(c.ch);
        for (QWidget* x : watched) {
            // Widgets of the other side stay hidden whatever the lock. Anything else must be
            // hidden exactly when the case lists it.
            const bool otherSide = (c.ch < 8 ? outputOnly : inputOnly).contains(x);
            EXPECT_EQ(x->isVisible(), !otherSide && !c.hidden.contains(x))
                << x->objectName().toStdString();
        }
        if (c.flag == lockInSignal) w->grab().save(artifactsDir() + "/editor_input_locked.png");
        // After a log-on the next refresh shows everything again.
        record().loggedon = 1;
        // The refresh is called directly after the log-on, so the reappearance does not wait on a
        // timer.
        w->screenupdate();
        for (QWidget* x : c.hidden) EXPECT_TRUE(x->isVisible()) << x->objectName().toStdString();
    }
}

// With four inputs and two outputs, the chooser lists inputs first, then outputs. Row r is channel
// r below numin and channel 8 plus (r minus numin) after it, so row 5 is channel 9 and row 4 is
// channel 8.
TEST_F(EditorShows, TheChannelChooserMovesTheEditorToAnotherChannel) {
    record().numin = 4;
    record().numout = 2;
    ChannelEditorWindow* w = open(9);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Listbox1->count(), 6);
    EXPECT_EQ(w->Listbox1->item(3)->text(), "In 4");
    EXPECT_EQ(w->Listbox1->item(5)->text(), "Out 2");

    QTest::mouseClick(w->channel, Qt::LeftButton);
    ASSERT_TRUE(w->Listbox1->isVisible());
    EXPECT_EQ(w->Listbox1->geometry().topLeft(), QPoint(40, 287));
    // The list opens on the current channel's row. Each Up key moves the editor at once: row 4
    // gives channel 8, then row 3 gives channel 3.
    EXPECT_EQ(w->Listbox1->currentRow(), 5);
    EXPECT_EQ(w->oldbtn, 1);
    w->grab().save(artifactsDir() + "/editor_channel_list.png");
    // Up twice: each row passed is shown at once; Escape keeps the last.
    QTest::keyClick(w->Listbox1, Qt::Key_Up);
    EXPECT_EQ(main().chnlselect, 8);
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->windowTitle(), "Controls Window Device1  Out Ch1");
    QTest::keyClick(w->Listbox1, Qt::Key_Up);
    EXPECT_EQ(main().chnlselect, 3);
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->channel->text(), "In 4");
    // Moving to an input brings the input-only GroupBox1 back within the same step.
    EXPECT_TRUE(w->GroupBox1->isVisible());
    QTest::keyClick(w->Listbox1, Qt::Key_Escape);
    EXPECT_FALSE(w->Listbox1->isVisible());
    EXPECT_EQ(main().chnlselect, 3);

    // One click on a row chooses it and closes the list.
    QTest::mouseClick(w->channel, Qt::LeftButton);
    // The reopened list starts on the row of the channel chosen before, here row 3.
    EXPECT_EQ(w->Listbox1->currentRow(), 3);
    QListWidget* l = w->Listbox1;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(4)).center());
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(main().chnlselect, 8);
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->channel->text(), "Out 1");
    EXPECT_TRUE(w->GroupBox4->isVisible());
}

// A panel or list of a section that the other side lacks closes when the overview moves the
// editor there; one of a section both sides have stays open for the new channel.
TEST_F(EditorShows, SwitchingSideClosesTheOtherSidesPanelsAndLists) {
    // Three panels or lists are exercised. The compressor threshold panel closes on an output, and
    // the shared Listbox4 opened by the limiter release closes on an input. The gain panel exists
    // on both sides, so it stays open with its button still checked.
    ChannelEditorWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->comp[0], Qt::LeftButton);  // compressor threshold
    ASSERT_TRUE(w->Rectangle1->isVisible());
    EXPECT_TRUE(w->comp[0]->isChecked());
    open(9);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    EXPECT_FALSE(w->comp[0]->isChecked());

    QTest::mouseClick(w->lmt[2], Qt::LeftButton);  // the limiter's release list
    ASSERT_TRUE(w->Listbox4->isVisible());
    EXPECT_EQ(w->Listbox4->x(), 926);
    open(3);
    EXPECT_FALSE(w->Listbox4->isVisible());

    QTest::mouseClick(w->gain, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    open(12);
    EXPECT_TRUE(w->Rectangle1->isVisible());
    EXPECT_TRUE(w->gain->isChecked());
}

// A lock that arrives while a panel or list of its section is open: the refresh that hides
// the section closes them, so nothing can edit it any more. Other sections' panels stay.
TEST_F(EditorShows, ALockClosesTheOpenPanelOrListOfItsSection) {
    // Locks apply only while nobody is logged on, so the log-on state is cleared once for all
    // cases.
    ChannelEditorWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    record().loggedon = 0;
    struct Case {
        QAbstractButton* opener;
        QWidget* open;
        int flag;
    };
    const Case cases[] = {
        {w->eqlvl[3], w->Rectangle1, lockInEq}, {w->eqtyp[5], w->Listbox2, lockInEq},
        {w->xlo[2], w->Listbox6, lockInXover},  {w->comp[2], w->Listbox4, lockInComp},
        {w->geq[7], w->Rectangle1, lockInGeq},  {w->ddelay[0], w->Rectangle1, lockInSignal},
        {w->name, w->Rectangle2, lockInName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener->objectName().toStdString());
        record().lock.fill(0);
        // The refresh after clearing the locks shows every section again, so each case starts with
        // its opener visible and clickable.
        w->screenupdate();
        QTest::mouseClick(c.opener, Qt::LeftButton);
        ASSERT_TRUE(c.open->isVisible());
        // A lock on some other section is set first. The compressor's is used when the case itself
        // is the graphic equaliser. The open panel must survive that refresh.
        record().lock[lockInGeq == c.flag ? lockInComp : lockInGeq] = 1;  // another section
        w->screenupdate();
        EXPECT_TRUE(c.open->isVisible());
        record().lock[c.flag] = 1;
        w->screenupdate();
        EXPECT_FALSE(c.open->isVisible());
        EXPECT_FALSE(c.opener->isChecked());
    }
    // Closing a list because of a lock is not a choice: no type, slope or release frame may reach
    // the processor.
    EXPECT_TRUE(fakes[0]->framesWith("EQT0").isEmpty());
    EXPECT_TRUE(fakes[0]->framesWith("XRS0").isEmpty());
    EXPECT_TRUE(fakes[0]->framesWith("CMR0").isEmpty());
}

// A value the lists do not hold opens its list with no row selected.
TEST_F(EditorShows, ValuesOutsideAListSelectNoRow) {
    ChannelEditorWindow* w = open(2);
    ASSERT_NE(w, nullptr);
    // Band 1 holds type 7, which no row names, so the list opens with no current or selected row.
    QTest::mouseClick(w->eqtyp[1], Qt::LeftButton);  // type 7
    ASSERT_TRUE(w->Listbox2->isVisible());
    EXPECT_EQ(w->Listbox2->currentRow(), -1);
    EXPECT_TRUE(w->Listbox2->selectedItems().isEmpty());
    QTest::mouseClick(w->xhi[0], Qt::LeftButton);  // crossover type 9
    // Opening another list closes the one already open, so only one list is shown at a time.
    EXPECT_FALSE(w->Listbox2->isVisible());
    ASSERT_TRUE(w->Listbox3->isVisible());
    EXPECT_EQ(w->Listbox3->x(), 794);
    EXPECT_EQ(w->Listbox3->currentRow(), -1);
    QTest::mouseClick(w->eqtyp[0], Qt::LeftButton);  // type 2
    EXPECT_EQ(w->Listbox2->currentRow(), 2);
    // Listbox2 sits inside GroupBox2, so its window x is the sum of both. Band 0 gives 244 here,
    // and the edit tests expect 364 for band 2.
    EXPECT_EQ(w->Listbox2->x() + w->GroupBox2->x(), 244);
    // opening sent nothing
    EXPECT_TRUE(fakes[0]->framesWith("EQT0").isEmpty());
    EXPECT_TRUE(fakes[0]->framesWith("XRT0").isEmpty());
}

// The editor's title names the device it edits, as the other windows of that device do.
TEST_F(EditorWithDevice, TheTitleNamesTheDeviceOpenedFromItsOverview) {
    // Two fakes, then the second device row is clicked, so the program's current device is index
    // 1.
    addFake();
    addFake();
    ASSERT_NO_FATAL_FAILURE(start());
    clickDeviceRow(*shell, 1);
    // The overview pointer is fetched again from the window registry after the device switch,
    // before channels are opened through it.
    overview = qobject_cast<OverviewWindow*>(shell->windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    ASSERT_EQ(main().curdev, 1);

    ChannelEditorWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    // The title numbers devices from one, so index 1 reads "Device2".
    EXPECT_EQ(w->windowTitle(), "Controls Window Device2  In Ch1");
    w->grab().save(artifactsDir() + "/editor_device2.png");
    w = open(9);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Controls Window Device2  Out Ch2");
}
