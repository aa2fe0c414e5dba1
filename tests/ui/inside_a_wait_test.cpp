// What the user does inside another step's waiting send, with link groups that span the
// processors: a slider press does not start a drag (and cannot cut the waiting step's link
// propagation short), and a menu command or a button that opens a dialog is refused with
// the text. Every member of every group ends equal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <utility>

#include "app/menubar.h"
#include "dynamics/delaywindow.h"
#include "editor/channeleditorwindow.h"
#include "faders/gainwindow.h"
#include "graph/graphmouse.h"
#include "graph_fixture.h"
#include "overview/overviewwindow.h"
#include "threedevices_fixture.h"
#include "ui_input.h"

using namespace qv;
using namespace qv::test;
using graph::GraphMouse;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Group OUT: outputs 1-5 of device 1 and output 1 of devices 2 and 3, for the equaliser;
// their PEQ band b sits at 100 Hz * 2^b, 0 dB. Group IN: inputs 1-5 of device 1 and input 1
// of devices 2 and 3, and group IN2: inputs 1, 6, 7 and 8 of device 1, both for the gain;
// the inputs stand at 160, 160, 160, 163 ... 167. Device 1's answers are awaited (as when
// it answers slowly) with the user's input run inside that wait.
class LinkedGroups : public ThreeDevices {
  protected:
    void prepare(int, device& d) override {
        for (int ch = 8; ch <= 12; ++ch) {
            spreadPeq(d, ch);
            d.xover[ch].freq[0] = 0;
            d.xover[ch].freq[1] = 19980;
        }
        const Int32 g[8] = {160, 160, 160, 163, 164, 165, 166, 167};
        for (int i = 0; i < 8; ++i) d.gain[i] = g[i];
    }
    void SetUp() override {
        ThreeDevices::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<std::pair<int, int>> wide = {{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                       {1, 5}, {2, 1}, {3, 1}};
        group(0, 1, &lnkstrct::modeq, wide);
        group(1, 0, &lnkstrct::modgain, wide);
        group(2, 0, &lnkstrct::modgain, {{1, 1}, {1, 6}, {1, 7}, {1, 8}});
        main().ioselect = 0;
        overview = window<OverviewWindow>(Win::window1);
        ASSERT_NE(overview, nullptr);
    }
    void group(int n, Int32 io, Int32 lnkstrct::*flag, const std::vector<std::pair<int, int>>& m) {
        lnkstrct& g = main().lnk[n];
        g.enable = 1;
        g.io = io;
        g.*flag = 1;
        for (size_t j = 0; j < m.size(); ++j) {
            g.dev[j] = m[j].first;
            g.chan[j] = m[j].second;
        }
    }

    // Band b of group OUT's members on the processors, as {frequency, level}.
    QList<std::pair<int, int>> outBand(int b) const {
        QList<std::pair<int, int>> out;
        auto add = [&](const device& d, int ch) {
            out.append({d.peq[ch].frq[b], d.peq[ch].lvl[b]});
        };
        for (int ch = 8; ch <= 12; ++ch) add(fakes[0].record, ch);
        add(fakes[1].record, 8);
        add(fakes[2].record, 8);
        return out;
    }
    // The gains of groups IN and IN2 on the processors: inputs 1-8 of device 1, then input 1
    // of devices 2 and 3.
    QList<int> inGains() const {
        QList<int> out;
        for (int i = 0; i < 8; ++i) out << fakes[0].record.gain[i];
        out << fakes[1].record.gain[0] << fakes[2].record.gain[0];
        return out;
    }
    // Every top-level dialog that shows.
    static QStringList dialogsShown() {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                out << w->objectName() + w->windowTitle();
        return out;
    }
    // The editor opened on output 1 by a click on its block, with its graph drawn.
    ChannelEditorWindow* editorOnOut1() {
        QTest::mouseClick(overview->Outchan[0], Qt::LeftButton);
        auto* w = qobject_cast<ChannelEditorWindow*>(shell->windows().existing(Win::Window2));
        if (!w) return nullptr;
        w->activateWindow();
        QCoreApplication::processEvents();
        w->Canvas1->repaint();
        EXPECT_GT(w->Canvas1->graph().rh, 0);
        return w;
    }
    // Drags PEQ band 1 of output 1 on the graph to `level` and a little higher in frequency,
    // and lets go: the release sends the frequency, then the level, to group OUT.
    static void dragBand1(ChannelEditorWindow* w, const device& d, Int32 level) {
        GraphCanvas* c = w->Canvas1;
        c->repaint();
        const GraphMouse& gm = c->mouse();
        const QPoint from(GraphMouse::frequencyColumn(d.peq[8].frq[0]),
                          gm.levelRow(d.peq[8].lvl[0]));
        const QPoint to(from.x() + 20, gm.levelRow(level));
        QTest::mousePress(c, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), c->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &move);
        QTest::mouseRelease(c, Qt::LeftButton, {}, to);
    }

    // "+" on input 1 in the gain window, which the overview's input gain block shows on the
    // inputs: the step passes on to groups IN and IN2.
    void plusOnInput1(GainWindow* gain) {
        QTest::mouseClick(overview->gainin[0], Qt::LeftButton);
        ASSERT_EQ(main().ioselect, 0);
        // The gain window shows the inputs before the user clicks on it.
        clock.advance(1);
        EXPECT_TRUE(windowsUpToDate(main()));
        QTest::mouseClick(gain->add1[0], Qt::LeftButton);
    }

    OverviewWindow* overview = nullptr;
};

}  // namespace

// Inside the wait of a graph release (frequency and level to group OUT) or of a linked gain
// step ("+" on input 1 to groups IN and IN2), the user opens a value panel and presses its
// slider: the press is refused with the text and starts no drag, the slider stays where it
// stood, and the waiting step reaches every member. Letting go afterwards sends nothing.
TEST_F(LinkedGroups, ASliderPressInsideAWaitingSendStartsNoDragAndTheGroupsEndEqual) {
    Main& m = main();
    auto* gain = window<GainWindow>(Win::Window3);
    auto* delay = window<DelayWindow>(Win::Delay);
    ChannelEditorWindow* editor = editorOnOut1();
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(delay, nullptr);
    ASSERT_NE(editor, nullptr);

    // A value panel, opened with its button unless it is open already.
    struct Panel {
        const char* what;
        QWidget* opener;
        QSlider* slider;
    };
    const Panel panels[] = {
        {"the editor's PEQ 3 level", editor->eqlvl[2], editor->scrollbar1},
        {"the gain window's input 2", gain->valgain[1], gain->Rectangle1->scrollbar1},
        {"the delay window's channel 2", delay->delayms[1], delay->Rectangle1->scrollbar1},
    };
    Int32 level = 146;
    for (const bool graphRelease : {true, false}) {
        for (const Panel& p : panels) {
            const bool first = &p == &panels[0];
            SCOPED_TRACE(std::string(graphRelease ? "graph release, " : "linked gain, ") + p.what);
            const QList<int> gainsBefore = inGains();
            const QList<std::pair<int, int>> band3Before = outBand(2);
            QSlider* slider = nullptr;
            int shownBefore = -1, shownAfter = -1;
            Int32 modeInside = -1;
            QString status;
            whileDevice1Answers([&] {
                // (A panel that lost the keyboard is hidden with its button still down: the
                // first click lets the button up, the second opens the panel.)
                for (int k = 0; k < 2 && !p.slider->isVisible(); ++k)
                    QTest::mouseClick(p.opener, Qt::LeftButton);
                slider = p.slider;
                ASSERT_TRUE(slider->isVisible());
                shownBefore = slider->value();
                QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(30, 8));  // and holds
                modeInside = m.fadermode;
                shownAfter = slider->value();
                status = overview->StaticText1->text();
            });
            if (graphRelease) {
                level = level == 146 ? 100 : 146;
                dragBand1(editor, m.dev[0], level);
            } else {
                ASSERT_NO_FATAL_FAILURE(plusOnInput1(gain));
            }
            clock.onYield = nullptr;
            if (HasFatalFailure()) return;  // what ran inside the wait could not go on
            ASSERT_NE(slider, nullptr) << "device 1's answer was not awaited";
            EXPECT_EQ(modeInside, 0) << "the press started a drag";
            EXPECT_EQ(shownAfter, shownBefore);
            EXPECT_EQ(status, Main::stepBusyText());
            if (graphRelease && first) saveShot(editor, "inside_a_wait_slider_refused.png");
            tick();  // device 1's own frame
            // The user lets go: no drag was started, nothing is sent.
            QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(30, 8));
            tick();
            EXPECT_EQ(m.fadermode, 0);

            if (graphRelease) {
                const QList<std::pair<int, int>> band1 = outBand(0);
                EXPECT_EQ(band1[0].second, level);
                for (const auto& member : band1) EXPECT_EQ(member, band1[0]);
                EXPECT_EQ(inGains(), gainsBefore);
            } else {
                const QList<int> g = inGains();
                EXPECT_EQ(g[0], gainsBefore[0] + 1);
                EXPECT_EQ(g, QList<int>(10, g[0]));
            }
            EXPECT_EQ(outBand(2), band3Before);
        }
    }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(m.dev[k].gain[i], fakes[k].record.gain[i]) << k << " " << i;
            EXPECT_EQ(m.dev[k].peq[i].lvl[0], fakes[k].record.peq[i].lvl[0]) << k << " " << i;
            EXPECT_EQ(m.dev[k].peq[i].frq[0], fakes[k].record.peq[i].frq[0]) << k << " " << i;
        }
}

// Inside the wait of a linked gain step, every menu command and every button that opens a
// dialog is refused with the text: no dialog, question or file dialog opens on top of the
// waiting send, and once device 1 has answered every member of groups IN and IN2 has the
// step.
TEST_F(LinkedGroups, ADialogChosenInsideAWaitingSendIsRefusedAndTheGroupsEndEqual) {
    auto* gain = window<GainWindow>(Win::Window3);
    ASSERT_NE(gain, nullptr);
    ChannelEditorWindow* editor = editorOnOut1();
    ASSERT_NE(editor, nullptr);
    MenuBar1& bar = shell->program->menuBar();
    ASSERT_TRUE(bar.isVisible());
    ScriptedPrompts& prompts = shell->prompts;
    prompts.answers = {true, true, true};  // a question that did come would open its dialog

    struct Choice {
        QString what;
        std::function<void()> choose;
    };
    QList<Choice> choices;
    for (const MenuSpec& menu : MenuBar1::layout())
        for (const MenuItemSpec& item : menu.items) {
            if (QLatin1String(item.name) == QLatin1String("HelpHelp")) continue;  // no command
            QAction* a = bar.entry(QString::fromLatin1(item.name));
            choices.append(
                {QString::fromLatin1(item.name), [&bar, a] { chooseMenuItem(&bar, a); }});
        }
    auto button = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    choices.append({"presets", button(overview->BevelButton36)});
    choices.append({"device setup", button(overview->BevelButton37)});
    choices.append({"FIR", button(overview->BevelButton39)});
    choices.append({"microphones", button(overview->BevelButton40)});
    choices.append({"plot options", button(editor->plot)});

    bool shot = false;
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.what.toStdString());
        const QStringList questions = prompts.questions, fileDialogs = prompts.dialogs,
                          messages = prompts.messages;
        const int target = inGains()[0] + 1;
        QString status;
        QStringList dialogs = {"not chosen"};
        whileDevice1Answers([&] {
            c.choose();
            status = overview->StaticText1->text();
            dialogs = dialogsShown();
            if (!std::exchange(shot, true)) saveShot(overview, "inside_a_wait_menu_refused.png");
        });
        ASSERT_NO_FATAL_FAILURE(plusOnInput1(gain));
        clock.onYield = nullptr;
        EXPECT_EQ(status, Main::stepBusyText());
        EXPECT_EQ(dialogs, QStringList());
        EXPECT_EQ(prompts.questions, questions);
        EXPECT_EQ(prompts.dialogs, fileDialogs);
        EXPECT_EQ(prompts.messages, messages);
        tick();
        EXPECT_EQ(inGains(), QList<int>(10, target));
        for (QWidget* w : QApplication::topLevelWidgets())  // what the old code let open
            if (qobject_cast<QDialog*>(w) && w->isVisible()) w->hide();
    }
    // Once the step has ended, a menu command opens its dialog again.
    ASSERT_NO_FATAL_FAILURE(chooseMenuItem(&bar, bar.entry("SetupLink")));
    EXPECT_TRUE(shell->windows().isVisible(Win::linkwin));
}
