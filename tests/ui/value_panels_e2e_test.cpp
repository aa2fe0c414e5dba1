// An open value panel never holds on to a value the processor no longer holds. For each value
// panel (the channel editor's, the gain, mixer, limiter, compressor and delay windows') a
// change made elsewhere (a recall on the processor's front panel, a preset file sent, a value
// the processor reports from another controller, a step in another window) is shown by the
// open panel, or the panel closes; a touch of its slider and an Escape then send nothing the
// record does not hold. And a control held with the mouse leaves out only its own echoes: what
// the processor reports meanwhile for other channels is stored and shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

#include "app/valuepanel.h"
#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/channeleditorwindow.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "units/valuepanel.h"

using namespace qv;
using namespace qv::test;

namespace {

// The slider and the field of an open panel, wherever the window keeps them.
struct PanelParts {
    QWidget* frame = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* field = nullptr;
};

// One value panel: how the user opens it, where its parts are, and what it edits.
struct Panel {
    const char* what;
    Int32 kind;  // its edit type
    std::function<Int32&(device&)> value;
    QByteArray code;
    int io, ch, idx;
    Int32 changed;  // a value that differs from what the processors hold at start
    // Opens the panel with the user's clicks; its parts.
    std::function<PanelParts(class ValuePanels&)> open;
    // Another control of the panel's window that takes the keyboard when clicked (a list
    // that drops down); none where the window has no such control.
    std::function<QWidget*(QWidget* window)> elsewhere = {};
};

enum class Cause { recallOnPanel, presetFileSent, anotherController, anotherWindow };

const char* causeName(Cause c) {
    switch (c) {
        case Cause::recallOnPanel:
            return "RecallOnTheFrontPanel";
        case Cause::presetFileSent:
            return "PresetFileSent";
        case Cause::anotherController:
            return "AnotherController";
        case Cause::anotherWindow:
            return "AnotherWindowsStep";
    }
    return "";
}

class ValuePanels : public TwoDevices {
  public:
    void SetUp() override {
        TwoDevices::SetUp();
        if (HasFatalFailure()) return;
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
    }

    template <class W>
    W* opened(Win w) {
        auto* x = qobject_cast<W*>(shell->windows().existing(w));
        EXPECT_TRUE(x && x->isVisible()) << winName(w).toStdString();
        return x;
    }
    ChannelEditorWindow* outOneEditor() {
        QTest::mouseClick(overview->Outchan[0], Qt::LeftButton);
        return opened<ChannelEditorWindow>(Win::Window2);
    }
    GainWindow* outputGains() {
        QTest::mouseClick(overview->gainout[0], Qt::LeftButton);
        return opened<GainWindow>(Win::Window3);
    }
    static PanelParts parts(ValuePanel* p) { return {p, p->scrollbar1, p->EditField1}; }
    static PanelParts parts(ChannelEditorWindow* w) {
        return {w->Rectangle1, w->scrollbar1, w->EditField1};
    }

    OverviewWindow* overview = nullptr;
};

const Panel kPanels[] = {
    {"editor PEQ 3 level of Out 1", units::editPeqLevel,
     [](device& d) -> Int32& { return d.peq[8].lvl[2]; }, "EQL0", 1, 0, 2, 17,
     [](ValuePanels& t) {
         ChannelEditorWindow* w = t.outOneEditor();
         QTest::mouseClick(w->eqlvl[2], Qt::LeftButton);
         return ValuePanels::parts(w);
     },
     [](QWidget* w) -> QWidget* { return static_cast<ChannelEditorWindow*>(w)->xhi[0]; }},
    {"editor gain of Out 1", units::editGain, [](device& d) -> Int32& { return d.gain[8]; }, "LVL0",
     1, 0, 0, 61,
     [](ValuePanels& t) {
         ChannelEditorWindow* w = t.outOneEditor();
         QTest::mouseClick(w->gain, Qt::LeftButton);
         return ValuePanels::parts(w);
     }},
    {"gain window, Out 1", units::editGain, [](device& d) -> Int32& { return d.gain[8]; }, "LVL0",
     1, 0, 0, 61,
     [](ValuePanels& t) {
         GainWindow* w = t.outputGains();
         QTest::mouseClick(w->valgain[0], Qt::LeftButton);
         return ValuePanels::parts(w->Rectangle1);
     }},
    {"mixer of Out 1, In 1", units::editMixLevel,
     [](device& d) -> Int32& { return d.mix[0].lvl[0]; }, "MIX0", 1, 0, 0, 33,
     [](ValuePanels& t) {
         QTest::mouseClick(t.overview->mixstat[0], Qt::LeftButton);
         auto* w = t.opened<MixerWindow>(Win::Window4);
         QTest::mouseClick(w->label[0], Qt::LeftButton);
         return ValuePanels::parts(w->Rectangle1);
     }},
    {"limiter threshold of Out 1", units::editLimThreshold,
     [](device& d) -> Int32& { return d.lmt[0]; }, "LMT0", 1, 0, 0, 23,
     [](ValuePanels& t) {
         QTest::mouseClick(t.overview->limitout[0], Qt::LeftButton);
         auto* w = t.opened<LimiterWindow>(Win::limiter);
         QTest::mouseClick(w->limitdb[0], Qt::LeftButton);
         return ValuePanels::parts(w->Rectangle1);
     },
     [](QWidget* w) -> QWidget* { return static_cast<LimiterWindow*>(w)->limitratio[0]; }},
    {"compressor threshold of In 1", units::editCompThreshold,
     [](device& d) -> Int32& { return d.cmt[0]; }, "CMT0", 0, 0, 0, 23,
     [](ValuePanels& t) {
         QTest::mouseClick(t.overview->compressin[0], Qt::LeftButton);
         auto* w = t.opened<CompressorWindow>(Win::compressor);
         QTest::mouseClick(w->compdb[0], Qt::LeftButton);
         return ValuePanels::parts(w->Rectangle1);
     },
     [](QWidget* w) -> QWidget* { return static_cast<CompressorWindow*>(w)->compmult[0]; }},
    {"delay of Out 1", units::editDelay, [](device& d) -> Int32& { return d.delay[8]; }, "DLY3", 1,
     0, 0, 480,
     [](ValuePanels& t) {
         QTest::mouseClick(t.overview->delayout[0], Qt::LeftButton);
         auto* w = t.opened<DelayWindow>(Win::Delay);
         QTest::mouseClick(w->delayms[0], Qt::LeftButton);
         return ValuePanels::parts(w->Rectangle1);
     }},
};

class AnOpenPanel : public ValuePanels,
                    public ::testing::WithParamInterface<std::tuple<int, Cause>> {};

// After the change the panel shows the record's value, or it has closed; a touch of its slider
// and an Escape in its field send only what the record holds, and the processor keeps the
// changed value.
TEST_P(AnOpenPanel, ShowsWhatTheProcessorHoldsAndATouchSendsNothingOlder) {
    const Panel& p = kPanels[std::get<0>(GetParam())];
    const Cause cause = std::get<1>(GetParam());
    Main& m = main();
    PanelParts panel = p.open(*this);
    ASSERT_TRUE(panel.frame && panel.frame->isVisible());
    const Int32 before = p.value(m.cur());
    ASSERT_NE(before, p.changed);
    ASSERT_EQ(panel.slider->value(), units::sliderPosition(p.kind, before));

    switch (cause) {
        case Cause::recallOnPanel:
            p.value(fakes[0].record) = p.changed;
            ASSERT_NO_FATAL_FAILURE(recallOnTheFrontPanel());
            break;
        case Cause::presetFileSent: {
            device preset = fakes[0].record;
            p.value(preset) = p.changed;
            ASSERT_NO_FATAL_FAILURE(sendAsPresetFile(preset));
            break;
        }
        case Cause::anotherController:
            p.value(fakes[0].record) = p.changed;
            ASSERT_NO_FATAL_FAILURE(sendRaw(
                ReplyWriter::block(p.code, {valueRecord(p.io, p.ch, p.idx, p.changed)}, 0)));
            break;
        case Cause::anotherWindow: {
            // The gain window's "+" on Out 1; the gain window's own panel sees the live
            // mixer's fader on Out 1 pressed and let go one step lower.
            if (QString(p.what).startsWith("gain window")) {
                ASSERT_NO_FATAL_FAILURE(clickLiveButton(*shell));
                auto* live = opened<LiveMixerWindow>(Win::Livewin);
                QSlider* f = live->fader[8];
                const QPoint at(f->width() / 2, f->height() / 2);
                QTest::mousePress(f, Qt::LeftButton, {}, at);
                QTest::mouseMove(f, at + QPoint(0, 30));
                QTest::mouseRelease(f, Qt::LeftButton, {}, at + QPoint(0, 30));
            } else {
                GainWindow* g = outputGains();
                QTest::mouseClick(g->add1[0], Qt::LeftButton);
            }
            tick();
            ASSERT_NE(p.value(m.cur()), before);
            break;
        }
    }
    ASSERT_TRUE(windowsUpToDate(m));
    const Int32 holds = p.value(m.cur());
    ASSERT_NE(holds, before);
    ASSERT_EQ(holds, p.value(fakes[0].record)) << "the record holds what the processor holds";

    if (panel.frame->isVisible()) {
        EXPECT_EQ(panel.slider->value(), units::sliderPosition(p.kind, holds));
        EXPECT_EQ(panel.field->text(), units::sliderText(p.kind, panel.slider->value()));
        saveShot(panel.frame->window(), QStringLiteral("value_panel_%1_%2.png")
                                            .arg(std::get<0>(GetParam()))
                                            .arg(causeName(cause)));
        // A click on the slider's groove, where it stands.
        const QPoint groove(panel.slider->width() / 2, panel.slider->height() / 2);
        QTest::mousePress(panel.slider, Qt::LeftButton, {}, groove);
        QTest::mouseRelease(panel.slider, Qt::LeftButton, {}, groove);
        tick();
        EXPECT_EQ(p.value(fakes[0].record), p.value(m.cur()));
    }
    if (panel.frame->isVisible()) {
        const Int32 now = p.value(m.cur());
        QTest::keyClick(panel.field, Qt::Key_Escape);
        tick();
        EXPECT_EQ(p.value(m.cur()), now);
        EXPECT_EQ(p.value(fakes[0].record), now);
    }
    // Whatever the touches did, the processor never went back to the value from before.
    EXPECT_NE(p.value(fakes[0].record), before);
    for (const Record& r : sent(0, p.code)) {
        if (r.io == p.io && r.ch == p.ch && r.idx == p.idx) {
            EXPECT_NE(r.value, before);
        }
    }
}

std::vector<std::tuple<int, Cause>> panelCases() {
    std::vector<std::tuple<int, Cause>> out;
    for (int k = 0; k < int(std::size(kPanels)); ++k) {
        for (Cause c : {Cause::recallOnPanel, Cause::presetFileSent, Cause::anotherController})
            out.emplace_back(k, c);
        if (kPanels[k].code == "LVL0") out.emplace_back(k, Cause::anotherWindow);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EachPanel, AnOpenPanel, ::testing::ValuesIn(panelCases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, Cause>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "_" +
                                    causeName(std::get<1>(info.param));
                         });

// One rule for every value panel. A value typed and not entered stays when the user clicks
// another window (the panel's window loses the activation) and comes back with a click into
// the field: Return then enters it, into the value the panel was opened on. A click on another
// control of the panel's window that takes the keyboard closes the panel, and what was typed
// is not entered, also after a visit to another window.
class ThePanel : public ValuePanels, public ::testing::WithParamInterface<int> {
  protected:
    // A digit over the field's first character that changes the value the field shows.
    QString typeAChange(QLineEdit* field, Int32 kind) {
        const auto stepOf = [kind](const QString& text) -> std::optional<Int32> {
            const auto checked = units::checkvalue(kind, text);
            return checked ? units::entryStep(kind, *checked) : std::nullopt;
        };
        const std::optional<Int32> shown = stepOf(field->text());
        for (const char* digit : {"1", "2"}) {
            for (int k = 0; k < 12; ++k) QTest::keyClick(field, Qt::Key_Left);
            QTest::keyClick(field, digit[0]);
            const std::optional<Int32> now = stepOf(field->text());
            if (now && now != shown) return field->text();
        }
        ADD_FAILURE() << "no digit changes " << field->text().toStdString();
        return {};
    }
};

TEST_P(ThePanel, KeepsWhatWasTypedWhenAnotherWindowIsClickedAndEntersItOnReturn) {
    const Panel& p = kPanels[GetParam()];
    SCOPED_TRACE(p.what);
    Main& m = main();
    PanelParts panel = p.open(*this);
    ASSERT_TRUE(panel.frame && panel.frame->isVisible());
    QWidget* window = panel.frame->window();
    const Int32 before = p.value(m.cur());
    const QString typed = typeAChange(panel.field, p.kind);
    ASSERT_FALSE(typed.isEmpty());
    const Int32 wanted = *units::entryStep(p.kind, *units::checkvalue(p.kind, typed));

    ASSERT_NO_FATAL_FAILURE(activate(overview));  // the user clicks the overview
    tick();
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_TRUE(panel.frame->isVisible());
    EXPECT_EQ(panel.field->text(), typed);
    EXPECT_EQ(p.value(fakes[0].record), before);

    ASSERT_NO_FATAL_FAILURE(clickInItsWindow(panel.field));  // and back into the field
    EXPECT_TRUE(panel.frame->isVisible());
    EXPECT_EQ(panel.field->text(), typed);
    saveShot(window, QStringLiteral("value_panel_%1_back_from_another_window.png").arg(GetParam()));
    QTest::keyClick(panel.field, Qt::Key_Return);
    tick();
    EXPECT_TRUE(spinUntil([&] { return p.value(fakes[0].record) == wanted; }))
        << p.value(fakes[0].record) << " is not " << wanted;
    EXPECT_EQ(p.value(m.cur()), wanted);
}

// (Only the windows with another control that takes the keyboard: a list that drops down.)
using ThePanelOfAWindowWithAList = ThePanel;

TEST_P(ThePanelOfAWindowWithAList, ClosesWithoutEnteringWhenAnotherControlTakesTheKeyboard) {
    const Panel& p = kPanels[GetParam()];
    SCOPED_TRACE(p.what);
    Main& m = main();
    PanelParts panel = p.open(*this);
    ASSERT_TRUE(panel.frame && panel.frame->isVisible());
    QWidget* window = panel.frame->window();
    const Int32 before = p.value(m.cur());
    const qsizetype sentBefore = sent(0, p.code).size();
    ASSERT_FALSE(typeAChange(panel.field, p.kind).isEmpty());
    ASSERT_NO_FATAL_FAILURE(activate(overview));
    ASSERT_NO_FATAL_FAILURE(
        clickInItsWindow(p.elsewhere(window)));  // the press that brings the window back
    EXPECT_FALSE(panel.frame->isVisible());
    tick();
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(p.value(m.cur()), before);
    EXPECT_EQ(p.value(fakes[0].record), before);
    EXPECT_EQ(sent(0, p.code).size(), sentBefore);
    saveShot(window, QStringLiteral("value_panel_%1_closed_by_another_control.png").arg(GetParam()));
}

std::string panelName(const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param);
}

std::vector<int> panelsWithAList() {
    std::vector<int> out;
    for (int k = 0; k < int(std::size(kPanels)); ++k)
        if (kPanels[k].elsewhere) out.push_back(k);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Each, ThePanel, ::testing::Range(0, int(std::size(kPanels))), panelName);
INSTANTIATE_TEST_SUITE_P(Each, ThePanelOfAWindowWithAList, ::testing::ValuesIn(panelsWithAList()),
                         panelName);

// In 1's gain fader is held in the gain window while the processor reports In 2 to In 8 (its
// front panel, another controller) and an old echo of In 1: the reports are stored and shown,
// In 1 stays where the hand has it, and its release sends that value.
TEST_F(ValuePanels, AHeldFaderLeavesOutOnlyItsOwnEchoes) {
    Main& m = main();
    m.ioselect = 0;
    QTest::mouseClick(overview->gainin[0], Qt::LeftButton);
    auto* w = opened<GainWindow>(Win::Window3);
    ASSERT_NE(w, nullptr);
    QSlider* f = w->fadin[0];
    const QPoint top(f->width() / 2, 20);
    QTest::mousePress(f, Qt::LeftButton, {}, top);
    QTest::mouseMove(f, top + QPoint(0, 10));
    ASSERT_EQ(m.fadermode, 1);
    const Int32 held = m.cur().gain[0];
    tick();  // the drag's step reaches the processor
    ASSERT_TRUE(spinUntil([&] { return fakes[0].record.gain[0] == held; }));

    QList<Record> reports;
    for (int ch = 1; ch < 8; ++ch) {
        fakes[0].record.gain[ch] = 40 + ch;
        reports << valueRecord(0, ch, 0, 40 + ch);
    }
    reports << valueRecord(0, 0, 0, 7);  // an old echo of In 1
    ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("LVL0", reports, 0)));
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(m.cur().gain[0], held);
    for (int ch = 1; ch < 8; ++ch) EXPECT_EQ(m.cur().gain[ch], 40 + ch) << ch;

    QTest::mouseRelease(f, Qt::LeftButton, {}, top + QPoint(0, 10));
    EXPECT_EQ(m.fadermode, 0);
    tick();
    ASSERT_TRUE(windowsUpToDate(m));
    for (int ch = 1; ch < 8; ++ch) {
        EXPECT_EQ(m.cur().gain[ch], fakes[0].record.gain[ch]) << ch;
        EXPECT_EQ(w->valgain[ch]->text(), units::gainText(40 + ch)) << ch;
    }
    EXPECT_EQ(fakes[0].record.gain[0], held);
    EXPECT_EQ(w->valgain[0]->text(), units::gainText(held));
    saveShot(w, "held_fader_others_reported.png");
}

}  // namespace
