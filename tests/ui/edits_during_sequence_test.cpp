// Edits made in a window while a sequence holds the engine (here a preset transfer) are
// refused: nothing is sent or stored, the status line says what runs, and the window shows
// the record's values again.
#include <gtest/gtest.h>

#include <QTest>

#include "faders/gainwindow.h"
#include "twodevices_fixture.h"
#include "units/display.h"
#include "units/steps.h"

using namespace qv;
using namespace qv::test;

namespace {

class EditsDuringSequence : public TwoDevices {};

TEST_F(EditsDuringSequence, TheGainWindowShowsTheRecordAgainAndSendsNothing) {
    link(0, {&lnkstrct::modgain, &lnkstrct::modmute});
    Main& m = main();
    m.ioselect = 0;
    GainWindow* w = window<GainWindow>(Win::Window3);
    ASSERT_NE(w, nullptr);
    const device before = m.dev[0];
    auto edits = [&](int k) { return sent(k, "LVL0").size() + sent(k, "MUT0").size(); };
    const qsizetype edits0 = edits(0);
    const qsizetype edits1 = edits(1);

    ASSERT_TRUE(m.beginSequence(Sequence::presetTransfer));
    QTest::mouseClick(w->add1[4], Qt::LeftButton);  // gain step
    QTest::keyClick(w->fadin[2], Qt::Key_Up);       // fader step
    QTest::mouseClick(w->mute[4], Qt::LeftButton);  // mute toggle
    settle();
    tick();

    EXPECT_EQ(m.dev[0].gain[4], before.gain[4]);
    EXPECT_EQ(m.dev[0].gain[2], before.gain[2]);
    EXPECT_EQ(m.dev[0].mute[4], before.mute[4]);
    EXPECT_EQ(w->valgain[4]->text(), units::gainText(before.gain[4]));
    EXPECT_EQ(w->fadin[4]->value(), units::gainFaderPosition(before.gain[4]));
    EXPECT_EQ(w->fadin[2]->value(), units::gainFaderPosition(before.gain[2]));
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_EQ(edits(0), edits0);  // the tick's meter poll is all that went out
    EXPECT_EQ(edits(1), edits1);
    w->grab().save(artifactsDir() + "/gainwindow_refused_during_sequence.png");

    // Once the sequence has ended the same click goes through.
    m.endSequence(Sequence::presetTransfer);
    QTest::mouseClick(w->add1[4], Qt::LeftButton);
    tick();
    EXPECT_EQ(fakes[0].record.gain[4], m.dev[0].gain[4]);
    EXPECT_NE(m.dev[0].gain[4], before.gain[4]);
}

}  // namespace

namespace {

// A fader held before a sequence began and moved and let go while it runs: each step is
// refused, and once the hand lets go the fader shows the gain that stands within a frame, not
// where the hand left it.
TEST_F(EditsDuringSequence, AFaderLetGoWhileASequenceRunsGoesBackWithinAFrame) {
    Main& m = main();
    m.ioselect = 0;
    GainWindow* w = window<GainWindow>(Win::Window3);
    ASSERT_NE(w, nullptr);
    QSlider* f = w->fadin[2];
    const Int32 stands = m.dev[0].gain[2];
    const QPoint from = f->rect().center(), to = from - QPoint(0, 50);
    QTest::mousePress(f, Qt::LeftButton, {}, from);

    ASSERT_TRUE(m.beginSequence(Sequence::presetTransfer));
    QMouseEvent move(QEvent::MouseMove, QPointF(to), f->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f, &move);
    // The hand holds it a moment: the windows are drawn, the held fader left where it is.
    EXPECT_TRUE(windowsUpToDate(m));
    ASSERT_NE(f->value(), units::gainFaderPosition(stands));
    QTest::mouseRelease(f, Qt::LeftButton, {}, to);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(m.dev[0].gain[2], stands);
    EXPECT_EQ(f->value(), units::gainFaderPosition(stands));
    EXPECT_EQ(w->valgain[2]->text(), units::gainText(stands));
    EXPECT_EQ(m.fadermode, 0);
    w->grab().save(artifactsDir() + "/gainwindow_fader_let_go_during_sequence.png");
    m.endSequence(Sequence::presetTransfer);
}

}  // namespace
