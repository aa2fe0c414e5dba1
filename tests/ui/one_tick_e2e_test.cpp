// Two ordinary actions of a user within one tick of the request pump, made with real input
// events on the windows, against a fake processor: after the tick, every value the program
// shows is what the processor holds, and the tick sent one frame. Each row runs twice: with
// the pump stopped and one tick forced after the actions, and on the pump's own timer with the
// actions 100 ms apart, as a person clicks.
#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/valuepanel.h"
#include "dynamics/delaywindow.h"
#include "editor_fixture.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "graph/graphmouse.h"
#include "graph_fixture.h"
#include "mixer/livemixerwindow.h"
#include "setup/copywindow.h"
#include "ui_input.h"
#include "units/display.h"

using namespace qv;
using namespace qv::test;

namespace {

class Hand;

// The command that sets a value: its code as the processor spells it, side, channel, index.
struct Address {
    const char* code;
    int io, ch, idx;
};

// A value the row's actions touch, read from a device record. `changes`: the actions set it
// to something else than it had (a band's frequency sent along with its level keeps its
// value). `dev`: the device whose record holds it.
struct Value {
    std::string name;
    Address address;
    std::function<Int32(const device&)> of;
    bool changes = true;
    int dev = 0;
};

struct Row {
    const char* name;
    std::vector<Value> values;
    // The user's actions; a pause of a person's pace lies between them. Returns what the
    // windows show of the values, once they are drawn (true when they show the record).
    std::function<std::function<bool()>(Hand&)> act;
    // How many values the tick's frame sets (none: the tick polls the meters).
    int records;
    // How many devices the program is connected to.
    int devices = 1;
    // Values (by their place in `values`) that one link group or copy keeps equal.
    std::vector<size_t> equal = {};
    // What else the frames the fake received from `first` on must show.
    std::function<void(const FakeProcessor&, qsizetype first)> onTheWire = nullptr;
};

enum class Pump { forcedTick, ownTimer };

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Gain k of device dev: inputs 0-7, outputs 8-15.
Value gain(int k, int dev = 0) {
    const std::string name = (dev > 0 ? "device " + std::to_string(dev + 1) + " " : "") +
                             (k < 8 ? "In " : "Out ") + std::to_string(k % 8 + 1) + " gain";
    return {name, {"LVL0", k / 8, k % 8, 0}, [k](const device& d) { return d.gain[k]; }, true, dev};
}

// A value that is sent but keeps what it had.
Value unchanged(Value v) {
    v.changes = false;
    return v;
}

// In 1's equaliser band b: level and frequency.
Value bandLevel(int b, std::string name, bool changes = true) {
    return {name, {"EQL0", 0, 0, b}, [b](const device& d) { return d.peq[0].lvl[b]; }, changes};
}
Value bandFrequency(int b, std::string name, bool changes = true) {
    return {name, {"EQF0", 0, 0, b}, [b](const device& d) { return d.peq[0].frq[b]; }, changes};
}

// A device with the overview open, and a person's hand on the windows.
class Hand : public EditorWithDevice {
  public:
    using EditorWithDevice::main;
    using EditorWithDevice::open;
    using EditorWithDevice::record;

    void SetUp() override { connect(1); }

    // The program connected to `devices` fakes, device 1 current.
    void connect(int devices) {
        for (int k = 0; k < devices; ++k) {
            FakeProcessor& f = addFake();
            spreadPeq(f.record, 0);
            for (int ch = 0; ch < 16; ++ch) {
                f.record.gain[ch] = 100 + 5 * ch;
                f.record.delay[ch] = 0;
            }
            f.record.mix[0].lvl[0] = 120;
        }
        ASSERT_NO_FATAL_FAILURE(start());
    }

    // The window shown and brought to the front, where the user's hand goes next (a row
    // that uses it is checked for a fatal failure).
    template <class W>
    W* window(Win w) {
        W* x = EditorWithDevice::window<W>(w);
        if (x) activate(x);
        return x;
    }

    // The time a person takes between two clicks; the pump's timer runs meanwhile, unless
    // the row runs with a forced tick.
    static void pause() { QTest::qWait(100); }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // A press, a drag in steps and a release on `w`.
    static void drag(QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int k = 1; k <= 4; ++k) {
            const QPoint p = from + (to - from) * k / 4;
            QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    // Opens a window's value panel with a click on `button`, types `text` and enters it.
    static void enter(ValuePanel* panel, QWidget* button, const QString& text) {
        click(button);
        ASSERT_TRUE(panel->isVisible());
        retype(panel->EditField1, text);
        QTest::keyClick(panel->EditField1, Qt::Key_Return);
    }

    // Links the gains of In 1 and In 2 of device 1 and `also` (device, channel from 1).
    void linkIn1AndIn2(std::vector<std::pair<int, int>> also = {}) {
        lnkstrct& g = main().lnk[0];
        g.enable = 1;
        g.devices = 0;
        g.io = 0;
        g.modgain = 1;
        g.dev[0] = g.dev[1] = 1;
        g.chan[0] = 1;
        g.chan[1] = 2;
        for (size_t j = 0; j < also.size(); ++j) {
            g.dev[j + 2] = also[j].first;
            g.chan[j + 2] = also[j].second;
        }
    }
};

class OneTick : public Hand, public ::testing::WithParamInterface<std::tuple<Row, Pump>> {
  public:
    void SetUp() override { connect(std::get<0>(GetParam()).devices); }
};

const Row kRows[] = {
    {"PlusOnTwoStripsOfTheGainWindow",
     {gain(0), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[1]);
         return [&t, w] {
             return w->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    w->valgain[1]->text() == units::gainText(t.record().gain[1]);
         };
     },
     2},
    {"PlusOnTwoStripsOfTheLiveMixer",
     {gain(0), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         auto* w = t.window<LiveMixerWindow>(Win::Livewin);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[1]);
         return [&t, w] {
             return w->fader[0]->value() == units::gainFaderPosition(t.record().gain[0]) &&
                    w->fader[1]->value() == units::gainFaderPosition(t.record().gain[1]);
         };
     },
     2},
    {"AGainEnteredThenAnotherFaderDragged",
     {gain(0), gain(3)},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::enter(w->Rectangle1, w->valgain[0], "-6");
         Hand::pause();
         Hand::drag(w->fadin[3], QPoint(7, 100), QPoint(7, 70));
         return [&t, w] {
             return w->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    w->fadin[3]->value() == units::gainFaderPosition(t.record().gain[3]);
         };
     },
     2},
    {"ABandReleasedThenItsWidthDraggedThenAnotherBandClicked",
     {bandLevel(3, "band 4 level"),
      bandFrequency(3, "band 4 frequency", false),
      {"band 4 width", {"EQB0", 0, 0, 3}, [](const device& d) { return d.peq[0].bw[3]; }},
      bandLevel(1, "band 2 level", false)},
     [](Hand& t) -> std::function<bool()> {
         ChannelEditorWindow* w = t.open(0);
         if (!w) return [] { return false; };
         activate(w);
         GraphCanvas* c = w->Canvas1;
         c->repaint();
         const graph::GraphMouse& gm = c->mouse();
         const int band4 = graph::GraphMouse::frequencyColumn(780);
         Hand::drag(c, QPoint(band4, gm.levelRow(120)), QPoint(band4, gm.levelRow(140)));
         Hand::pause();
         // The selected band's right width handle, dragged outwards.
         Hand::drag(c, QPoint(589, gm.levelRow(140)), QPoint(664, gm.levelRow(140)));
         Hand::pause();
         const int band2 = graph::GraphMouse::frequencyColumn(180);
         QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(band2, gm.levelRow(120)));
         return [&t, w] {
             const peqstrct& p = t.record().peq[0];
             return w->eqlvl[3]->text() == units::eqLevelText(p.lvl[3]) &&
                    w->eqbw[3]->text() == units::bandwidthText(p.bw[3]);
         };
     },
     // band 4's level, frequency and width; band 2's level and frequency
     5},
    {"TheDelayWindowEnteredForTwoChannels",
     {{"In 1 delay", {"DLY3", 0, 0, 0}, [](const device& d) { return d.delay[0]; }},
      {"In 2 delay", {"DLY3", 0, 1, 0}, [](const device& d) { return d.delay[1]; }}},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         auto* w = t.window<DelayWindow>(Win::Delay);
         Hand::enter(w->Rectangle1, w->delayms[0], "2");
         Hand::pause();
         Hand::enter(w->Rectangle1, w->delayms[1], "3");
         return [&t, w] {
             return w->delayms[0]->text() == units::delayMsText(t.record().delay[0]) &&
                    w->delayms[1]->text() == units::delayMsText(t.record().delay[1]);
         };
     },
     2},
    {"AGainThenAMixInAnotherWindow",
     {gain(0),
      {"Out 1 mix of In 1", {"MIX0", 1, 0, 0}, [](const device& d) { return d.mix[0].lvl[0]; }}},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         t.main().mixselect = 0;
         auto* g = t.window<GainWindow>(Win::Window3);
         auto* m = t.window<MixerWindow>(Win::Window4);
         clickInItsWindow(g->add1[0]);
         Hand::pause();
         clickInItsWindow(m->add1[0]);
         return [&t, g, m] {
             return g->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    m->fader[0]->value() == m->fader[0]->maximum() - t.record().mix[0].lvl[0];
         };
     },
     2},
    {"In1LinkedToIn2ThenIn3",
     {gain(0), gain(1), gain(2)},
     [](Hand& t) -> std::function<bool()> {
         t.linkIn1AndIn2();
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[2]);
         return [&t, w] {
             for (int i : {0, 1, 2})
                 if (w->valgain[i]->text() != units::gainText(t.record().gain[i])) return false;
             return true;
         };
     },
     // In 2 went out at once, through the link
     2},
    // Members of one link group changed within one tick: a link's copy is sent at once, and
    // the older command for the same value that waits for the tick must not follow it.
    {"LinkedIn1AndIn2PlusOnEachInTheGainWindow",
     {gain(0), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         t.linkIn1AndIn2();
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[1]);
         return [&t, w] {
             return w->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    w->valgain[1]->text() == units::gainText(t.record().gain[1]);
         };
     },
     // In 2; In 1 went out at once, through the link
     1,
     1,
     {0, 1}},
    {"LinkedIn1AndIn2PlusOnEachInTheLiveMixer",
     {gain(0), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         t.linkIn1AndIn2();
         auto* w = t.window<LiveMixerWindow>(Win::Livewin);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[1]);
         return [&t, w] {
             return w->fader[0]->value() == units::gainFaderPosition(t.record().gain[0]) &&
                    w->fader[1]->value() == units::gainFaderPosition(t.record().gain[1]);
         };
     },
     1,
     1,
     {0, 1}},
    {"LinkedIn1EnteredThenIn2sFaderDragged",
     {gain(0), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         t.linkIn1AndIn2();
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::enter(w->Rectangle1, w->valgain[0], "-6");
         Hand::pause();
         Hand::drag(w->fadin[1], QPoint(7, 100), QPoint(7, 70));
         return [&t, w] {
             return w->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    w->fadin[1]->value() == units::gainFaderPosition(t.record().gain[1]);
         };
     },
     1,
     1,
     {0, 1}},
    {"AGroupOverTwoDevicesChangedAtTwoMembers",
     {gain(0), gain(1), gain(0, 1)},
     [](Hand& t) -> std::function<bool()> {
         t.linkIn1AndIn2({{2, 1}});
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[1]);
         return [&t, w] {
             return w->valgain[0]->text() == units::gainText(t.record().gain[0]) &&
                    w->valgain[1]->text() == units::gainText(t.record().gain[1]);
         };
     },
     1,
     2,
     {0, 1, 2}},
    // A copy sends at once too: the gain it copies is newer than the step queued before it.
    {"PlusOnIn2ThenTheCopyWindowCopiesIn1ToIn2",
     {unchanged(gain(0)), gain(1)},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         auto* g = t.window<GainWindow>(Win::Window3);
         Hand::click(g->add1[1]);
         Hand::pause();
         auto* c = t.window<CopyWindow>(Win::copywin);
         if (!c) return [] { return false; };
         choose(c->ComboBox5, 1);
         tick(c->CheckBox1[copyGain]);
         Hand::click(c->PushButton1);
         return [&t, g] {
             return g->valgain[1]->text() == units::gainText(t.record().gain[1]);
         };
     },
     // what waited was dropped: the tick polls the meters
     0,
     1,
     {0, 1}},
    // A band dragged beside 16 gains that wait: the band's level and frequency do not both
    // fit beside them, so the gains go out first and the pair travels together.
    {"ABandPairBesideANearlyFullFrame",
     {gain(0), gain(15), bandLevel(3, "band 4 level"),
      bandFrequency(3, "band 4 frequency", false)},
     [](Hand& t) -> std::function<bool()> {
         ChannelEditorWindow* e = t.open(0);
         if (!e) return [] { return false; };
         auto* w = t.window<LiveMixerWindow>(Win::Livewin);
         for (QToolButton* plus : w->add1) Hand::click(plus);
         activate(e);
         GraphCanvas* c = e->Canvas1;
         const graph::GraphMouse& gm = c->mouse();
         const int band4 = graph::GraphMouse::frequencyColumn(780);
         Hand::drag(c, QPoint(band4, gm.levelRow(120)), QPoint(band4, gm.levelRow(140)));
         return [&t, e, w] {
             return e->eqlvl[3]->text() == units::eqLevelText(t.record().peq[0].lvl[3]) &&
                    w->fader[15]->value() == units::gainFaderPosition(t.record().gain[15]);
         };
     },
     2,
     1,
     {},
     [](const FakeProcessor& f, qsizetype first) {
         int pairs = 0;
         for (qsizetype i = first; i < f.frames.size(); ++i) {
             const QList<Record>& rs = f.frames[i].records;
             for (qsizetype j = 0; j < rs.size(); ++j) {
                 if (rs[j].code != "EQF0") continue;
                 ++pairs;
                 EXPECT_TRUE(j > 0 && rs[j - 1].code == "EQL0" && rs[j - 1].idx == rs[j].idx)
                     << "frame " << i << ": the frequency without its level before it";
             }
         }
         EXPECT_GT(pairs, 0);
     }},
    // Controls: one value changed twice within a tick goes out once, with its latest value.
    {"OneValueTwice",
     {gain(0)},
     [](Hand& t) -> std::function<bool()> {
         t.main().ioselect = 0;
         auto* w = t.window<GainWindow>(Win::Window3);
         Hand::click(w->add1[0]);
         Hand::pause();
         Hand::click(w->add1[0]);
         return [&t, w] { return w->valgain[0]->text() == units::gainText(t.record().gain[0]); };
     },
     1},
};

}  // namespace

TEST_P(OneTick, EveryValueShownReachesTheProcessor) {
    const Row& row = std::get<0>(GetParam());
    const Pump pump = std::get<1>(GetParam());
    const bool forced = pump == Pump::forcedTick;
    flush();
    for (int k = 0; k < row.devices; ++k) receivedEverything(k);
    if (forced) main().Timer1.stop();
    std::vector<Int32> before;
    for (const Value& v : row.values) before.push_back(v.of(main().dev[v.dev]));
    const qsizetype first = fake().frames.size();

    const std::function<bool()> shows = row.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (forced) {
        receivedEverything(0);  // what went out at once during the actions has arrived
        const qsizetype frames = fake().frames.size();
        EXPECT_EQ(main().rqststr.isEmpty(), row.records == 0);
        main().Timer1_Action();
        ASSERT_TRUE(spinUntil([&] { return fake().frames.size() > frames; }));
        receivedEverything(0);  // (its own meter request comes last)
        ASSERT_EQ(fake().frames.size(), frames + 2) << "the tick sent one frame";
        const Frame& tick = fake().frames[frames];
        EXPECT_TRUE(tick.checksumOk);
        const auto values = std::count_if(tick.records.begin(), tick.records.end(),
                                          [](const Record& r) { return r.hasValue; });
        EXPECT_EQ(values, row.records);
    } else {
        ASSERT_TRUE(spinUntil([&] { return main().rqststr.isEmpty(); }));
        receivedEverything(0);
    }
    for (int k = 1; k < row.devices; ++k) receivedEverything(k);
    for (size_t k = 0; k < row.values.size(); ++k) {
        const Value& v = row.values[k];
        const Int32 shown = v.of(main().dev[v.dev]);
        EXPECT_EQ(v.of(fake(v.dev).record), shown) << v.name << " as the processor holds it";
        const Address& a = v.address;
        const std::optional<int> last = fake(v.dev).lastValueSent(a.code, a.io, a.ch, a.idx);
        if (v.changes) {
            EXPECT_NE(shown, before[k]) << v.name << " was changed";
            EXPECT_TRUE(last.has_value()) << v.name << " was sent";
        }
        EXPECT_EQ(last.value_or(shown), shown) << v.name << ": the last command it got";
    }
    for (size_t k : row.equal) {
        const Value& v = row.values[k];
        const Value& w = row.values[row.equal.front()];
        EXPECT_EQ(v.of(fake(v.dev).record), w.of(fake(w.dev).record))
            << v.name << " and " << w.name << " on the processors";
        EXPECT_EQ(v.of(main().dev[v.dev]), w.of(main().dev[w.dev]))
            << v.name << " and " << w.name << " in the program";
    }
    if (row.onTheWire) row.onTheWire(fake(), first);
    ASSERT_TRUE(windowsUpToDate(main()));
    EXPECT_TRUE(shows()) << "the windows show the record";
    QWidget* active = QApplication::activeWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->grab().save(QDir(artifactsDir()).filePath(
        QStringLiteral("one_tick_%1%2.png").arg(row.name, forced ? "" : "_timer"))));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OneTick,
    ::testing::Combine(::testing::ValuesIn(kRows),
                       ::testing::Values(Pump::forcedTick, Pump::ownTimer)),
    [](const ::testing::TestParamInfo<std::tuple<Row, Pump>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Pump::forcedTick ? "_ForcedTick" : "_OwnTimer");
    });

namespace {

class OneTickDrag : public Hand {};

}  // namespace

// Control: a band's centre dragged alone, a tick after each step, goes out exactly as it
// always has: one frame a tick, the level, then the frequency.
TEST_F(OneTickDrag, ASingleBandDragSendsTheFramesItAlwaysSent) {
    ChannelEditorWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(activate(w));
    GraphCanvas* c = w->Canvas1;
    c->repaint();
    flush();
    receivedEverything(0);
    main().Timer1.stop();
    const qsizetype before = fake().frames.size();
    const graph::GraphMouse& gm = c->mouse();
    const int band4 = graph::GraphMouse::frequencyColumn(780);
    QPoint at(band4, gm.levelRow(120));
    QTest::mousePress(c, Qt::LeftButton, {}, at);
    int ticks = 0;
    for (const QPoint step : {QPoint(20, -10), QPoint(15, -12), QPoint(-40, 30)}) {
        at += step;
        QMouseEvent e(QEvent::MouseMove, QPointF(at), c->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &e);
        main().Timer1_Action();
        ++ticks;
    }
    QTest::mouseRelease(c, Qt::LeftButton, {}, at);
    main().Timer1_Action();
    ++ticks;
    ASSERT_TRUE(spinUntil([&] { return fake().frames.size() >= before + ticks; }));
    QStringList got;
    for (qsizetype i = before; i < fake().frames.size(); ++i)
        got << QString::fromLatin1(fake().frames[i].bytes.toHex(' '));
    // Sent by the program before changes to different values could share a tick.
    const QStringList recorded = {
        "01 57 7f 03 45 51 4c 30 08 20 09 20 0a 20 0b 23 11 21 41 1f 03 45 51 46 30 08 20 09 20 "
        "0a 20 0b 23 12 20 29 50 1f 69 02",
        "01 57 7f 03 45 51 4c 30 08 20 09 20 0a 20 0b 23 11 21 4c 1f 03 45 51 46 30 08 20 09 20 "
        "0a 20 0b 23 12 20 2a 64 1f 29 02",
        "01 57 7f 03 45 51 4c 30 08 20 09 20 0a 20 0b 23 11 21 31 1f 03 45 51 46 30 08 20 09 20 "
        "0a 20 0b 23 12 20 27 6c 1f 73 02",
        "01 57 7f 03 45 51 4c 30 08 20 09 20 0a 20 0b 23 11 21 31 1f 03 45 51 46 30 08 20 09 20 "
        "0a 20 0b 23 12 20 27 6c 1f 73 02",
    };
    EXPECT_EQ(got, recorded) << got.join("\n").toStdString();
}
