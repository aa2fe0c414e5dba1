// The copy dialog against two fake processors: whole channels copied by clicks, the module
// boxes of each side, refusals, and a close during a copy.
#include "setup/copywindow.h"

#include <gtest/gtest.h>

#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "support/copying.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

namespace {

class CopyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Record k gets the value k + 1, so the two devices differ and any copied data shows up;
        // each fake must be listening before configureOverTcp points Main at it.
        for (int k = 0; k < 2; ++k) {
            fakes[k].record = distinctRecord(k + 1, QStringLiteral("UNIT %1").arg(k + 1));
            ASSERT_TRUE(fakes[k].listenTcp());
        }
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        configureOverTcp(m, fakes);
        // Queues one yes answer for the first prompt that the start-up raises.
        shell->prompts.answers = {true};
        shell->program->start();
        // Set-up is done only when Main is idle, device 2 (dev[1]) is connected and Window6 is
        // hidden.
        ASSERT_TRUE(spinUntil([&] {
            return m.mode == modeidle && m.dev[1].connected == 1 &&
                   !shell->windows().isVisible(Win::Window6);
        }));
        m.Timer1.stop();  // no meter polls among the frames counted here
        // The predicate never holds, so this spins for the full 50 and lets late frames land
        // before any test records a frame count.
        spinUntil([] { return false; }, 50);
        shell->prompts.messages.clear();  // there is no settings file
    }
    void TearDown() override { shell.reset(); }

    // Opens the window through its menu entry, as a user would; returns null if the entry made no
    // copy window.
    CopyWindow* open() {
        shell->program->menuBar().entry("SetupCopy")->trigger();
        return qobject_cast<CopyWindow*>(shell->windows().existing(Win::copywin));
    }

    // Clicks "Copy" and waits for `frames` more frames at fake k.
    void copyAndWait(CopyWindow* w, int k, int frames) {
        // The count is taken before the click, so only frames caused by this copy are counted.
        const qsizetype before = fakes[k].frames.size();
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // Waits for at least `frames` frames, settles for 50, then requires exactly that many, so
        // any extra frame fails the test.
        ASSERT_TRUE(spinUntil([&] { return fakes[k].frames.size() >= before + frames; }));
        spinUntil([] { return false; }, 50);
        EXPECT_EQ(fakes[k].frames.size(), before + frames);
    }

    FakeProcessor fakes[2];
    std::unique_ptr<Shell> shell;
};

}  // namespace

TEST_F(CopyWindowTest, WholeChannelsReachTheSecondDeviceAndNothingElseChanges) {
    CopyWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Copy Setup");
    EXPECT_EQ(w->size(), QSize(371, 550));
    const QList<QPair<QWidget*, QRect>> design = {
        {w->GroupBox1, {24, 12, 327, 486}},    {w->ComboBox1, {124, 38, 100, 20}},
        {w->ComboBox2, {124, 102, 100, 20}},   {w->ComboBox4, {236, 102, 100, 20}},
        {w->ComboBox3, {124, 132, 100, 20}},   {w->ComboBox5, {236, 132, 100, 20}},
        {w->CheckBox1[0], {124, 173, 60, 20}}, {w->CheckBox1[10], {124, 433, 60, 20}},
        {w->CheckBox2, {124, 469, 100, 20}},   {w->PushButton1, {271, 510, 80, 20}},
    };
    expectDesign(w, design);
    expectCaptionsFit(w);
    expectCheckBoxCaptionsWhole(w, 11);
    EXPECT_EQ(w->ComboBox1->currentText(), "Input");
    EXPECT_EQ(w->ComboBox2->count(), 16);
    EXPECT_EQ(w->ComboBox5->count(), 8);
    for (int i : {9, 10}) EXPECT_FALSE(w->CheckBox1[size_t(i)]->isEnabled());

    // Input 2 of device 1 to input 5 of device 2, every module.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox4, 1));
    // Index 1 of ComboBox3 is device 2, and index 4 of ComboBox5 is its channel 5; ComboBox4 index
    // 1 chose source channel 2.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox3, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox5, 4));
    // Ticking CheckBox2 ticks every module box, which the next line checks.
    tick(w->CheckBox2);
    for (QCheckBox* b : w->CheckBox1) EXPECT_TRUE(b->isChecked());
    const device source = fakes[0].record;
    // The arguments (0, 1, 4) are the input kind, source index 1 (channel 2) and destination index
    // 4 (channel 5), the same indexes chosen above.
    device expected = copiedChannel(fakes[1].record, source, 0, 1, 4);
    ASSERT_NO_FATAL_FAILURE(copyAndWait(w, 1, 52));
    // The fake's record and Main's copy of device 2 must both match, so the copy is sent and
    // mirrored locally.
    EXPECT_TRUE(comparable(fakes[1].record) == comparable(expected));
    EXPECT_TRUE(comparable(shell->main().dev[1]) == comparable(expected));
    EXPECT_TRUE(w->isVisible());

    // Outputs: the input-only modules are skipped with their ticks kept.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 1));
    // In the output state these boxes keep their ticks but are disabled, so a copy skips them.
    for (int i : {3, 6, 8}) {
        EXPECT_FALSE(w->CheckBox1[size_t(i)]->isEnabled());
        EXPECT_TRUE(w->CheckBox1[size_t(i)]->isChecked());
    }
    for (int i : {9, 10}) EXPECT_TRUE(w->CheckBox1[size_t(i)]->isEnabled());
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox4, 2));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox5, 7));
    // Built from the record as the first copy left it, so that copy's result must survive; 1 means
    // outputs, 2 is channel 3 and 7 is channel 8.
    expected = copiedChannel(fakes[1].record, source, 1, 2, 7);
    ASSERT_NO_FATAL_FAILURE(copyAndWait(w, 1, 26));
    EXPECT_TRUE(comparable(fakes[1].record) == comparable(expected));
    // The source device must be untouched by either copy.
    EXPECT_TRUE(fakes[0].record == source);
    EXPECT_TRUE(shell->prompts.messages.isEmpty());

    EXPECT_TRUE(w->grab().save(artifactsDir() + "/copywin.png"));
}

TEST_F(CopyWindowTest, RefusedCopiesSendNothing) {
    CopyWindow* w = open();
    ASSERT_NE(w, nullptr);
    tick(w->CheckBox2);
    const qsizetype before[2] = {fakes[0].frames.size(), fakes[1].frames.size()};
    const device records[2] = {shell->main().dev[0], shell->main().dev[1]};
    // Copying a channel onto itself is refused without a message, because the later check expects
    // exactly one message.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);  // device 1 channel 1 onto itself
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox3, 2));   // device 3 is not configured
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.messages, QStringList{ChannelCopy::notConfiguredMessage(3)});
    // After settling, neither fake may have received a frame and Main's records must be unchanged.
    spinUntil([] { return false; }, 50);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(fakes[k].frames.size(), before[k]);
        EXPECT_TRUE(shell->main().dev[k] == records[k]);
    }
}

TEST_F(CopyWindowTest, ACopyCannotBeRestartedAndClosingWaitsForItsEnd) {
    CopyWindow* w = open();
    ASSERT_NE(w, nullptr);
    // From device 2 to the current device, which answers every frame before the next goes.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 1));
    tick(w->CheckBox2);
    // The QPointer turns null when the window is deleted, which shows the deferred close actually
    // ran.
    QPointer<CopyWindow> window(w);
    bool tried = false;
    // While the first frames arrive the user clicks "Copy" again and closes the window.
    QObject::connect(&fakes[0], &FakeProcessor::frameReceived, w, [&] {
        // Acts only on the first frame that arrives, while the copy is still running.
        if (tried) return;
        tried = true;
        EXPECT_TRUE(w->copying());
        EXPECT_FALSE(w->PushButton1->isEnabled());
        // Calling the action directly gets past the disabled button; it must not start a second
        // copy.
        w->PushButton1_Action();
        w->close();
        // A close during a copy leaves the window visible until the copy ends.
        EXPECT_TRUE(w->isVisible());
    });
    const qsizetype before = fakes[0].frames.size();
    const device expected = copiedChannel(fakes[0].record, fakes[1].record, 0, 0, 0);
    // The checks right after the click show that the whole copy finished before the click
    // returned.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_TRUE(tried);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(w->isVisible());  // closed when the copy ended
    // The close only queues a deferred delete; running it must remove the window from the registry
    // too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(shell->windows().existing(Win::copywin), nullptr);
    spinUntil([] { return false; }, 50);
    // Exactly one copy's 52 frames, so the second click sent nothing.
    EXPECT_EQ(fakes[0].frames.size(), before + 52);
    EXPECT_TRUE(comparable(fakes[0].record) == comparable(expected));

    // A fresh window: first rows, nothing ticked, the input state.
    w = open();
    ASSERT_NE(w, nullptr);
    // A reopened window starts from defaults, not from the choices made before it was closed.
    EXPECT_EQ(w->ComboBox3->currentIndex(), 0);
    EXPECT_FALSE(w->CheckBox2->isChecked());
    for (QCheckBox* b : w->CheckBox1) EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(w->CheckBox1[9]->isEnabled());
}
