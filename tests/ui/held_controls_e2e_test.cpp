// Every control the user holds with the mouse, against a fake processor whose In 1 + In 2
// and Out 1 + Out 2 are linked: a drag whose release never comes because a box opens while
// the button is down (the processor reports an incorrect device number) ends as the release
// would have. The program leaves drag mode, the last value reaches the linked channel once,
// the processor's reports land again, a value typed afterwards reaches the linked channel,
// and a move with no button down sends nothing. The same drag released as usual, with the
// box after it, sends nothing twice; while a transfer runs, the gate refuses the release's
// step, and the hold still ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/qtprompts.h"
#include "app/valuepanel.h"
#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor_fixture.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "graph/graphmouse.h"
#include "graph_fixture.h"
#include "mixer/livemixerwindow.h"
#include "units/display.h"
#include "units/steps.h"
#include "ui_input.h"
#include "units/valuepanel.h"

using namespace qv;
using namespace qv::test;

namespace {

// What a row holds once its window is open: the control and where the hand goes, and
// whether the window shows a value of the item.
struct Held {
    QWidget* control = nullptr;
    QPoint press, drag;
    std::function<bool(Int32)> shows;
};

class LinkedPairs;

// One control held with the mouse, and the device value it sets (code, channel, side and
// index as the processor addresses them; `field` reads it from a record for a channel).
// How the hold ends.
enum class Ending { boxTakesTheRelease, released, boxWhileATransferRuns };

struct Row {
    const char* name;
    QByteArray code;
    int ch, io, idx;
    int linkedCh;
    std::function<Int32&(device&, int ch)> field;
    std::function<Held(LinkedPairs&)> open;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Device 1 with In 1 + In 2 and Out 1 + Out 2 linked.
class LinkedPairs : public EditorWithDevice {
  public:
    using EditorWithDevice::fake;
    using EditorWithDevice::main;
    using EditorWithDevice::open;
    using EditorWithDevice::window;

    void SetUp() override {
        FakeProcessor& f = addFake();
        spreadPeq(f.record, 0);
        for (int j = 0; j <= 30; ++j) f.record.geq[0].lvl[j] = 100;  // -5 dB
        ASSERT_NO_FATAL_FAILURE(start());
        // In 1 + In 2 and Out 1 + Out 2 of device 1, every kind of value.
        for (int io = 0; io <= 1; ++io) {
            lnkstrct& g = main().lnk[io];
            g.enable = 1;
            g.devices = 0;
            g.io = io;
            for (Int32 lnkstrct::*flag :
                 {&lnkstrct::modgain, &lnkstrct::moddelay, &lnkstrct::modeq, &lnkstrct::modgeq,
                  &lnkstrct::modcomp, &lnkstrct::modlimit, &lnkstrct::modmix})
                g.*flag = 1;
            g.dev[0] = g.dev[1] = 1;
            g.chan[0] = 1;
            g.chan[1] = 2;
        }
    }

    // The records of `code` that the processor got for channel `ch`, side `io`, index `idx`.
    int sent(const QByteArray& code, int ch, int io, int idx = 0) const {
        int n = 0;
        for (const Frame& f : fakes[0]->framesWith(code))
            for (const Record& x : f.records)
                if (x.code == code && x.ch == ch && x.io == io && x.idx == idx) ++n;
        return n;
    }

    // The value panel of a window, opened with a click on `button`; the slider is held.
    static Held panelOf(ValuePanel* panel, QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(panel->isVisible());
        return {panel->scrollbar1, QPoint(30, 8), QPoint(160, 8), [panel](Int32 v) {
                    return panel->scrollbar1->value() == units::sliderPosition(panel->edittype, v);
                }};
    }

    // Everything sent so far has reached the processor.
    void settled() {
        for (int k = 0; k < 3; ++k) {
            flush();
            receivedEverything(0);
        }
    }

    static void move(QWidget* w, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                      buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    // The processor reports an incorrect device number: the program's message box opens (a
    // real one), and the user reads it and clicks its OK. `inBox` runs while it is open.
    void boxFromTheProcessor(const std::function<void()>& inBox) {
        bool shown = false;
        shell->prompts.onMessage = [&](const QString& text) {
            if (text != "Incorrect device number") return;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                shown = box != nullptr;
                inBox();
                if (box) QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            QtPrompts().message(text);
        };
        const int before = static_cast<int>(shell->prompts.messages.size());
        fake().sendRaw(ReplyWriter::block("%Nd0", {valueRecord(0, 0, 0, 5)}, 0));
        ASSERT_TRUE(spinUntil([&] { return shell->prompts.messages.size() > before && shown; }));
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the box closed";
        shell->prompts.onMessage = nullptr;
    }
};

class HeldControls : public LinkedPairs,
                     public ::testing::WithParamInterface<std::tuple<Row, Ending>> {
  public:
    // The records of the item's code that the processor got for channel `ch`.
    int sentFor(const Row& r, int ch) const { return sent(r.code, ch, r.io, r.idx); }
};

Int32& gainOf(device& d, int ch) { return d.gain.at(ch); }

const Row kRows[] = {
    {"GainWindowFader", "LVL0", 0, 0, 0, 1, gainOf,
     [](LinkedPairs& t) -> Held {
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         QSlider* f = w->fadin[0];
         return {f, QPoint(7, 100), QPoint(7, 64),
                 [f](Int32 v) { return f->value() == units::gainFaderPosition(v); }};
     }},
    {"GainWindowPanel", "LVL0", 0, 0, 0, 1, gainOf,
     [](LinkedPairs& t) -> Held {
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         return LinkedPairs::panelOf(w->Rectangle1, w->valgain[0]);
     }},
    {"MixerWindowFader", "MIX0", 0, 1, 0, 1,
     [](device& d, int ch) -> Int32& { return d.mix.at(ch).lvl.at(0); },
     [](LinkedPairs& t) -> Held {
         t.main().mixselect = 0;
         auto* w = t.window<MixerWindow>(Win::Window4);
         QSlider* f = w->fader[0];
         return {f, QPoint(7, 100), QPoint(7, 40), [f](Int32 v) {
                     return f->value() == f->maximum() - v;
                 }};
     }},
    {"MixerWindowPanel", "MIX0", 0, 1, 0, 1,
     [](device& d, int ch) -> Int32& { return d.mix.at(ch).lvl.at(0); },
     [](LinkedPairs& t) -> Held {
         t.main().mixselect = 0;
         auto* w = t.window<MixerWindow>(Win::Window4);
         return LinkedPairs::panelOf(w->Rectangle1, w->label[0]);
     }},
    {"DelayWindowPanel", "DLY3", 0, 0, 0, 1,
     [](device& d, int ch) -> Int32& { return d.delay.at(ch); },
     [](LinkedPairs& t) -> Held {
         t.main().ioselect = 0;
         auto* w = t.window<DelayWindow>(Win::Delay);
         return LinkedPairs::panelOf(w->Rectangle1, w->delayms[0]);
     }},
    {"CompressorWindowPanel", "CMT0", 0, 0, 0, 1,
     [](device& d, int ch) -> Int32& { return d.cmt.at(ch); },
     [](LinkedPairs& t) -> Held {
         auto* w = t.window<CompressorWindow>(Win::compressor);
         return LinkedPairs::panelOf(w->Rectangle1, w->compdb[0]);
     }},
    {"LimiterWindowPanel", "LMT0", 0, 1, 0, 1,
     [](device& d, int ch) -> Int32& { return d.lmt.at(ch); },
     [](LinkedPairs& t) -> Held {
         auto* w = t.window<LimiterWindow>(Win::limiter);
         return LinkedPairs::panelOf(w->Rectangle1, w->limitdb[0]);
     }},
    {"EditorSlider", "LVL0", 0, 0, 0, 1, gainOf,
     [](LinkedPairs& t) -> Held {
         ChannelEditorWindow* w = t.open(0);
         QTest::mouseClick(w->gain, Qt::LeftButton);
         EXPECT_TRUE(w->Rectangle1->isVisible());
         QSlider* s = w->scrollbar1;
         // The gain's button, and the panel while it is open (a refused step closes it).
         return {s, QPoint(30, 8), QPoint(160, 8), [w, s](Int32 v) {
                     return w->gain->text() == units::gainText(v) &&
                            (!s->isVisible() ||
                             s->value() == units::sliderPosition(units::editGain, v));
                 }};
     }},
    {"EditorGraphBand", "EQL0", 0, 0, 3, 1,
     [](device& d, int ch) -> Int32& { return d.peq.at(ch).lvl.at(3); },
     [](LinkedPairs& t) -> Held {
         ChannelEditorWindow* w = t.open(0);
         GraphCanvas* c = w->Canvas1;
         c->repaint();
         const QPoint band(graph::GraphMouse::frequencyColumn(780), c->mouse().levelRow(120));
         return {c, band, QPoint(band.x() + 16, 60), [w](Int32 v) {
                     return w->eqlvl[3]->text() == units::eqLevelText(v);
                 }};
     }},
    {"LiveMixerFader", "LVL0", 0, 0, 0, 1, gainOf,
     [](LinkedPairs& t) -> Held {
         auto* w = t.window<LiveMixerWindow>(Win::Livewin);
         QSlider* f = w->fader[0];
         return {f, QPoint(9, 30), QPoint(9, 90),
                 [f](Int32 v) { return f->value() == units::gainFaderPosition(v); }};
     }},
    {"LiveMixerBand", "EQL1", 0, 0, 4, 1,
     [](device& d, int ch) -> Int32& { return d.geq.at(ch).lvl.at(4); },
     [](LinkedPairs& t) -> Held {
         auto* w = t.window<LiveMixerWindow>(Win::Livewin);
         QSlider* b = w->geq[4];
         return {b, QPoint(5, 75), QPoint(5, 30), [w, b](Int32 v) {
                     return b->value() == units::geqSliderPosition(v, w->range());
                 }};
     }},
};

const char* endingName(Ending e) {
    switch (e) {
        case Ending::boxTakesTheRelease:
            return "_ReleaseLost";
        case Ending::released:
            return "_Released";
        case Ending::boxWhileATransferRuns:
            return "_Refused";
    }
    return "";
}

}  // namespace

TEST_P(HeldControls, AHoldEndsAsItsReleaseWhenABoxTakesTheRelease) {
    const Row& row = std::get<0>(GetParam());
    const Ending ending = std::get<1>(GetParam());
    Held held = row.open(*this);
    ASSERT_NE(held.control, nullptr);
    QWidget* window = held.control->window();
    // The user comes to the window: a click there activates it first.
    window->activateWindow();
    QCoreApplication::processEvents();
    settled();
    const Int32 before = row.field(record(), row.ch);
    const int here = sentFor(row, row.ch), there = sentFor(row, row.linkedCh);

    QTest::mousePress(held.control, Qt::LeftButton, {}, held.press);
    ASSERT_EQ(main().fadermode != 0, true) << "the press began a hold";
    move(held.control, held.drag, Qt::LeftButton);
    const Int32 last = row.field(record(), row.ch);
    ASSERT_NE(last, before) << "the drag moved the value";
    if (ending == Ending::released)
        QTest::mouseRelease(held.control, Qt::LeftButton, {}, held.drag);
    const bool refused = ending == Ending::boxWhileATransferRuns;
    if (refused) {
        ASSERT_TRUE(main().beginSequence(Sequence::presetTransfer));
    }

    bool outInTheBox = false;
    ASSERT_NO_FATAL_FAILURE(boxFromTheProcessor([&] {
        // The release went nowhere: the hold ends while the box is still open.
        outInTheBox = spinUntil([&] { return main().fadermode == 0; }, 2000);
    }));
    EXPECT_TRUE(outInTheBox) << "the program left drag mode while the box was open";
    EXPECT_EQ(main().fadermode, 0);

    if (refused) {
        // The gate refused the release's step: the linked channel keeps what it had, and the
        // control shows the value that stands (the drag's last, which reached In 1).
        settled();
        EXPECT_EQ(sentFor(row, row.linkedCh), there);
        EXPECT_NE(row.field(fake().record, row.linkedCh), last);
        EXPECT_TRUE(windowsUpToDate(main()));
        EXPECT_TRUE(held.shows(last));
        main().endSequence(Sequence::presetTransfer);
    } else {
        // The last value reached the linked channel once, and stands on both.
        ASSERT_TRUE(spinUntil([&] {
            flush();
            return row.field(fake().record, row.linkedCh) == last;
        })) << "the linked channel got " << row.field(fake().record, row.linkedCh);
        settled();
        EXPECT_EQ(sentFor(row, row.linkedCh), there + 1);
        EXPECT_EQ(row.field(record(), row.linkedCh), last);
    }
    EXPECT_EQ(row.field(fake().record, row.ch), last);
    EXPECT_GT(sentFor(row, row.ch), here);
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_TRUE(window->grab().save(
        QDir(artifactsDir())
            .filePath(QStringLiteral("held_after_box_%1%2.png").arg(row.name, endingName(ending)))));

    // What the processor reports for the item lands in the record and in the window.
    fake().sendRaw(ReplyWriter::block(row.code, {valueRecord(row.io, row.ch, row.idx, before)}, 0));
    EXPECT_TRUE(spinUntil([&] { return row.field(record(), row.ch) == before; }))
        << "the report was dropped as an echo";
    EXPECT_TRUE(windowsUpToDate(main()));
    EXPECT_TRUE(held.shows(before)) << "the window shows the reported value " << before;

    // A move with no button down sends nothing.
    const int sent = sentFor(row, row.ch), linked = sentFor(row, row.linkedCh);
    move(held.control, held.press, Qt::NoButton);
    move(held.control, held.drag, Qt::NoButton);
    settled();
    EXPECT_EQ(sentFor(row, row.ch), sent);
    EXPECT_EQ(sentFor(row, row.linkedCh), linked);
    EXPECT_EQ(row.field(record(), row.ch), before);

    // A gain typed for In 1 afterwards reaches In 2: links work again.
    main().ioselect = 0;
    auto* g = this->window<GainWindow>(Win::Window3);
    ASSERT_NE(g, nullptr);
    g->activateWindow();
    QTest::mouseClick(g->valgain[0], Qt::LeftButton);
    QLineEdit* field = g->Rectangle1->EditField1;
    for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Left);
    for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, "-6");
    QTest::keyClick(field, Qt::Key_Return);
    const Int32 typed = *units::entryStep(units::editGain, "-6.00");
    EXPECT_TRUE(spinUntil([&] {
        flush();
        return fake().record.gain[0] == typed && fake().record.gain[1] == typed;
    })) << "In 1 " << fake().record.gain[0] << ", In 2 " << fake().record.gain[1];
}

INSTANTIATE_TEST_SUITE_P(
    Each, HeldControls,
    ::testing::Combine(::testing::ValuesIn(kRows),
                       ::testing::Values(Ending::boxTakesTheRelease, Ending::released,
                                         Ending::boxWhileATransferRuns)),
    [](const ::testing::TestParamInfo<std::tuple<Row, Ending>>& info) {
        return std::string(std::get<0>(info.param).name) + endingName(std::get<1>(info.param));
    });

// The gain window's fader held while the release is lost in another way than to a box: the
// user brings another window to the front, closes the window with Escape, or the release went
// elsewhere unseen and the next press lands on another fader. Each ends the hold as its
// release: the last gain reaches the linked In 2 once.
TEST_F(LinkedPairs, EveryOtherWayOfLosingTheReleaseEndsTheHoldAsItsRelease) {
    struct Way {
        const char* name;
        int y;  // where the drag ends
        std::function<void(GainWindow*)> lose;
    };
    const Way ways[] = {
        {"another window brought to the front", 64, [&](GainWindow*) { activate(overview); }},
        {"a press on another fader", 80,
         [&](GainWindow* w) {
             QTest::mousePress(w->fadin[3], Qt::LeftButton, {}, QPoint(7, 100));
             EXPECT_EQ(main().fadermode, 1) << "the new press holds its own fader";
             flush();  // held past a tick of the request pump
             QTest::mouseRelease(w->fadin[3], Qt::LeftButton, {}, QPoint(7, 100));
         }},
        {"the window closed with Escape", 120,
         [&](GainWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        main().ioselect = 0;
        GainWindow* w = window<GainWindow>(Win::Window3);
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(activate(w));
        settled();
        const int there = sent("LVL0", 1, 0);
        QTest::mousePress(w->fadin[0], Qt::LeftButton, {}, QPoint(7, 100));
        move(w->fadin[0], QPoint(7, way.y), Qt::LeftButton);
        const Int32 last = record().gain[0];
        ASSERT_NE(last, fake().record.gain[1]);

        ASSERT_NO_FATAL_FAILURE(way.lose(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(main().fadermode, 0);
        EXPECT_TRUE(spinUntil([&] {
            flush();
            return fake().record.gain[1] == last;
        }));
        settled();
        EXPECT_EQ(sent("LVL0", 1, 0), there + 1);
        EXPECT_EQ(fake().record.gain[0], last);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->windows().existing(Win::Window3), nullptr);
}
