// A value reaches only what it was typed for. Each open panel, field, list and held control is
// opened with the user's clicks on one value (In 1's gain, In 1's name, an output's mixer
// level, ...), something is typed, chosen or held and not entered, and then what the control
// edits changes under it: another channel picked in the overview or in the editor's own
// channel list, a band picked on the graph, another side or output, another input label. One
// touch afterwards (Return, "Ok", an arrow key, the slider let go) sends nothing that was
// meant for the old value: every processor holds what it held before the touch, but for the
// step an arrow key makes from the new value's own row. The open part shows the new value or
// has closed, and the window shows what a freshly opened one shows.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "app/valuepanel.h"
#include "dynamics/delaywindow.h"
#include "editor/channeleditorwindow.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "graph/graphmouse.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "units/display.h"
#include "units/steps.h"
#include "units/valuepanel.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

namespace {

class Targets;

// What the user has opened: the window, and the part that is open on one value (a panel, a
// field, a list, a held slider).
struct Opened {
    QWidget* window = nullptr;
    QWidget* part = nullptr;
};

// A control, how it is opened and touched, and what its open part shows of the value it edits
// now.
struct Control {
    const char* what;
    // Opens it with the user's clicks and types, chooses or holds something, not entered.
    std::function<Opened(Targets&)> open;
    // The one touch.
    std::function<void(Targets&, const Opened&)> touch;
    // The open part, still open, shows the value it edits now.
    std::function<bool(Targets&, const Opened&)> showsStanding;
    // A second instance of the window, as the registry makes it.
    std::function<QWidget*(Targets&)> fresh;
    // The touch is an arrow key in a list that sends at once: it may step the new value by
    // one row.
    bool stepsNewValue = false;
};

// A way the value a control edits changes while it is open.
struct Change {
    const char* what;
    std::function<void(Targets&, const Opened&)> apply;
};

class Targets : public TwoDevices {
  public:
    using TwoDevices::fakes;
    using TwoDevices::main;
    using TwoDevices::shell;
    using TwoDevices::tick;

    void SetUp() override {
        // Every value a control here edits differs between the channels and devices it can
        // move to, so that a value sent to the wrong one shows.
        for (int k = 0; k < 2; ++k) {
            device& d = TwoDevices::fakes[k].record;
            for (int c = 0; c < 16; ++c) {
                d.gain[c] = 100 + 5 * c + k;
                d.delay[c] = 300 + 40 * c + k;
                d.geq[c % 8].lvl[4] = 90 + 7 * (c % 8);
                d.peq[c].lvl[2] = 60 + 3 * c;
                d.xover[c].typ[0] = c % 3;
            }
            for (int o = 0; o < 8; ++o) d.mix[o].lvl[0] = 40 + 9 * o;
        }
        TwoDevices::SetUp();
        if (HasFatalFailure()) return;
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
    }

    using TwoDevices::shown;
    ChannelEditorWindow* editor() { return shown<ChannelEditorWindow>(Win::Window2); }
    ChannelEditorWindow* editorOn(QAbstractButton* block) {
        QTest::mouseClick(block, Qt::LeftButton);
        EXPECT_TRUE(windowsUpToDate(main()));
        return editor();
    }
    // The user clicks the window, which comes to the front, and what was marked is drawn.
    void backTo(QWidget* window) {
        ASSERT_NO_FATAL_FAILURE(activate(window));
        EXPECT_TRUE(windowsUpToDate(main()));
    }

    OverviewWindow* overview = nullptr;
};

// Overwrites the field's first characters as the user does: the cursor to the start, then
// the keys.
void typeAtStart(QLineEdit* field, const char* keys) {
    for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Left);
    for (const char* c = keys; *c; ++c) QTest::keyClick(field, *c);
}

void pressAndMove(QSlider* slider, bool vertical) {
    const QPoint from = slider->rect().center();
    const QPoint to = vertical ? from - QPoint(0, 40) : from + QPoint(60, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), slider->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
}

void moveAndRelease(QSlider* slider, bool vertical) {
    const QPoint to = slider->rect().center() + (vertical ? QPoint(0, 30) : QPoint(-50, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(to), slider->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
}

// What a window shows of the record: shownValues without its open part, and without which
// buttons are drawn down (a value button stays down after its panel closed by itself).
QStringList recordShown(QWidget* window, QWidget* part) {
    QStringList out;
    const QStringList inPart = part && part->isVisible() ? shownValues(part) : QStringList();
    for (QString v : shownValues(window)) {
        if (inPart.mid(1).contains(v)) continue;  // [0]: the part's title
        out << v.remove(QStringLiteral(" [down]"));
    }
    return out;
}

// The values a user edits that differ between two records of a processor, by name.
QStringList editedValuesApart(const device& a, const device& b) {
    QStringList out;
    auto check = [&](const char* name, bool same) {
        if (!same) out << QLatin1String(name);
    };
    check("mute", a.mute == b.mute);
    check("gain", a.gain == b.gain);
    check("pol", a.pol == b.pol);
    check("delay", a.delay == b.delay);
    check("geqbp", a.geqbp == b.geqbp);
    check("compressor", a.cmt == b.cmt && a.cma == b.cma && a.cmr == b.cmr && a.cmx == b.cmx);
    check("limiter", a.lmt == b.lmt && a.lma == b.lma && a.lmr == b.lmr);
    check("peq", a.peq == b.peq);
    check("xover", a.xover == b.xover);
    check("mix", a.mix == b.mix);
    check("geq", a.geq == b.geq);
    check("fir", a.fir == b.fir);
    check("name", a.name == b.name);
    check("mic", a.mic == b.mic && a.linmic == b.linmic && a.phant == b.phant);
    check("taps", a.tap == b.tap);
    check("device name and network", a.dname == b.dname && a.ip == b.ip);
    return out;
}

// ---- the controls ----

QLineEdit* field(const Opened& o) { return o.part->findChild<QLineEdit*>(); }
ChannelEditorWindow* asEditor(const Opened& o) { return static_cast<ChannelEditorWindow*>(o.window); }

Opened editorPanel(Targets& t, QAbstractButton* (*button)(ChannelEditorWindow*)) {
    ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
    QTest::mouseClick(button(w), Qt::LeftButton);
    EXPECT_TRUE(w->Rectangle1->isVisible());
    typeAtStart(w->EditField1, "-1");
    return {w, w->Rectangle1};
}

// The value the editor's panel edits now, as its field shows a value not typed.
QString editorStandingText(Targets& t, ChannelEditorWindow* w) {
    const auto route = editor::editRoute(w->edittype, t.main().chnlselect, w->selection());
    if (!route) return {};
    const Int32 v = editor::paramValue(t.main().cur(), route->param);
    return units::sliderText(w->edittype, units::sliderPosition(w->edittype, v));
}

bool editorPanelShowsStanding(Targets& t, const Opened& o) {
    return field(o)->text() == editorStandingText(t, asEditor(o));
}

QWidget* freshEditor(Targets& t) {
    return freshWindow<ChannelEditorWindow>(t.main(), t.shell->windows(), nullptr);
}

void pressReturn(Targets&, const Opened& o) { QTest::keyClick(field(o), Qt::Key_Return); }

// A value panel of a fader or dynamics window.
bool panelShowsStanding(Targets&, const Opened& o) {
    auto* p = static_cast<ValuePanel*>(o.part);
    return p->EditField1->text() == units::sliderText(p->edittype, p->scrollbar1->value()) &&
           p->binding()->value() == p->scrollbar1->value();
}

const Control kControls[] = {
    {"the editor's gain panel of In 1",
     [](Targets& t) {
         return editorPanel(t, [](ChannelEditorWindow* w) -> QAbstractButton* { return w->gain; });
     },
     pressReturn,
     editorPanelShowsStanding,
     freshEditor},
    {"the editor's PEQ band 3 level panel of In 1",
     [](Targets& t) {
         return editorPanel(t,
                            [](ChannelEditorWindow* w) -> QAbstractButton* { return w->eqlvl[2]; });
     },
     [](Targets&, const Opened& o) {
         QTest::mouseClick(asEditor(o)->PushButton5, Qt::LeftButton);
     },
     editorPanelShowsStanding,
     freshEditor},
    {"the editor's GEQ band 5 level panel of In 1",
     [](Targets& t) {
         return editorPanel(t,
                            [](ChannelEditorWindow* w) -> QAbstractButton* { return w->geq[4]; });
     },
     pressReturn,
     editorPanelShowsStanding,
     freshEditor},
    {"the editor's gain slider of In 1, held",
     [](Targets& t) {
         ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
         QTest::mouseClick(w->gain, Qt::LeftButton);
         pressAndMove(w->scrollbar1, false);
         t.tick();
         return Opened{w, w->Rectangle1};
     },
     [](Targets& t, const Opened& o) {
         moveAndRelease(asEditor(o)->scrollbar1, false);
         t.tick();
     },
     editorPanelShowsStanding,
     freshEditor},
    {"the editor's name panel of In 1",
     [](Targets& t) {
         ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
         QTest::mouseClick(w->name, Qt::LeftButton);
         EXPECT_TRUE(w->Rectangle2->isVisible());
         typeAtStart(w->EditField2, "QQ");
         return Opened{w, w->Rectangle2};
     },
     [](Targets&, const Opened& o) { QTest::keyClick(field(o), Qt::Key_Return); },
     [](Targets& t, const Opened& o) {
         return field(o)->text() == t.main().nameconvert(t.main().chnlselect).left(6);
     },
     freshEditor},
    {"the editor's crossover type list of In 1",
     [](Targets& t) {
         ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
         QTest::mouseClick(w->xlo[0], Qt::LeftButton);
         EXPECT_TRUE(w->Listbox3->isVisible());
         return Opened{w, w->Listbox3};
     },
     [](Targets&, const Opened& o) { QTest::keyClick(o.part, Qt::Key_Down); },
     [](Targets& t, const Opened& o) {
         return static_cast<QListWidget*>(o.part)->currentRow() ==
                t.main().cur().xover[t.main().chnlselect].typ[0];
     },
     freshEditor, true},
    {"the gain window's panel of Out 1",
     [](Targets& t) {
         QTest::mouseClick(t.overview->gainout[0], Qt::LeftButton);
         auto* w = t.shown<GainWindow>(Win::Window3);
         QTest::mouseClick(w->valgain[0], Qt::LeftButton);
         typeAtStart(w->Rectangle1->EditField1, "-1");
         return Opened{w, w->Rectangle1};
     },
     pressReturn, panelShowsStanding,
     [](Targets& t) { return freshWindow<GainWindow>(t.main(), nullptr); }},
    {"the gain window's fader of Out 1, held",
     [](Targets& t) {
         QTest::mouseClick(t.overview->gainout[0], Qt::LeftButton);
         auto* w = t.shown<GainWindow>(Win::Window3);
         pressAndMove(w->fadin[0], true);
         t.tick();
         return Opened{w, nullptr};
     },
     [](Targets& t, const Opened& o) {
         moveAndRelease(static_cast<GainWindow*>(o.window)->fadin[0], true);
         t.tick();
     },
     {}, [](Targets& t) { return freshWindow<GainWindow>(t.main(), nullptr); }},
    {"the mixer window's panel of In 1 into Out 1",
     [](Targets& t) {
         QTest::mouseClick(t.overview->mixstat[0], Qt::LeftButton);
         auto* w = t.shown<MixerWindow>(Win::Window4);
         QTest::mouseClick(w->label[0], Qt::LeftButton);
         typeAtStart(w->Rectangle1->EditField1, "-1");
         return Opened{w, w->Rectangle1};
     },
     pressReturn, panelShowsStanding,
     [](Targets& t) { return freshWindow<MixerWindow>(t.main(), nullptr); }},
    {"the delay window's panel of In 1",
     [](Targets& t) {
         QTest::mouseClick(t.overview->delayin[0], Qt::LeftButton);
         auto* w = t.shown<DelayWindow>(Win::Delay);
         QTest::mouseClick(w->delayms[0], Qt::LeftButton);
         typeAtStart(w->Rectangle1->EditField1, "9");
         return Opened{w, w->Rectangle1};
     },
     pressReturn, panelShowsStanding,
     [](Targets& t) { return freshWindow<DelayWindow>(t.main(), nullptr); }},
    {"the live mixer's GEQ band 5 of In 1, held",
     [](Targets& t) {
         clickLiveButton(*t.shell);
         if (t.HasFatalFailure()) return Opened{};
         auto* w = t.shown<LiveMixerWindow>(Win::Livewin);
         pressAndMove(w->geq[4], true);
         t.tick();
         return Opened{w, nullptr};
     },
     [](Targets& t, const Opened& o) {
         moveAndRelease(static_cast<LiveMixerWindow*>(o.window)->geq[4], true);
         t.tick();
     },
     {},
     [](Targets& t) {
         // On In 2, as the user left the first one.
         auto* w = static_cast<LiveMixerWindow*>(
             freshWindow<LiveMixerWindow>(t.main(), t.shell->windows(), nullptr));
         QTest::mouseClick(w->chanlbl[1], Qt::LeftButton);
         return w;
     }},
};

// ---- the changes ----

// A click in the overview is a click on another window: the window of the open control loses
// the activation first, as it does on a screen.
const Change kOverviewChannel = {
    "InTwoPickedInTheOverview", [](Targets& t, const Opened& o) {
        ASSERT_NO_FATAL_FAILURE(clickInItsWindow(t.overview->Inchan[1]));
        EXPECT_EQ(t.main().chnlselect, 1);
        t.backTo(o.window);
    }};
const Change kEditorChannel = {"InTwoPickedInTheEditor", [](Targets& t, const Opened& o) {
                                   ChannelEditorWindow* w = asEditor(o);
                                   QTest::mouseClick(w->channel, Qt::LeftButton);
                                   QListWidget* l = w->Listbox1;
                                   ASSERT_TRUE(l->isVisible());
                                   QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                                                     l->visualItemRect(l->item(1)).center());
                                   EXPECT_EQ(t.main().chnlselect, 1);
                                   t.backTo(o.window);
                               }};
const Change kGraphBand = {"AnotherBandPickedOnTheGraph", [](Targets& t, const Opened& o) {
                               ChannelEditorWindow* w = asEditor(o);
                               GraphCanvas* c = w->Canvas1;
                               t.tick();      // the graph is drawn on the pump's tick
                               c->repaint();  // the axes the press is tested against
                               // The first band centre other than band 5's that a press takes.
                               const device& d = t.main().cur();
                               QPoint at;
                               int band = -1;
                               for (int j = 0; j <= 30 && band < 0; ++j) {
                                   at = QPoint(qRound(graph::GraphMouse::geqCentre(j)),
                                               c->mouse().levelRow(d.geq[0].lvl[j]));
                                   const auto hit = c->mouse().hitTest(at.x(), at.y());
                                   if (j != 4 && hit.target == graph::Target::geqBand &&
                                       hit.index == j)
                                       band = j;
                               }
                               ASSERT_GE(band, 0);
                               QTest::mousePress(c, Qt::LeftButton, {}, at);
                               EXPECT_EQ(c->graph().curin, band);
                               QTest::mouseRelease(c, Qt::LeftButton, {}, at);
                               t.backTo(o.window);
                           }};
const Change kOtherSide = {"TheInputsChosenInTheOverview", [](Targets& t, const Opened& o) {
                               ASSERT_NO_FATAL_FAILURE(clickInItsWindow(
                                   o.window->inherits("qv::DelayWindow") ? t.overview->delayout[0]
                                                                         : t.overview->gainin[0]));
                               t.backTo(o.window);
                           }};
const Change kOtherOutput = {"OutTwoChosenInTheOverview", [](Targets& t, const Opened& o) {
                                 ASSERT_NO_FATAL_FAILURE(clickInItsWindow(t.overview->mixstat[1]));
                                 EXPECT_EQ(t.main().mixselect, 1);
                                 t.backTo(o.window);
                             }};
const Change kOtherInput = {"InTwosLabelClicked", [](Targets& t, const Opened& o) {
                                auto* w = static_cast<LiveMixerWindow*>(o.window);
                                QTest::mouseClick(w->chanlbl[1], Qt::LeftButton);
                                EXPECT_EQ(w->tabvalue, 1);
                                t.backTo(o.window);
                            }};
struct Pair {
    int control;
    const Change* change;
};

// Every control with every way its value can change while it stays open. The windows here
// close when another device is chosen in the device list.
const Pair kPairs[] = {
    {0, &kOverviewChannel}, {0, &kEditorChannel},  {1, &kOverviewChannel}, {1, &kEditorChannel},
    {2, &kOverviewChannel}, {2, &kGraphBand},      {3, &kOverviewChannel}, {4, &kOverviewChannel},
    {4, &kEditorChannel},   {5, &kOverviewChannel}, {5, &kEditorChannel},  {6, &kOtherSide},
    {7, &kOtherSide},       {8, &kOtherOutput},     {9, &kOtherSide},      {10, &kOtherInput},
};

class AnOpenControl : public Targets, public ::testing::WithParamInterface<Pair> {};

TEST_P(AnOpenControl, SendsNothingMeantForTheValueItWasOpenedOn) {
    const Control& c = kControls[GetParam().control];
    const Change& change = *GetParam().change;
    SCOPED_TRACE(std::string(c.what) + ", " + change.what);
    Main& m = main();
    const Opened o = c.open(*this);
    ASSERT_NE(o.window, nullptr);
    ASSERT_TRUE(o.window->isVisible());
    change.apply(*this, o);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(o.window->isVisible());

    // The open part shows the value it edits now, or has closed.
    const bool partOpen = o.part && o.part->isVisible();
    if (partOpen && c.showsStanding) {
        EXPECT_TRUE(c.showsStanding(*this, o));
    }
    if (c.fresh) {
        QWidget* fresh = c.fresh(*this);
        ASSERT_TRUE(windowsUpToDate(m));
        const QStringList shown = recordShown(o.window, o.part);
        const QStringList freshly = recordShown(fresh, nullptr);
        EXPECT_EQ(shown.join(QStringLiteral("; ")).toStdString(),
                  freshly.join(QStringLiteral("; ")).toStdString());
        fresh->close();
    }
    EXPECT_TRUE(o.window->grab().save(QDir(artifactsDir())
                                          .filePath(QStringLiteral("binding_target_%1_%2.png")
                                                        .arg(GetParam().control)
                                                        .arg(change.what))));

    // One touch of what is still open (a closed panel takes no key): nothing that was meant
    // for the old value goes out.
    const device before[2] = {fakes[0].record, fakes[1].record};
    if (!o.part || o.part->isVisible()) c.touch(*this, o);
    tick();
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(m.fadermode, 0);
    if (c.stepsNewValue) {
        // The arrow stepped the new channel's crossover type from its own row, or nothing.
        const Int32 was = before[0].xover[1].typ[0];
        const Int32 now = fakes[0].record.xover[1].typ[0];
        EXPECT_TRUE(now == was || now == was + 1) << was << " -> " << now;
        device rest = fakes[0].record;
        rest.xover[1].typ[0] = was;
        EXPECT_EQ(editedValuesApart(rest, before[0]), QStringList());
    } else {
        EXPECT_EQ(editedValuesApart(fakes[0].record, before[0]), QStringList());
    }
    EXPECT_EQ(editedValuesApart(fakes[1].record, before[1]), QStringList());
}

std::string pairName(const ::testing::TestParamInfo<Pair>& info) {
    return std::to_string(info.param.control) + "_" + info.param.change->what;
}

INSTANTIATE_TEST_SUITE_P(EachControl, AnOpenControl, ::testing::ValuesIn(kPairs), pairName);

}  // namespace
