// Windows whose sends wait for a linked processor, closed or clicked again by the user while
// the send waits, always through Qt's own input paths (mouse on a list's viewport, a tool
// button's release, keys): the window outlives the wait and goes once it is over, and the
// control, the record and both processors end up holding the same value.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "model/clock.h"

#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/channeleditorwindow.h"
#include "editor/editorcontrols.h"
#include "editor/graphcanvas.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/microphonewindow.h"
#include "presets/presetswindow.h"
#include "setup/copywindow.h"
#include "support/copying.h"
#include "support/fake_wallpanel.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "units/display.h"
#include "wallpanel/panelimage.h"
#include "wallpanel/wallpanelprogramwindow.h"
#include "wallpanel/wallpanelsetupwindow.h"

using namespace qv;
using namespace qv::test;

namespace {

// Clicks the centre of the row's visual rectangle on the viewport, because a QListWidget takes its
// mouse input through its viewport and not through the list itself. Clicking the list widget
// directly would bypass the list's own selection path that these tests mean to exercise.
void clickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// The editor's fields overwrite at the cursor: empty the field with Delete, then type.
void typeInto(QLineEdit* f, const QString& text) {
    // Starting at position 0, each Delete removes the character after the cursor until the field
    // is empty. The guard caps this at 50 presses, so a field that never empties cannot loop
    // forever; it would keep whatever is left and the typed text would follow it.
    f->setCursorPosition(0);
    for (int guard = 0; !f->text().isEmpty() && guard < 50; ++guard)
        QTest::keyClick(f, Qt::Key_Delete);
    QTest::keyClicks(f, text);
}

// Fixture over TwoDevices with a device 2 linked to the current one. Its helpers arm an input from
// inside the next send's wait and then check the outcome. The three fields are written only by the
// armed callbacks and read back after the input has returned.
class WaitingSends : public TwoDevices {
  public:
    // The table's steps reach the fixture through a reference.
    using TwoDevices::fakes;
    using TwoDevices::main;
    using TwoDevices::shell;
    using TwoDevices::window;

  protected:
    // Arms a close of window `w` for the first moment events run, i.e. inside the wait of the
    // send that the next input starts. `escape`: by the Escape key instead of the close box.
    void closeInsideWait(Win w, bool escape = false) {
        // Both flags are cleared before arming, so a result left from an earlier case in the same
        // loop cannot pass for this one.
        closed = false;
        hiddenAtOnce = false;
        // Dropping the connection before arming makes the next linked send wait, so the zero-delay
        // timer below fires inside that wait and not after the input.
        dropLinkedConnection();
        QTimer::singleShot(0, [this, w, escape] {
            // If the window is already gone when the timer fires, the callback returns without
            // setting `closed`. expectClosedAfterTheWait then reports "the send did not wait".
            QWidget* x = shell->windows().existing(w);
            if (!x) return;
            // The grab happens before the close, so the saved picture shows the window as it stood
            // inside the wait.
            shot = x->grab();
            if (escape)
                QTest::keyClick(x, Qt::Key_Escape);
            else
                x->close();
            closed = true;
            // Visibility is read right after the close, while the send's handler is still under
            // way. This is what expectClosedAfterTheWait checks as "hid the window at once".
            hiddenAtOnce = !x->isVisible();
        });
    }

    // The link to device 2 connects anew on its next send: that send waits for the connect
    // (a send on an open connection may finish before events run).
    void dropLinkedConnection() {
        // The socket and curdev2 are reset together. The next linked send then finds no open
        // connection and has to wait.
        main().TCPSocket2.close();
        main().curdev2 = -1;
    }

    // After the input returned: the close came inside the wait, hid the window at once and
    // destroyed it only afterwards.
    void expectClosedAfterTheWait(Win w, QPointer<QWidget> window) {
        // These three checks run straight after the input returned and before any further events.
        // The window must already be hidden, and still be held by the shell, for the later steps
        // to prove that it was destroyed only after the wait.
        EXPECT_TRUE(closed) << "the send did not wait";
        EXPECT_TRUE(hiddenAtOnce);
        EXPECT_FALSE(shell->windows().isVisible(w));
        // settle() runs the pending events, including the deferred deletion queued by the close.
        // Only after it may the window be gone, the QPointer null and the shell's pending-delete
        // count zero.
        settle();
        EXPECT_EQ(shell->windows().existing(w), nullptr);
        EXPECT_TRUE(window.isNull()) << "the window was not destroyed after the wait";
        EXPECT_EQ(shell->windows().pendingDeletes(), 0);
    }

    // Both processors and the record hold `value` under `code` (the current device's copy
    // goes out on the pump's tick).
    void expectEverywhere(const QByteArray& code, int value) {
        // Two ticks of the pump give the current device's copy time to go out before the frames
        // are inspected. Only the last frame with `code` on each side is compared, so earlier
        // frames with other values do not matter. ASSERT keeps .last() from running on an empty
        // list.
        tick();
        tick();
        ASSERT_FALSE(sent(1, code).isEmpty()) << code.constData();
        EXPECT_EQ(sent(1, code).last().value, value) << code.constData();
        ASSERT_FALSE(sent(0, code).isEmpty()) << code.constData();
        EXPECT_EQ(sent(0, code).last().value, value) << code.constData();
    }

    // The channel editor on output 1 with the list of its low crossover's types open.
    ChannelEditorWindow* editorWithCrossoverList() {
        // The selection is set before the window is opened, so the editor opens on channel 8.
        // Clicking xlo[0] opens Listbox3. EXPECT is used rather than ASSERT because gtest's ASSERT
        // macros only work in functions that return void.
        main().chnlselect = 8;
        auto* w = window<ChannelEditorWindow>(Win::Window2);
        if (!w) return nullptr;
        QTest::mouseClick(w->xlo[0], Qt::LeftButton);
        EXPECT_TRUE(w->Listbox3->isVisible());
        return w;
    }

    // Set true by the armed callback once the close has been made. If it is still false after the
    // input, no events ran inside the send.
    bool closed = false;
    // Whether the window was already invisible right after close() returned, inside the wait.
    bool hiddenAtOnce = false;
    // Picture of the window taken inside the wait; the tests save it under the artifacts
    // directory.
    QPixmap shot;
};

}  // namespace

// The crash: a list choice sent to a linked processor, the editor closed while the send
// waits. Qt's list code is still under the handler, by mouse and by the arrow keys.
TEST_F(WaitingSends, TheChannelEditorClosedDuringAListChoiceOutlivesTheWait) {
    // Only the crossover flag is linked, on side 1, so the crossover type choice is passed on to
    // device 2.
    link(1, {&lnkstrct::modxover});
    // The loop runs twice, once by mouse and once by arrow key. Each pass reopens the editor,
    // because the previous pass closed and destroyed it.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "arrow key" : "mouse");
        ChannelEditorWindow* w = editorWithCrossoverList();
        ASSERT_NE(w, nullptr);
        const QPointer<QWidget> watched(w);
        // The current type decides which row is chosen, and both formulas wrap over 4 rows so the
        // chosen row always differs from `before`. For example, with before = 3 the key pass wants
        // row 0 (reached by Home), and the mouse pass wants row 1. With before = 1 the key pass
        // wants row 2 and the mouse pass row 3.
        const int before = main().dev[0].xover[8].typ[0];
        const int row = byKey ? (before + 1) % 4 : (before + 2) % 4;
        closeInsideWait(Win::Window2);
        if (byKey) {
            w->Listbox3->setFocus();

            // Down moves one row, from `before` to before+1. On the last row Home is used instead,
            // which lands on row 0 and matches (before + 1) % 4.
            QTest::keyClick(w->Listbox3, before + 1 < 4 ? Qt::Key_Down : Qt::Key_Home);
        } else {
            clickRow(w->Listbox3, row);
        }
        expectClosedAfterTheWait(Win::Window2, watched);
        // Both records hold the chosen row even though the window was closed mid-send. The choice
        // was completed, not lost with the window.
        EXPECT_EQ(main().dev[0].xover[8].typ[0], row);
        EXPECT_EQ(main().dev[1].xover[8].typ[0], row);
        ASSERT_NO_FATAL_FAILURE(expectEverywhere("XRT0", row));
    }
}

// A second step during a wait is not made, and the control shows the value that stands.
TEST_F(WaitingSends, ASecondStepDuringAWaitLeavesTheControlOnTheValueThatStands) {
    // Both crossover and gain are linked on side 1. The first half of this test uses the crossover
    // slope list, the second half the gain window's "+".
    link(1, {&lnkstrct::modxover, &lnkstrct::modgain});
    main().chnlselect = 8;
    // Slope 0 makes the first Down land on row 1, so a refused second Down would have shown row 2.
    main().dev[0].xover[8].slope[0] = 0;
    auto* e = window<ChannelEditorWindow>(Win::Window2);
    QTest::mouseClick(e->xlo[2], Qt::LeftButton);
    ASSERT_TRUE(e->Listbox6->isVisible());
    e->Listbox6->setFocus();
    // -1 is a sentinel. If the timer never fires inside the wait, the check below fails against
    // it.
    int shownDuringWait = -1;
    dropLinkedConnection();
    // This callback runs inside the wait of the Down pressed below, and presses Down a second
    // time.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(e->Listbox6, Qt::Key_Down);
        // The refused step goes back to the value that stands within a frame.
        EXPECT_TRUE(spinUntil([&] { return !main().drawsPending(); }));
        // Read once no draws are pending. A refused step has by then been drawn back to row 1.
        shownDuringWait = e->Listbox6->currentRow();
    });
    QTest::keyClick(e->Listbox6, Qt::Key_Down);
    // The list showed row 1 inside the wait, so the refused step never appeared as a slope that
    // was not sent.
    EXPECT_EQ(shownDuringWait, 1) << "the list showed a slope that was not sent";
    EXPECT_EQ(e->Listbox6->currentRow(), 1);
    EXPECT_EQ(main().dev[0].xover[8].slope[0], 1);
    ASSERT_NO_FATAL_FAILURE(expectEverywhere("XRS0", 1));
    saveShot(e, "waits_second_slope_step.png");

    // "+" on the gain window: the second click shows the standing level, not one it skipped
    main().ioselect = 1;
    // Level 100 makes the first "+" go to 101. A second "+" accepted inside the wait would have
    // reached 102.
    main().dev[0].gain[8] = 100;
    auto* g = window<GainWindow>(Win::Window3);
    QString labelDuringWait;
    dropLinkedConnection();
    // The second "+" on add1[0] runs inside the wait of the first one.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(g->add1[0], Qt::LeftButton);
        EXPECT_TRUE(spinUntil([&] { return !main().drawsPending(); }));
        labelDuringWait = g->valgain[0]->text();
    });
    QTest::mouseClick(g->add1[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(main().dev[0].gain[8], 101);
    ASSERT_NO_FATAL_FAILURE(expectEverywhere("LVL0", 101));
    // The label read inside the wait equals the final label, so it never showed a skipped level.
    EXPECT_EQ(labelDuringWait, g->valgain[0]->text());
    // Exactly one LVL0 frame with 101 reached device 2; the refused click sent nothing.
    EXPECT_EQ(values(1, "LVL0"), QList<int>{101});
}

// A fader or an equaliser slider released passes its level on to the linked processor and
// waits. A second drag inside that wait would pass its level on first and be overtaken by
// the first one's: it is refused, and the slider shows the level that stands.
TEST_F(WaitingSends, ASliderDragDuringItsLinkedSendIsRefused) {
    // Each case names a link flag, where to find the slider, the frame code, how to read the level
    // from a record, and how to turn a level into the slider's position for comparison.
    struct Case {
        const char* name;
        Int32 lnkstrct::*flag;
        std::function<QSlider*(LiveMixerWindow*)> slider;
        QByteArray code;
        std::function<Int32(const device&)> level;
        std::function<int(Int32)> position;
    };
    const Case cases[] = {
        {"fader", &lnkstrct::modgain, [](LiveMixerWindow* w) { return w->fader[6]; },
         "LVL0", [](const device& d) { return d.gain[6]; },
         [](Int32 g) { return units::gainFaderPosition(g); }},
        {"equaliser slider", &lnkstrct::modgeq, [](LiveMixerWindow* w) { return w->geq[4]; }, "EQL1",
         [](const device& d) { return d.geq[0].lvl[4]; },
         [](Int32 l) { return units::geqSliderPosition(l, units::GeqRange::twelveDb); }},
    };
    // The cases reuse one live mixer window, so each pass resets the link group before linking
    // just its own flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing lnk[0] stops the previous case's flag from staying linked.
        main().lnk[0] = lnkstrct{};
        link(0, {c.flag});
        auto* w = window<LiveMixerWindow>(Win::Livewin);
        ASSERT_NE(w, nullptr);
        QSlider* f = c.slider(w);
        // Only device 2's frames are cleared, so values(1, code) below counts just this case's
        // frames.
        fakes[1].frames.clear();
        // The press and move start the drag without releasing it. The release further down is the
        // input whose linked send waits.
        QTest::mousePress(f, Qt::LeftButton, {}, QPoint(5, 60));
        QTest::mouseMove(f, QPoint(5, 80));
        // The level is read after the move and before the release. The test expects the release to
        // send this level, and expects nothing during the wait to change it.
        const Int32 released = c.level(main().dev[0]);
        int shownDuringWait = -1;
        closed = false;
        dropLinkedConnection();
        // Runs inside the release's wait: a full second drag to other points. Its position is read
        // while the button is still held.
        QTimer::singleShot(0, [&] {
            QTest::mousePress(f, Qt::LeftButton, {}, QPoint(5, 120));
            QTest::mouseMove(f, QPoint(5, 140));
            shownDuringWait = f->value();
            QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(5, 140));
            closed = true;
        });
        // This release starts the waiting send. The callback above runs inside it, so by the time
        // the release returns, `closed` marks that the second drag happened.
        QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(5, 80));
        EXPECT_TRUE(closed) << "the send did not wait";
        EXPECT_EQ(c.level(main().dev[0]), released);
        EXPECT_EQ(c.level(main().dev[1]), released);
        EXPECT_EQ(shownDuringWait, c.position(released));
        EXPECT_EQ(f->value(), c.position(released));
        // After the refused drag no drag remains active and fadermode is back to 0.
        EXPECT_FALSE(w->dragging());
        EXPECT_EQ(main().fadermode, 0);
        ASSERT_NO_FATAL_FAILURE(expectEverywhere(c.code, released));
        EXPECT_EQ(values(1, c.code), QList<int>{released});
        // Spaces in the case name become underscores, e.g.
        // "waits_second_drag_equaliser_slider.png".
        saveShot(w, QStringLiteral("waits_second_drag_%1.png")
                        .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'))));
    }
}

// Two windows that edit the same parameter: the first one's step passes it on to the linked
// processor and waits; the second window's step, made inside that wait, is refused. Every
// member of the group holds the first step's value, each exactly once, and the second
// window's control shows it.
TEST_F(WaitingSends, AStepInAnotherWindowDuringAWaitingSendIsRefused) {
    // Each case pairs two windows over one parameter. `first` is the input whose linked send
    // waits, `second` is made from inside that wait, and `shows` judges the second window's
    // control afterwards.
    struct Case {
        const char* name;
        std::initializer_list<Int32 lnkstrct::*> flags;
        Int32 io;
        std::function<void(WaitingSends&)> prime;   // opens both windows, readies the first
        std::function<void(WaitingSends&)> first;   // the input whose linked send waits
        std::function<void(WaitingSends&)> second;  // the other window's input, inside it
        QByteArray code;
        std::function<int(const device&)> value;
        std::function<int(int)> expected;  // the first step's value, from the one before it
        std::function<bool(WaitingSends&, int)> shows;  // the second control shows the value
        Win shot;                                       // the second window
    };
    // Each lookup returns null when the window is not open or is not of that class. The cases call
    // them only after `prime` has opened the window.
    const auto gainWin = [](WaitingSends& t) {
        return qobject_cast<GainWindow*>(t.shell->windows().existing(Win::Window3));
    };
    const auto overview = [](WaitingSends& t) {
        return qobject_cast<OverviewWindow*>(t.shell->windows().existing(Win::window1));
    };
    const auto live = [](WaitingSends& t) {
        return qobject_cast<LiveMixerWindow*>(t.shell->windows().existing(Win::Livewin));
    };
    const auto editor = [](WaitingSends& t) {
        return qobject_cast<ChannelEditorWindow*>(t.shell->windows().existing(Win::Window2));
    };
    const auto copier = [](WaitingSends& t) {
        return qobject_cast<CopyWindow*>(t.shell->windows().existing(Win::copywin));
    };
    // The copy dialog set to copy `module` from channel 1 of device 2 to channel `ch` (side
    // `io`) of device 1.
    const auto copyReady = [copier](WaitingSends& t, Int32 io, int ch, CopyModule module) {
        t.shell->program->menuBar().entry("SetupCopy")->trigger();
        CopyWindow* c = copier(t);
        ASSERT_NE(c, nullptr);
        ASSERT_NO_FATAL_FAILURE(choose(c->ComboBox1, io));
        ASSERT_NO_FATAL_FAILURE(choose(c->ComboBox2, 1));
        ASSERT_NO_FATAL_FAILURE(choose(c->ComboBox4, 0));
        ASSERT_NO_FATAL_FAILURE(choose(c->ComboBox3, 0));
        ASSERT_NO_FATAL_FAILURE(choose(c->ComboBox5, ch));
        qv::test::tick(c->CheckBox1[size_t(module)]);
    };
    const auto copyClick = [copier](WaitingSends& t) {
        QTest::mouseClick(copier(t)->PushButton1, Qt::LeftButton);
    };
    // Nothing of the copy (its code `other`) reached device 1, and "Copy" can be pressed.
    const auto copyRefused = [copier](const QByteArray& other) {
        return [copier, other](WaitingSends& t, int) {
            return t.fakes[0].framesWith(other).isEmpty() && copier(t)->PushButton1->isEnabled();
        };
    };
    // For the on/off parameters the first step flips the value: 0 gives 1 and 1 gives 0.
    const auto toggled = [](int before) { return 1 - before; };
    // A control counts as showing `v` when its icon is set exactly for a non-zero value and empty
    // for 0.
    const auto iconShows = [](QAbstractButton* b, int v) { return b->icon().isNull() == (v == 0); };

    const Case cases[] = {
        {"gain window mute, overview mute", {&lnkstrct::modmute}, 0,
         [](WaitingSends& t) {
             // Side 0 is selected before the gain window opens; the overview is opened first, so
             // the gain window's click comes second.
             t.main().ioselect = 0;
             t.window<OverviewWindow>(Win::window1);
             t.window<GainWindow>(Win::Window3);
         },
         [gainWin](WaitingSends& t) { QTest::mouseClick(gainWin(t)->mute[2], Qt::LeftButton); },
         [overview](WaitingSends& t) {
             QTest::mouseClick(overview(t)->mutin[2], Qt::LeftButton);
         },
         "MUT0", [](const device& d) { return d.mute[2] ? 1 : 0; }, toggled,
         [overview, iconShows](WaitingSends& t, int v) {
             return iconShows(overview(t)->mutin[2], v);
         }, Win::window1},
        {"channel editor mute, live mixer mute", {&lnkstrct::modmute}, 1,
         [](WaitingSends& t) {
             // Channel 9 is selected so the editor's mute and the live mixer's mute[9] edit the
             // same channel.
             t.main().chnlselect = 9;
             t.window<LiveMixerWindow>(Win::Livewin);
             t.window<ChannelEditorWindow>(Win::Window2);
         },
         [editor](WaitingSends& t) { QTest::mouseClick(editor(t)->mute, Qt::LeftButton); },
         [live](WaitingSends& t) { QTest::mouseClick(live(t)->mute[9], Qt::LeftButton); },
         "MUT0", [](const device& d) { return d.mute[9] ? 1 : 0; }, toggled,
         [live, iconShows](WaitingSends& t, int v) { return iconShows(live(t)->mute[9], v); },
         Win::Livewin},
        {"gain window step, live mixer step", {&lnkstrct::modgain}, 0,
         [](WaitingSends& t) {
             // The gain window's add1[3] and the live mixer's add1[3] both step gain[3]. The
             // expected value is the previous level plus 1.
             t.main().ioselect = 0;
             t.window<LiveMixerWindow>(Win::Livewin);
             t.window<GainWindow>(Win::Window3);
         },
         [gainWin](WaitingSends& t) { QTest::mouseClick(gainWin(t)->add1[3], Qt::LeftButton); },
         [live](WaitingSends& t) { QTest::mouseClick(live(t)->add1[3], Qt::LeftButton); },
         "LVL0", [](const device& d) { return d.gain[3]; }, [](int g) { return g + 1; },
         [live](WaitingSends& t, int v) {
             // The live mixer must show the first step both in its label text and in its fader's
             // position.
             return live(t)->label[3]->text() == units::gainText(v) &&
                    live(t)->fader[3]->value() == units::gainFaderPosition(v);
         }, Win::Livewin},
        {"gain window polarity, channel editor polarity", {&lnkstrct::modpol}, 0,
         [](WaitingSends& t) {
             // Side 0 and channel 1 make the gain window's pol[1] and the editor's polar button
             // edit the same polarity.
             t.main().ioselect = 0;
             t.main().chnlselect = 1;
             t.window<ChannelEditorWindow>(Win::Window2);
             t.window<GainWindow>(Win::Window3);
         },
         [gainWin](WaitingSends& t) { QTest::mouseClick(gainWin(t)->pol[1], Qt::LeftButton); },
         [editor](WaitingSends& t) { QTest::mouseClick(editor(t)->polar, Qt::LeftButton); },
         "POL0", [](const device& d) { return d.pol[1]; }, toggled,
         [editor, iconShows](WaitingSends& t, int v) { return iconShows(editor(t)->polar, v); },
         Win::Window2},
        {"channel editor delay entry, delay window entry", {&lnkstrct::moddelay}, 0,
         [editor](WaitingSends& t) {
             // The editor's delay entry is readied with "3", and Return in the first step sends
             // it. The expected record value is fixed at 3 * 96 = 288, whatever stood before.
             t.main().ioselect = 0;
             t.main().chnlselect = 1;
             t.window<DelayWindow>(Win::Delay);
             ChannelEditorWindow* e = t.window<ChannelEditorWindow>(Win::Window2);
             QTest::mouseClick(e->ddelay[0], Qt::LeftButton);
             typeInto(editor(t)->EditField1, "3");
         },
         [editor](WaitingSends& t) { QTest::keyClick(editor(t)->EditField1, Qt::Key_Return); },
         [](WaitingSends& t) {
             // The delay window's entry of "2" on delayms[1] is the refused second step, so the
             // record must keep 288.
             auto* d = qobject_cast<DelayWindow*>(t.shell->windows().existing(Win::Delay));
             QTest::mouseClick(d->delayms[1], Qt::LeftButton);
             retype(d->Rectangle1->EditField1, "2");
             QTest::keyClick(d->Rectangle1->EditField1, Qt::Key_Return);
         },
         "DLY3", [](const device& d) { return d.delay[1]; }, [](int) { return 3 * 96; },
         [](WaitingSends& t, int v) {
             auto* d = qobject_cast<DelayWindow*>(t.shell->windows().existing(Win::Delay));
             return d->delayms[1]->text() == units::delayMsText(v);
         }, Win::Delay},
        {"compressor entry, copy of the compressor", {&lnkstrct::modcomp}, 0,
         [copyReady](WaitingSends& t) {
             // Copying the compressor to channel 2 is readied first. The compressor entry's Return
             // is the first step; the typed -12 is expected in the record as (-12 + 20) * 2 = 16.
             ASSERT_NO_FATAL_FAILURE(copyReady(t, 0, 2, copyCompressor));
             auto* c = t.window<CompressorWindow>(Win::compressor);
             QTest::mouseClick(c->compdb[2], Qt::LeftButton);
             retype(c->Rectangle1->EditField1, "-12");
         },
         [](WaitingSends& t) {
             auto* c =
                 qobject_cast<CompressorWindow*>(t.shell->windows().existing(Win::compressor));
             QTest::keyClick(c->Rectangle1->EditField1, Qt::Key_Return);
         },
         copyClick, "CMT0", [](const device& d) { return d.cmt[2]; },
         [](int) { return (-12 + 20) * 2; }, copyRefused("CMA0"), Win::copywin},
        {"limiter release, copy of the limiter", {&lnkstrct::modlimit}, 1,
         [copyReady](WaitingSends& t) {
             // lmr[1] is set to 0 so that choosing row 3 in the limiter's release list changes the
             // value, and the expected value 3 differs from the one before.
             ASSERT_NO_FATAL_FAILURE(copyReady(t, 1, 1, copyLimiter));
             t.main().dev[0].lmr[1] = 0;
             auto* l = t.window<LimiterWindow>(Win::limiter);
             QTest::mouseClick(l->limitratio[1], Qt::LeftButton);
         },
         [](WaitingSends& t) {
             clickRow(qobject_cast<LimiterWindow*>(t.shell->windows().existing(Win::limiter))
                          ->Listbox4,
                      3);
         },
         copyClick, "LMR0", [](const device& d) { return d.lmr[1]; }, [](int) { return 3; },
         copyRefused("LMA0"), Win::copywin},
        {"channel editor crossover slope, copy of the crossover", {&lnkstrct::modxover}, 1,
         [copyReady, editor](WaitingSends& t) {
             // Slope 0 makes choosing row 2 in Listbox6 a change. The copy of the crossover made
             // inside the wait must send no XRT0 frame to device 1.
             ASSERT_NO_FATAL_FAILURE(copyReady(t, 1, 0, copyCrossover));
             t.main().chnlselect = 8;
             t.main().dev[0].xover[8].slope[0] = 0;
             ChannelEditorWindow* e = t.window<ChannelEditorWindow>(Win::Window2);
             QTest::mouseClick(e->xlo[2], Qt::LeftButton);
             ASSERT_TRUE(editor(t)->Listbox6->isVisible());
         },
         [editor](WaitingSends& t) { clickRow(editor(t)->Listbox6, 2); }, copyClick, "XRS0",
         [](const device& d) { return d.xover[8].slope[0]; }, [](int) { return 2; },
         copyRefused("XRT0"), Win::copywin},
        {"live mixer equaliser bypass, channel editor equaliser bypass", {&lnkstrct::modgeq}, 0,
         [](WaitingSends& t) {
             // Channel 0 is selected for the editor's equaliser bypass. The live mixer's bypass
             // comes first and the editor's geqbp second, both on geqbp[0].
             t.main().chnlselect = 0;
             t.window<ChannelEditorWindow>(Win::Window2);
             t.window<LiveMixerWindow>(Win::Livewin);
         },
         [live](WaitingSends& t) { QTest::mouseClick(live(t)->bypass, Qt::LeftButton); },
         [editor](WaitingSends& t) { QTest::mouseClick(editor(t)->geqbp, Qt::LeftButton); },
         "EQb1", [](const device& d) { return d.geqbp[0]; }, toggled,
         [editor, iconShows](WaitingSends& t, int v) { return iconShows(editor(t)->geqbp, v); },
         Win::Window2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link group is reset before each case, so only this case's flags are linked.
        main().lnk[0] = lnkstrct{};
        link(c.io, c.flags);
        ASSERT_NO_FATAL_FAILURE(c.prime(*this));
        // The expected value is derived from the record before the first input. For example, the
        // gain case with gain[3] = 5 expects 6.
        const int want = c.expected(c.value(main().dev[0]));
        // Both fakes' frames are cleared, so values() and copyRefused see only this case's frames.
        fakes[0].frames.clear();
        fakes[1].frames.clear();
        bool secondRan = false;
        int recordInside = -1;
        dropLinkedConnection();
        // The second window's input runs inside the first input's wait. The record is read right
        // after it and must already hold the first step's value.
        QTimer::singleShot(0, [&] {
            ASSERT_NO_FATAL_FAILURE(c.second(*this));
            recordInside = c.value(main().dev[0]);
            secondRan = true;
        });
        ASSERT_NO_FATAL_FAILURE(c.first(*this));
        // ASSERT stops the case here if the first send never waited, since the checks below would
        // then prove nothing about a refusal.
        ASSERT_TRUE(secondRan) << "the first step's send did not wait";
        EXPECT_EQ(recordInside, want);
        settle();
        ASSERT_NO_FATAL_FAILURE(expectEverywhere(c.code, want));
        EXPECT_EQ(c.value(main().dev[0]), want);
        EXPECT_EQ(c.value(main().dev[1]), want);
        // A single frame with the first step's value on device 2 means the refused step passed
        // nothing on.
        EXPECT_EQ(values(1, c.code), QList<int>{want}) << "the linked processor got a second step";
        // Every open window is refreshed from the record, so `shows` judges what a redraw of the
        // stored value looks like.
        for (Win w : {Win::window1, Win::Window2, Win::Window3, Win::Livewin, Win::Delay})
            if (shell->windows().isVisible(w)) shell->windows().refresh(w);
        EXPECT_TRUE(c.shows(*this, want));
        // Commas are removed and spaces become underscores in the file name.
        const QString file = QString::fromLatin1(c.name).remove(QLatin1Char(',')).replace(
            QLatin1Char(' '), QLatin1Char('_'));
        saveShot(shell->windows().existing(c.shot), "waits_refused_" + file + ".png");
        // The windows are hidden rather than closed, but the copy window is closed. Posted
        // deferred deletions are then delivered at once, so nothing of this case is left pending
        // for the next.
        for (Win w : {Win::Window2, Win::Window3, Win::Livewin, Win::Delay, Win::compressor,
                      Win::limiter})
            if (QWidget* x = shell->windows().existing(w)) x->hide();
        if (QWidget* x = shell->windows().existing(Win::copywin)) x->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One case per window family whose send can wait: the close comes inside that send.
TEST_F(WaitingSends, EveryWindowClosedInsideItsWaitingSendOutlivesTheWait) {
    // Each case opens one window, readies it in `prime`, and gives the single input whose send
    // waits. `value` reads the record after the wait. `escape` picks the Escape key over the close
    // box.
    struct Case {
        const char* name;
        Win win;
        std::initializer_list<Int32 lnkstrct::*> flags;
        Int32 io;
        std::function<QWidget*(WaitingSends&)> open;        // shows the window
        std::function<void(WaitingSends&, QWidget*)> prime;  // what comes before the send
        std::function<void(WaitingSends&, QWidget*)> send;   // the input whose send waits
        QByteArray code;
        std::function<int(Main&)> value;  // what the record holds after it
        bool escape = false;
    };
    // Makes an `open` step that selects channel `ch` before showing the channel editor.
    const auto editorOn = [](Int32 ch) {
        return [ch](WaitingSends& t) -> QWidget* {
            t.main().chnlselect = ch;
            return t.window<ChannelEditorWindow>(Win::Window2);
        };
    };
    // `prime` for the cases that need no preparation before the send.
    const auto nothing = [](WaitingSends&, QWidget*) {};
    const auto ed = [](QWidget* w) { return qobject_cast<ChannelEditorWindow*>(w); };
    const auto live = [](QWidget* w) { return qobject_cast<LiveMixerWindow*>(w); };
    const Case cases[] = {
        {"overview mute block", Win::window1, {&lnkstrct::modmute}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<OverviewWindow>(Win::window1); },
         nothing,
         [](WaitingSends&, QWidget* w) {
             // Unlike the two-window test, no value is precomputed. The record is read after the
             // wait, and both processors must then match it.
             QTest::mouseClick(qobject_cast<OverviewWindow*>(w)->mutin[2], Qt::LeftButton);
         },
         "MUT0", [](Main& m) { return m.dev[0].mute[2] ? 1 : 0; }},
        {"editor band bypass", Win::Window2, {&lnkstrct::modeq}, 0, editorOn(1), nothing,
         [ed](WaitingSends&, QWidget* w) { QTest::mouseClick(ed(w)->eqbp[3], Qt::LeftButton); },
         "EQb0", [](Main& m) { return m.dev[0].peq[1].bp[3]; }},
        {"editor mute toggle", Win::Window2, {&lnkstrct::modmute}, 1, editorOn(9), nothing,
         [ed](WaitingSends&, QWidget* w) { QTest::mouseClick(ed(w)->mute, Qt::LeftButton); },
         "MUT0", [](Main& m) { return m.dev[0].mute[9] ? 1 : 0; }},
        {"editor value entry", Win::Window2, {&lnkstrct::modgain}, 0, editorOn(0),
         [ed](WaitingSends&, QWidget* w) {
             // Clicking the gain field opens the editor's entry; "-3" is typed there. The send
             // comes only with Return in the next step.
             QTest::mouseClick(ed(w)->gain, Qt::LeftButton);
             typeInto(ed(w)->EditField1, "-3");
         },
         [ed](WaitingSends&, QWidget* w) { QTest::keyClick(ed(w)->EditField1, Qt::Key_Return); },
         "LVL0", [](Main& m) { return m.dev[0].gain[0]; }},
        {"gain window step, by Escape", Win::Window3, {&lnkstrct::modgain}, 0,
         [](WaitingSends& t) -> QWidget* {
             // Side 0 is selected before the gain window opens. This is the one case closed by
             // Escape (the trailing `true`).
             t.main().ioselect = 0;
             return t.window<GainWindow>(Win::Window3);
         },
         nothing,
         [](WaitingSends&, QWidget* w) {
             QTest::mouseClick(qobject_cast<GainWindow*>(w)->sub1[4], Qt::LeftButton);
         },
         "LVL0", [](Main& m) { return m.dev[0].gain[4]; }, true},
        {"mixer window step", Win::Window4, {&lnkstrct::modmix}, 1,
         [](WaitingSends& t) -> QWidget* {
             // mixselect = 1 opens the mixer window on mix 1, whose lvl[2] the dbmin[2] click
             // steps.
             t.main().mixselect = 1;
             return t.window<MixerWindow>(Win::Window4);
         },
         nothing,
         [](WaitingSends&, QWidget* w) {
             QTest::mouseClick(qobject_cast<MixerWindow*>(w)->dbmin[2], Qt::LeftButton);
         },
         "MIX0", [](Main& m) { return m.dev[0].mix[1].lvl[2]; }},
        {"limiter release list", Win::limiter, {&lnkstrct::modlimit}, 1,
         [](WaitingSends& t) -> QWidget* { return t.window<LimiterWindow>(Win::limiter); },
         [](WaitingSends& t, QWidget* w) {
             // lmr[1] = 0 makes row 3 of the release list a real change.
             t.main().dev[0].lmr[1] = 0;
             QTest::mouseClick(qobject_cast<LimiterWindow*>(w)->limitratio[1], Qt::LeftButton);
         },
         [](WaitingSends&, QWidget* w) { clickRow(qobject_cast<LimiterWindow*>(w)->Listbox4, 3); },
         "LMR0", [](Main& m) { return m.dev[0].lmr[1]; }},
        {"compressor entry", Win::compressor, {&lnkstrct::modcomp}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<CompressorWindow>(Win::compressor); },
         [](WaitingSends&, QWidget* w) {
             auto* c = qobject_cast<CompressorWindow*>(w);
             QTest::mouseClick(c->compdb[2], Qt::LeftButton);
             retype(c->Rectangle1->EditField1, "-12");
         },
         [](WaitingSends&, QWidget* w) {
             QTest::keyClick(qobject_cast<CompressorWindow*>(w)->Rectangle1->EditField1,
                             Qt::Key_Return);
         },
         "CMT0", [](Main& m) { return m.dev[0].cmt[2]; }},
        {"delay entry", Win::Delay, {&lnkstrct::moddelay}, 0,
         [](WaitingSends& t) -> QWidget* {
             t.main().ioselect = 0;
             return t.window<DelayWindow>(Win::Delay);
         },
         [](WaitingSends&, QWidget* w) {
             auto* d = qobject_cast<DelayWindow*>(w);
             QTest::mouseClick(d->delayms[1], Qt::LeftButton);
             retype(d->Rectangle1->EditField1, "2");
         },
         [](WaitingSends&, QWidget* w) {
             QTest::keyClick(qobject_cast<DelayWindow*>(w)->Rectangle1->EditField1,
                             Qt::Key_Return);
         },
         "DLY3", [](Main& m) { return m.dev[0].delay[1]; }},
        {"live mixer step", Win::Livewin, {&lnkstrct::modgain}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<LiveMixerWindow>(Win::Livewin); },
         nothing,
         [live](WaitingSends&, QWidget* w) { QTest::mouseClick(live(w)->add1[5], Qt::LeftButton); },
         "LVL0", [](Main& m) { return m.dev[0].gain[5]; }},
        {"live mixer mute", Win::Livewin, {&lnkstrct::modmute}, 1,
         [](WaitingSends& t) -> QWidget* { return t.window<LiveMixerWindow>(Win::Livewin); },
         nothing,
         [live](WaitingSends&, QWidget* w) { QTest::mouseClick(live(w)->mute[10], Qt::LeftButton); },
         "MUT0", [](Main& m) { return m.dev[0].mute[10] ? 1 : 0; }},
        {"live mixer bypass", Win::Livewin, {&lnkstrct::modgeq}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<LiveMixerWindow>(Win::Livewin); },
         nothing,
         [live](WaitingSends&, QWidget* w) { QTest::mouseClick(live(w)->bypass, Qt::LeftButton); },
         "EQb1", [](Main& m) { return m.dev[0].geqbp[0]; }},
        {"live mixer fader release", Win::Livewin, {&lnkstrct::modgain}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<LiveMixerWindow>(Win::Livewin); },
         [live](WaitingSends&, QWidget* w) {
             // The press and move begin the fader drag; the release in `send` is the input that
             // waits.
             QSlider* f = live(w)->fader[6];
             QTest::mousePress(f, Qt::LeftButton, {}, QPoint(9, 60));
             QTest::mouseMove(f, QPoint(9, 80));
         },
         [live](WaitingSends&, QWidget* w) {
             QTest::mouseRelease(live(w)->fader[6], Qt::LeftButton, {}, QPoint(9, 80));
         },
         "LVL0", [](Main& m) { return m.dev[0].gain[6]; }},
        {"live mixer equaliser slider release", Win::Livewin, {&lnkstrct::modgeq}, 0,
         [](WaitingSends& t) -> QWidget* { return t.window<LiveMixerWindow>(Win::Livewin); },
         [live](WaitingSends&, QWidget* w) {
             // input 3's equaliser: the bypass row above left input 1's bypassed
             QTest::mouseClick(live(w)->chanlbl[2], Qt::LeftButton);
             // The press at y 20 and move to y 60 must leave a drag running, or the release would
             // send nothing.
             QSlider* s = live(w)->geq[4];
             QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 20));
             QTest::mouseMove(s, QPoint(5, 60));
             EXPECT_TRUE(live(w)->dragging()) << "the slider took no press";
         },
         [live](WaitingSends&, QWidget* w) {
             QTest::mouseRelease(live(w)->geq[4], Qt::LeftButton, {}, QPoint(5, 60));
         },
         "EQL1", [](Main& m) { return m.dev[0].geq[2].lvl[4]; }},
        {"graph band release", Win::Window2, {&lnkstrct::modeq}, 1,
         [](WaitingSends& t) -> QWidget* {
             // All eight bands of peq[12] get the same level, width, type and no bypass. Each
             // frequency is (100 << b) - 20, e.g. band 0 at 80 and band 3 at 780, so the bands are
             // spread out on the graph.
             peqstrct& p = t.main().dev[0].peq[12];
             for (int b = 0; b <= 7; ++b) {
                 p.typ[b] = 0;
                 p.lvl[b] = 120;
                 p.frq[b] = (100 << b) - 20;
                 p.bw[b] = 100;
                 p.bp[b] = 0;
             }
             t.main().chnlselect = 12;
             auto* e = t.window<ChannelEditorWindow>(Win::Window2);
             // The window is activated, events are run and the canvas is repainted. The canvas has
             // then drawn the bands before levelRow() maps levels to rows for the mouse.
             e->activateWindow();
             QCoreApplication::processEvents();
             e->Canvas1->repaint();
             return e;
         },
         [ed](WaitingSends& t, QWidget* w) {
             GraphCanvas* c = ed(w)->Canvas1;
             // The press lands on the row for level 120 at x 514, where a band is expected to be
             // taken.
             const int row = c->mouse().levelRow(120);
             QTest::mousePress(c, Qt::LeftButton, {}, QPoint(514, row));
             // The move is sent as a hand-built QMouseEvent with LeftButton in its buttons, so the
             // canvas sees a drag with the button held. It targets the row for level 140.
             QMouseEvent move(QEvent::MouseMove, QPointF(600, c->mouse().levelRow(140)),
                              c->mapToGlobal(QPointF(600, c->mouse().levelRow(140))),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(c, &move);
             // fadermode 1 after the move means the press took a band. Without it the release
             // would send nothing to wait on.
             EXPECT_EQ(t.main().fadermode, 1) << "the press took no band";
         },
         [ed](WaitingSends&, QWidget* w) {
             GraphCanvas* c = ed(w)->Canvas1;
             QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(600, c->mouse().levelRow(140)));
         },
         "EQL0", [](Main& m) { return m.dev[0].peq[12].lvl[3]; }},
    };
    // Both fakes' frames and the link group are reset per case; each case opens its own window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes[0].frames.clear();
        fakes[1].frames.clear();
        main().lnk[0] = lnkstrct{};
        link(c.io, c.flags);
        QWidget* w = c.open(*this);
        ASSERT_NE(w, nullptr);
        // The QPointer turns null when the window is destroyed; expectClosedAfterTheWait relies on
        // it.
        const QPointer<QWidget> watched(w);
        ASSERT_NO_FATAL_FAILURE(c.prime(*this, w));
        closeInsideWait(c.win, c.escape);
        ASSERT_NO_FATAL_FAILURE(c.send(*this, w));
        expectClosedAfterTheWait(c.win, watched);
        const QString file = QString::fromLatin1(c.name).remove(QLatin1Char(',')).replace(
            QLatin1Char(' '), QLatin1Char('_'));
        // The picture was grabbed inside the wait, just before the close.
        shot.save(QDir(artifactsDir()).filePath(QStringLiteral("waits_close_%1.png").arg(file)));
        // The value check is skipped for a case that gives no `value`.
        if (c.value) {
            ASSERT_NO_FATAL_FAILURE(expectEverywhere(c.code, c.value(main())));
        }
    }
}

// A copy sends to the other device and waits for each frame. Escape and a second "Copy"
// while it runs: the copy runs once, to its end, and the window stays on screen until then
// (it shows the copy under way) and goes once it is over.
TEST_F(WaitingSends, TheCopyWindowClosedByEscapeDuringACopyGoesWhenTheCopyEnds) {
    // The copy window is opened through its menu entry, as a user would open it.
    shell->program->menuBar().entry("SetupCopy")->trigger();
    auto* w = qobject_cast<CopyWindow*>(shell->windows().existing(Win::copywin));
    ASSERT_NE(w, nullptr);
    const QPointer<QWidget> watched(w);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox4, 1));  // input 2 of device 1 to input 5 of device 2
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox3, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox5, 4));
    qv::test::tick(w->CheckBox2);
    // The expected result is computed from both fakes' records before the copy runs; the arguments
    // pick the same source and target as the combo boxes.
    const device expected = copiedChannel(fakes[1].record, fakes[0].record, 0, 1, 4);
    bool stayedDuringTheCopy = false;
    bool secondClickRefused = false;
    // Device 2's frame count before the copy is the base for the frame counts checked below.
    const qsizetype before = fakes[1].frames.size();
    dropLinkedConnection();
    // Runs inside the wait of the first "Copy". Escape must leave the window on screen while
    // copying, and a second "Copy" must leave the button disabled.
    QTimer::singleShot(0, [&] {
        shot = w->grab();
        QTest::keyClick(w, Qt::Key_Escape);
        stayedDuringTheCopy = w->isVisible() && w->copying();
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        secondClickRefused = !w->PushButton1->isEnabled();
        closed = true;
    });
    // This click starts the copy; the callback above runs inside its first wait.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_TRUE(closed) << "the copy did not wait";
    EXPECT_TRUE(stayedDuringTheCopy);
    EXPECT_TRUE(secondClickRefused);
    EXPECT_FALSE(shell->windows().isVisible(Win::copywin));
    // closed at the copy's end, outside every wait: an ordinary deferred deletion
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(shell->windows().existing(Win::copywin), nullptr);
    EXPECT_EQ(shell->windows().pendingDeletes(), 0);
    // The copy sends 52 frames to device 2. The spin waits for them, and after settle() the count
    // must still be exactly 52 more, so the second click added nothing.
    ASSERT_TRUE(spinUntil([&] { return fakes[1].frames.size() >= before + 52; }));
    settle();
    EXPECT_EQ(fakes[1].frames.size(), before + 52) << "the second click started a second copy";
    // Both device 2's record and the main copy of it match the expected channel.
    EXPECT_TRUE(comparable(fakes[1].record) == comparable(expected));
    EXPECT_TRUE(comparable(main().dev[1]) == comparable(expected));
    shot.save(QDir(artifactsDir()).filePath(QStringLiteral("waits_close_copy_window.png")));
}

// These windows send to the current device only (codes no link group carries), which
// queues the bytes and returns: no events run inside their handlers, so there is no wait
// in which they could be closed. Every link flag is set to show that nothing is passed on.
TEST_F(WaitingSends, TheDeviceDialogsAndPresetRecallSendWithoutWaiting) {
    // Each case shows a window, makes its send and names the frame code expected on device 1.
    struct Case {
        const char* name;
        Win win;
        std::function<void(WaitingSends&, QWidget*)> send;
        QByteArray code;
    };
    const Case cases[] = {
        {"device set-up", Win::devsetup,
         [](WaitingSends&, QWidget* w) {
             auto* d = qobject_cast<DeviceSetupWindow*>(w);
             retype(d->EditField1, "HALL");
             QTest::mouseClick(d->PushButton2, Qt::LeftButton);
         },
         "%ND0"},
        {"microphones", Win::mic,
         [](WaitingSends&, QWidget* w) {
             auto* m = qobject_cast<MicrophoneWindow*>(w);
             qv::test::tick(m->Check[1]);
             QTest::mouseClick(m->PushButton2, Qt::LeftButton);
         },
         "%PH0"},
        // last: the recall starts a preset transfer, which refuses edits until it ends
        {"preset recall", Win::Window5,
         [](WaitingSends&, QWidget* w) {
             auto* p = qobject_cast<PresetsWindow*>(w);
             ASSERT_NO_FATAL_FAILURE(choose(p->ComboBox1, 2));
             QTest::mouseClick(p->PushButton5, Qt::LeftButton);
         },
         "%PR0"},
    };
    // Every link flag is set on both sides; any frame reaching device 2 would have been passed on.
    for (Int32 io : {0, 1})
        link(io, {&lnkstrct::modmute, &lnkstrct::modgain, &lnkstrct::modpol, &lnkstrct::moddelay,
                  &lnkstrct::modeq, &lnkstrct::modgeq, &lnkstrct::modlimit, &lnkstrct::modcomp,
                  &lnkstrct::modxover, &lnkstrct::modmix});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is shown through the shell, then fetched; a null result stops the case.
        shell->windows().show(c.win);
        QWidget* w = shell->windows().existing(c.win);
        ASSERT_NE(w, nullptr);
        // Counts before the send: device 1's frames with this code, and all of device 2's frames.
        const qsizetype before = fakes[0].framesWith(c.code).size();
        const qsizetype linked = fakes[1].frames.size();
        bool eventsRan = false;
        dropLinkedConnection();
        // The timer fires only if events run. A handler that ran events during its send would set
        // this flag before returning.
        QTimer::singleShot(0, [&] { eventsRan = true; });
        ASSERT_NO_FATAL_FAILURE(c.send(*this, w));
        EXPECT_FALSE(eventsRan) << "the handler ran events";
        // A depth of 0 means no WaitScope is left open after the handler.
        EXPECT_EQ(WaitScope::depth(), 0);
        // The queued bytes go out later, so the spin waits for a new frame with the code on device
        // 1.
        EXPECT_TRUE(spinUntil([&] { return fakes[0].framesWith(c.code).size() > before; }));
        settle();
        // Device 2's frame count is unchanged even with every flag linked.
        EXPECT_EQ(fakes[1].frames.size(), linked) << "passed on to the linked device";
    }
}

// The live mixer's equaliser reset asks first; the question runs events (a wait), and a
// close then hides the window and keeps it until the handler has returned. The reset
// itself goes to the current device only and does not wait.
TEST_F(WaitingSends, TheLiveMixerClosedWhileItsResetAsksOutlivesTheQuestion) {
    // The equaliser is linked on side 0, yet the reset must send nothing to device 2.
    link(0, {&lnkstrct::modgeq});
    auto* w = window<LiveMixerWindow>(Win::Livewin);
    ASSERT_NE(w, nullptr);
    const QPointer<QWidget> watched(w);
    // Level 90 is stored and drawn, so the reset's return to 120 is visible in the record.
    main().dev[0].geq[0].lvl[7] = 90;
    w->updategeq(0);
    // One queued "yes" answers the reset's question.
    shell->prompts.answers = {true};
    // The hook runs as the question, inside a WaitScope like a real message box. The window is
    // closed there and events are run, so the deletion would happen now if it were not kept.
    shell->prompts.onQuestion = [&](const QString&) {
        const WaitScope question;  // as the real message box does
        shot = w->grab();
        w->close();
        closed = true;
        hiddenAtOnce = !w->isVisible();
        QCoreApplication::processEvents();
    };
    QTest::mouseClick(w->reset, Qt::LeftButton);
    // The hook is cleared so no later question closes anything.
    shell->prompts.onQuestion = nullptr;
    EXPECT_EQ(shell->prompts.questions.last(), "Are you sure to reset the GEQ?");
    expectClosedAfterTheWait(Win::Livewin, watched);
    // The reset reaches device 1 asynchronously, so the spin waits for its record to hold 120.
    ASSERT_TRUE(spinUntil([&] { return fakes[0].record.geq[0].lvl[7] == 120; }));
    EXPECT_EQ(main().dev[0].geq[0].lvl[7], 120);
    // No EQL1 frame reached device 2: the reset is not passed on despite the link.
    EXPECT_TRUE(fakes[1].framesWith("EQL1").isEmpty());
    shot.save(QDir(artifactsDir()).filePath(QStringLiteral("waits_close_live_mixer_reset.png")));
}

// Escape: an open editor list takes it and only closes; in the plain window it is the
// close box; in the presets window it is "OK", which hides the window and keeps it.
TEST_F(WaitingSends, EscapeClosesAnEditorListThenItsWindowAndIsThePresetsWindowsOK) {
    ChannelEditorWindow* e = editorWithCrossoverList();
    ASSERT_NE(e, nullptr);
    const QPointer<QWidget> editor(e);
    // The type is noted so the check below can show that Escape in the list chose nothing.
    const int type = main().dev[0].xover[8].typ[0];
    e->Listbox3->setFocus();
    // Escape goes to the list, which has focus. It must close just the list and leave the window
    // and the crossover type as they were.
    QTest::keyClick(e->Listbox3, Qt::Key_Escape);
    EXPECT_FALSE(e->Listbox3->isVisible());
    EXPECT_TRUE(e->isVisible()) << "Escape in the list closed the window too";
    EXPECT_EQ(main().dev[0].xover[8].typ[0], type);
    saveShot(e, "waits_escape_list_closed.png");
    // A second Escape, now on the window, acts as its close box. After the deferred deletion the
    // editor is destroyed.
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(shell->windows().isVisible(Win::Window2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull()) << "Escape in the window did not close it";

    auto* p = window<PresetsWindow>(Win::Window5);
    ASSERT_NE(p, nullptr);
    saveShot(p, "waits_escape_presets.png");
    // In the presets window Escape acts as "OK": it hides the window. After the deferred deletion
    // the shell still holds the same window.
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->windows().existing(Win::Window5), p) << "Escape did more than \"OK\"";
}

namespace {

// Uses a Shell of its own, not the two-device fixture; the wall panel tests need no linked
// processor.
class ZplateWaits : public ::testing::Test {
  protected:
    // Opens the menu editor through its menu entry. It returns null when no such window exists or
    // it is of another class. Called again, it returns the window the shell holds.
    WallPanelSetupWindow* openSetup() {
        shell.program->menuBar().entry("ZplateHelp")->trigger();
        return qobject_cast<WallPanelSetupWindow*>(shell.windows().existing(Win::Zplate));
    }
    Shell shell;
};

}  // namespace

// Escape in the menu editor does what its "Close" does: the set stays.
TEST_F(ZplateWaits, EscapeInTheMenuEditorKeepsTheSet) {
    WallPanelSetupWindow* w = openSetup();
    ASSERT_NE(w, nullptr);
    // A menu slot and entry are chosen and named "Kept". Escape must leave them, and maxmenu, as
    // they stood when the editor is reopened.
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 4));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 3));
    retype(w->EditField2, "Kept");
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Reopening returns the same window, proving that Escape hid it rather than deleting it.
    EXPECT_EQ(openSetup(), w);
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 3);
    EXPECT_EQ(w->EditField2->text(), "Kept");
    EXPECT_GT(w->set().maxmenu, 0);
}

// Closing the menu editor while the panel is programmed changes nothing that reaches it.
TEST_F(ZplateWaits, ThePanelGetsTheImageAsItStoodWhenProgrammingStarted) {
    // The fake panel must be listening before programming starts, or the connection fails.
    FakeWallPanel panel;
    ASSERT_TRUE(panel.listen());
    WallPanelSetupWindow* setup = openSetup();
    retype(setup->EditField1, "Hall C");
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu2, 3));
    retype(setup->EditField2, "Mute all");
    tick(setup->cenable[0]);
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu1, 2));
    retype(setup->EditField2, "Third");

    // PushButton3 opens the programming window from the menu editor.
    QTest::mouseClick(setup->PushButton3, Qt::LeftButton);
    auto* w = qobject_cast<WallPanelProgramWindow*>(shell.windows().existing(Win::zpltprog));
    ASSERT_NE(w, nullptr);
    // A 5 ms interval on the programmer's timer shortens the transfer.
    w->programmer().Timer1.setInterval(5);
    // The expected image is built from the editor's state before programming starts. The panel
    // must receive this image even after the editor is closed.
    const QByteArray expected = PanelImage::image(setup->panelSource());
    QLineEdit* fields[4] = {w->EditField1, w->EditField2, w->EditField3, w->EditField4};
    // The four fields get the fake panel's four octets, so programming reaches it.
    for (int k = 0; k < 4; ++k) retype(fields[k], QString::number(panel.octet(k)));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // Waiting for two blocks ensures programming is under way before the editor is closed.
    ASSERT_TRUE(spinUntil([&] { return panel.blocks().size() >= 2; }));
    // Closing the editor and delivering its deletion mid-transfer destroys the set while the
    // programmer keeps running.
    setup->close();  // its close box: the set goes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QPointer<WallPanelProgramWindow> watched(w);
    // The programming window goes once the transfer ends; the spin allows a longer limit of 20000
    // for it.
    ASSERT_TRUE(spinUntil([&] { return watched.isNull(); }, 20000));
    EXPECT_EQ(panel.acks, 33);
    EXPECT_EQ(panel.received.size(), 13 + expected.size());
    // After the first 13 bytes the panel received exactly the image built before programming
    // started.
    EXPECT_EQ(panel.received.mid(13), expected);
    // No message was shown during the transfer.
    EXPECT_TRUE(shell.prompts.messages.isEmpty());
}
