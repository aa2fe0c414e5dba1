// Every window and dialog that shows device values follows what the processor holds. Each is
// opened with the user's clicks, with its choice list open where it has one, and then the
// value it shows changes without it: a recall on the processor's front panel, a preset file
// sent, a step in another window, or the processor's unasked report of that value. Afterwards
// the window shows what a freshly opened one shows (an open list the record's row), and one
// touch (an arrow key in the open list, "OK", a step button) sends only what follows from
// what the processor now holds.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <functional>
#include <memory>

#include "app/menubar.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/firtapswindow.h"
#include "dialogs/microphonewindow.h"
#include "dynamics/compressorwindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/channeleditorwindow.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "security/lockswindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

namespace {

enum class Cause { recallOnPanel, presetFileSent, anotherWindow, report };

const char* causeName(Cause c) {
    switch (c) {
        case Cause::recallOnPanel:
            return "RecallOnTheFrontPanel";
        case Cause::presetFileSent:
            return "PresetFileSent";
        case Cause::anotherWindow:
            return "AnotherWindowsStep";
        case Cause::report:
            return "UnaskedReport";
    }
    return "";
}

class EveryWindow;

// A window that shows one value of device 1, and how the user reaches and touches it.
struct Case {
    const char* what;
    Win win;
    // The value: its code and address, and where the program and the processor hold it.
    QByteArray code;
    int io, ch, idx;
    std::function<Int32&(device&)> value;
    Int32 changed;  // differs from what the processor holds at first
    // Opens the window with the user's clicks; the part of it that is open for the touch (a
    // list, a field), or nullptr.
    std::function<QWidget*(EveryWindow&)> open;
    // The part shows `v`.
    std::function<bool(QWidget* part, Int32 v)> partShows;
    // One touch, and what the processor holds after it.
    std::function<void(EveryWindow&, QWidget* part)> touch;
    std::function<Int32(Int32)> after;
    // A second instance of the window, made as the registry makes it.
    std::function<QWidget*(EveryWindow&)> fresh;
    bool inPresetFiles = false;
    // A step in another window that sets the value to `changed`; none: no other window can.
    std::function<void(EveryWindow&, Int32)> otherStep = {};
};

class EveryWindow : public TwoDevices {
  public:
    using TwoDevices::fakes;
    using TwoDevices::main;
    using TwoDevices::sendRaw;
    using TwoDevices::shell;
    using TwoDevices::shown;

    void SetUp() override {
        TwoDevices::SetUp();
        if (HasFatalFailure()) return;
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
    }

    ChannelEditorWindow* editorOn(QAbstractButton* block) {
        QTest::mouseClick(block, Qt::LeftButton);
        EXPECT_TRUE(windowsUpToDate(main()));
        return shown<ChannelEditorWindow>(Win::Window2);
    }
    // The reply a processor sends when `value` of the code's address is reported.
    QByteArray report(const Case& c, Int32 value) const {
        return ReplyWriter::block(c.code, {valueRecord(c.io, c.ch, c.idx, value)}, 0);
    }
    // The records of the case's address that device 1 received from the `from`th frame on.
    QList<int> sentSince(const Case& c, qsizetype from) const {
        QList<int> out;
        for (const Frame& f : fakes[0].frames.mid(from))
            for (const Record& r : f.records)
                if (r.code == c.code && r.io == c.io && r.ch == c.ch && r.idx == c.idx)
                    out << r.value;
        return out;
    }
    // Pushes a step through the request pump and waits until the processor holds `v`.
    void sendsUntil(const Case& c, Int32 v) {
        EXPECT_TRUE(spinUntil([&] {
            if (!main().rqststr.isEmpty()) main().Timer1_Action();
            return c.value(fakes[0].record) == v;
        })) << c.what;
        EXPECT_TRUE(windowsUpToDate(main()));
    }

    OverviewWindow* overview = nullptr;
};

// What a window shows (shownValues, and the row each choice list shows), leaving out what
// lies in its open part (a list's scroll bars).
QStringList valuesOf(QWidget* w) {
    QStringList out = shownValues(w);
    for (const QComboBox* box : w->findChildren<QComboBox*>())
        if (box->isVisibleTo(w)) out << box->objectName() + QStringLiteral(": ") + box->currentText();
    return out;
}
QStringList outside(QWidget* window, QWidget* part) {
    QStringList out = valuesOf(window);
    if (!part) return out;
    const QStringList inPart = valuesOf(part);
    for (qsizetype k = 1; k < inPart.size(); ++k) out.removeOne(inPart[k]);  // [0]: its title
    return out;
}

// The entries of `a` that `b` lacks.
QStringList notIn(QStringList a, const QStringList& b) {
    for (const QString& x : b) a.removeOne(x);
    return a;
}

void clickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

bool listOn(QWidget* part, Int32 v) {
    auto* l = qobject_cast<QListWidget*>(part);
    return l && l->isVisible() && l->currentRow() == v;
}

// A release list of a dynamics window: open on its button, then one arrow key down.
void downInReleaseList(QAbstractButton* opener, QWidget* part) {
    auto* list = qobject_cast<QListWidget*>(part);
    if (!list->isVisible()) QTest::mouseClick(opener, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
}

Int32 nameCode(const char* c) { return Main::asctonum(QString::fromLatin1(c)); }

const Case kCases[] = {
    {"the channel editor's crossover slope list of Out 1", Win::Window2, "XRS0", 1, 0, 0,
     [](device& d) -> Int32& { return d.xover[8].slope[0]; }, 6,
     [](EveryWindow& t) -> QWidget* {
         ChannelEditorWindow* w = t.editorOn(t.overview->Outchan[0]);
         QTest::mouseClick(w->xlo[2], Qt::LeftButton);
         return w->Listbox6;
     },
     listOn,
     [](EveryWindow&, QWidget* part) { QTest::keyClick(part, Qt::Key_Down); },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) {
         return freshWindow<ChannelEditorWindow>(t.main(), t.shell->windows(), nullptr);
     },
     true},
    {"the limiter's release list of Out 1", Win::limiter, "LMR0", 1, 0, 0,
     [](device& d) -> Int32& { return d.lmr[0]; }, 0,
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->limitout[0], Qt::LeftButton);
         auto* w = t.shown<LimiterWindow>(Win::limiter);
         QTest::mouseClick(w->limitratio[0], Qt::LeftButton);
         return w->Listbox4;
     },
     listOn,
     [](EveryWindow& t, QWidget* part) {
         ASSERT_NO_FATAL_FAILURE(
             downInReleaseList(t.shown<LimiterWindow>(Win::limiter)->limitratio[0], part));
     },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) { return freshWindow<LimiterWindow>(t.main(), nullptr); }, true,
     [](EveryWindow& t, Int32 v) {
         ChannelEditorWindow* w = t.editorOn(t.overview->Outchan[0]);
         QTest::mouseClick(w->lmt[2], Qt::LeftButton);
         clickRow(w->Listbox4, v);
     }},
    {"the compressor's release list of In 1", Win::compressor, "CMR0", 0, 0, 0,
     [](device& d) -> Int32& { return d.cmr[0]; }, 0,
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->compressin[0], Qt::LeftButton);
         auto* w = t.shown<CompressorWindow>(Win::compressor);
         QTest::mouseClick(w->compmult[0], Qt::LeftButton);
         return w->Listbox4;
     },
     listOn,
     [](EveryWindow& t, QWidget* part) {
         ASSERT_NO_FATAL_FAILURE(
             downInReleaseList(t.shown<CompressorWindow>(Win::compressor)->compmult[0], part));
     },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) { return freshWindow<CompressorWindow>(t.main(), nullptr); }, true,
     [](EveryWindow& t, Int32 v) {
         ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
         QTest::mouseClick(w->comp[2], Qt::LeftButton);
         clickRow(w->Listbox4, v);
     }},
    {"the microphone set-up's gain of In 1", Win::mic, "MIC0", 0, 0, 0,
     [](device& d) -> Int32& { return d.mic[0]; }, 3,
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->BevelButton40, Qt::LeftButton);
         return t.shown<MicrophoneWindow>(Win::mic)->Gain[0];
     },
     [](QWidget* part, Int32 v) { return qobject_cast<QComboBox*>(part)->currentIndex() == v; },
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<MicrophoneWindow>(Win::mic)->PushButton2, Qt::LeftButton);
     },
     [](Int32 v) { return v; },
     [](EveryWindow& t) { return freshWindow<MicrophoneWindow>(t.main(), nullptr); }},
    {"the FIR taps set-up's pair 1/2, its list open", Win::FIR, "%TP0", 0, 0, 0,
     [](device& d) -> Int32& { return d.tap[0]; }, 1,
     [](EveryWindow& t) -> QWidget* {
         // Few taps on every pair, so that one more row stays within the total.
         QList<Record> few;
         for (int p = 0; p < 4; ++p) {
             t.fakes[0].record.tap[p] = 0;
             few << valueRecord(0, 0, p, 0);
         }
         t.sendRaw(ReplyWriter::block("%TP0", few, 0));
         QTest::mouseClick(t.overview->BevelButton39, Qt::LeftButton);
         QComboBox* taps = t.shown<FirTapsWindow>(Win::FIR)->Taps[0];
         taps->showPopup();
         return taps;
     },
     [](QWidget* part, Int32 v) {
         auto* box = qobject_cast<QComboBox*>(part);
         return box->view()->isVisible() && box->view()->currentIndex().row() == v;
     },
     [](EveryWindow& t, QWidget* part) {
         auto* box = qobject_cast<QComboBox*>(part);
         if (!box->view()->isVisible()) box->showPopup();
         QTest::keyClick(box->view(), Qt::Key_Down);
         QTest::keyClick(box->view(), Qt::Key_Return);
         QTest::mouseClick(t.shown<FirTapsWindow>(Win::FIR)->PushButton2, Qt::LeftButton);
     },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) { return freshWindow<FirTapsWindow>(t.main(), nullptr); }},
    {"the lock window's In-EQ box", Win::locks, "%LK0", 0, 0, lockInEq,
     [](device& d) -> Int32& { return d.lock[lockInEq]; }, 1,
     [](EveryWindow& t) -> QWidget* {
         MenuBar1& bar = t.shell->program->menuBar();
         chooseMenuItem(&bar, bar.entry("SecurityLockcontrols"));
         if (t.HasFatalFailure()) return nullptr;
         return t.shown<LocksWindow>(Win::locks)->Check[lockInEq];
     },
     [](QWidget* part, Int32 v) { return qobject_cast<QCheckBox*>(part)->isChecked() == (v == 1); },
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<LocksWindow>(Win::locks)->PushButton2, Qt::LeftButton);
     },
     [](Int32 v) { return v; },
     [](EveryWindow& t) { return freshWindow<LocksWindow>(t.main(), nullptr); }},
    {"the device set-up's name", Win::devsetup, "%ND0", 0, 0, 0,
     [](device& d) -> Int32& { return d.dname[0]; }, nameCode("Z"),
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->BevelButton37, Qt::LeftButton);
         return t.shown<DeviceSetupWindow>(Win::devsetup)->EditField1;
     },
     [](QWidget* part, Int32 v) {
         return qobject_cast<QLineEdit*>(part)->text().startsWith(Main::numtoasc(v));
     },
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<DeviceSetupWindow>(Win::devsetup)->PushButton2,
                           Qt::LeftButton);
     },
     [](Int32 v) { return v; },
     [](EveryWindow& t) { return freshWindow<DeviceSetupWindow>(t.main(), nullptr); }},
    {"the overview's title", Win::window1, "%ND0", 0, 0, 0,
     [](device& d) -> Int32& { return d.dname[0]; }, nameCode("Z"),
     [](EveryWindow&) -> QWidget* { return nullptr; }, {}, {}, [](Int32 v) { return v; },
     [](EveryWindow& t) {
         return freshWindow<OverviewWindow>(t.main(), t.shell->windows(), nullptr);
     }},
    {"the live mixer's fader of Out 1", Win::Livewin, "LVL0", 1, 0, 0,
     [](device& d) -> Int32& { return d.gain[8]; }, 61,
     [](EveryWindow& t) -> QWidget* {
         clickLiveButton(*t.shell);
         return nullptr;
     },
     {},
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<LiveMixerWindow>(Win::Livewin)->add1[8], Qt::LeftButton);
     },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) {
         return freshWindow<LiveMixerWindow>(t.main(), t.shell->windows(), nullptr);
     },
     true},
    {"the channel editor's name panel of In 1", Win::Window2, "NCH0", 0, 0, 0,
     [](device& d) -> Int32& { return d.name[0].name[0]; }, nameCode("Z"),
     [](EveryWindow& t) -> QWidget* {
         ChannelEditorWindow* w = t.editorOn(t.overview->Inchan[0]);
         QTest::mouseClick(w->name, Qt::LeftButton);
         return w->Rectangle2;
     },
     [](QWidget* part, Int32 v) {
         return part->isVisible() &&
                part->findChild<QLineEdit*>()->text().startsWith(Main::numtoasc(v));
     },
     [](EveryWindow&, QWidget* part) {
         QTest::keyClick(part->findChild<QLineEdit*>(), Qt::Key_Return);
     },
     [](Int32 v) { return v; },
     [](EveryWindow& t) {
         // With its name panel opened, as the user opened the first one.
         QWidget* w = freshWindow<ChannelEditorWindow>(t.main(), t.shell->windows(), nullptr);
         QTest::mouseClick(static_cast<ChannelEditorWindow*>(w)->name, Qt::LeftButton);
         return w;
     },
     true},
    {"the mixer window's fader of In 1 into Out 1", Win::Window4, "MIX0", 1, 0, 0,
     [](device& d) -> Int32& { return d.mix[0].lvl[0]; }, 80,
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->mixstat[0], Qt::LeftButton);
         return nullptr;
     },
     {},
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<MixerWindow>(Win::Window4)->add1[0], Qt::LeftButton);
     },
     [](Int32 v) { return v + 1; },
     [](EveryWindow& t) { return freshWindow<MixerWindow>(t.main(), nullptr); }, true},
    {"the live mixer's equaliser bypass of In 1", Win::Livewin, "EQb1", 0, 0, 0,
     [](device& d) -> Int32& { return d.geqbp[0]; }, 1,
     [](EveryWindow& t) -> QWidget* {
         clickLiveButton(*t.shell);
         if (t.HasFatalFailure()) return nullptr;
         return t.shown<LiveMixerWindow>(Win::Livewin)->bypass;
     },
     [](QWidget* part, Int32 v) {
         return qobject_cast<QAbstractButton*>(part)->isChecked() == (v == 1);
     },
     [](EveryWindow&, QWidget* part) { QTest::mouseClick(part, Qt::LeftButton); },
     [](Int32 v) { return 1 - v; },
     [](EveryWindow& t) {
         return freshWindow<LiveMixerWindow>(t.main(), t.shell->windows(), nullptr);
     },
     true},
    {"the gain window's fader of Out 1", Win::Window3, "LVL0", 1, 0, 0,
     [](device& d) -> Int32& { return d.gain[8]; }, 61,
     [](EveryWindow& t) -> QWidget* {
         QTest::mouseClick(t.overview->gainout[0], Qt::LeftButton);
         return nullptr;
     },
     {},
     [](EveryWindow& t, QWidget*) {
         QTest::mouseClick(t.shown<GainWindow>(Win::Window3)->sub1[0], Qt::LeftButton);
     },
     [](Int32 v) { return v - 1; },
     [](EveryWindow& t) { return freshWindow<GainWindow>(t.main(), nullptr); }, true,
     [](EveryWindow& t, Int32 v) {
         // The live mixer's "+" on Out 1 until it stands at the value.
         ASSERT_NO_FATAL_FAILURE(clickLiveButton(*t.shell));
         auto* live = t.shown<LiveMixerWindow>(Win::Livewin);
         for (int guard = 0; t.main().cur().gain[8] != v && guard < 250; ++guard)
             QTest::mouseClick(t.main().cur().gain[8] < v ? live->add1[8] : live->sub1[8],
                               Qt::LeftButton);
     }},
};

class AWindow : public EveryWindow, public ::testing::WithParamInterface<std::tuple<int, Cause>> {
};

TEST_P(AWindow, ShowsWhatAFreshOneShowsAndATouchSendsNothingOlder) {
    const Case& c = kCases[std::get<0>(GetParam())];
    const Cause cause = std::get<1>(GetParam());
    SCOPED_TRACE(c.what);
    Main& m = main();
    QWidget* part = c.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* window = shell->windows().existing(c.win);
    ASSERT_TRUE(window && window->isVisible());
    ASSERT_NE(c.value(m.cur()), c.changed);
    if (c.partShows) {
        ASSERT_TRUE(c.partShows(part, c.value(m.cur())));
    }

    switch (cause) {
        case Cause::recallOnPanel:
            c.value(fakes[0].record) = c.changed;
            ASSERT_NO_FATAL_FAILURE(recallOnTheFrontPanel());
            break;
        case Cause::presetFileSent: {
            device preset = fakes[0].record;
            c.value(preset) = c.changed;
            ASSERT_NO_FATAL_FAILURE(sendAsPresetFile(preset));
            break;
        }
        case Cause::anotherWindow:
            ASSERT_NO_FATAL_FAILURE(c.otherStep(*this, c.changed));
            sendsUntil(c, c.changed);
            window->activateWindow();
            break;
        case Cause::report:
            c.value(fakes[0].record) = c.changed;
            ASSERT_NO_FATAL_FAILURE(sendRaw(report(c, c.changed)));
            break;
    }
    ASSERT_TRUE(windowsUpToDate(m));
    ASSERT_EQ(c.value(m.cur()), c.changed);
    ASSERT_EQ(c.value(fakes[0].record), c.changed);

    // What the window shows is what a window opened now shows, and its open part the record.
    const bool partOpen = part && part->isVisible();
    if (c.partShows && partOpen) {
        EXPECT_TRUE(c.partShows(part, c.changed));
    }
    QWidget* fresh = c.fresh(*this);
    ASSERT_TRUE(windowsUpToDate(m));
    const QStringList shown = outside(window, partOpen ? part : nullptr);
    // A part the fresh one has open too (a panel) shows the record: it is left out of both.
    QWidget* freshPart = partOpen ? fresh->findChild<QWidget*>(part->objectName()) : nullptr;
    const QStringList freshly =
        outside(fresh, freshPart && freshPart->isVisible() ? freshPart : nullptr);
    EXPECT_EQ(shown, freshly) << "shown only here: " << notIn(shown, freshly).join(", ").toStdString()
                              << "; only in a fresh one: "
                              << notIn(freshly, shown).join(", ").toStdString();
    saveShot(window, QStringLiteral("every_window_%1_%2.png")
                         .arg(std::get<0>(GetParam()))
                         .arg(causeName(cause)));
    fresh->close();

    // One touch: what it sends follows from what the processor holds now.
    if (c.touch) {
        const qsizetype from = fakes[0].frames.size();
        ASSERT_NO_FATAL_FAILURE(c.touch(*this, part));
        sendsUntil(c, c.after(c.changed));
        tick();
        for (int v : sentSince(c, from)) EXPECT_EQ(v, c.after(c.changed));
        EXPECT_EQ(c.value(m.cur()), c.after(c.changed));
    }
    EXPECT_EQ(c.value(fakes[0].record), c.touch ? c.after(c.changed) : c.changed);
}

std::vector<std::tuple<int, Cause>> cases() {
    std::vector<std::tuple<int, Cause>> out;
    for (int k = 0; k < int(std::size(kCases)); ++k) {
        out.emplace_back(k, Cause::recallOnPanel);
        if (kCases[k].inPresetFiles) out.emplace_back(k, Cause::presetFileSent);
        if (kCases[k].otherStep) out.emplace_back(k, Cause::anotherWindow);
        out.emplace_back(k, Cause::report);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, AWindow, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<std::tuple<int, Cause>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "_" +
                                    causeName(std::get<1>(info.param));
                         });

// The presets dialog open on the device's preset: the processor renames that preset (another
// controller stored over it); the name field the user has not typed in shows the new name,
// and "store as preset" stores the preset under the name the processor now holds.
TEST_F(EveryWindow, ThePresetsDialogShowsAndStoresTheNameTheProcessorHolds) {
    Main& m = main();
    const int p = m.cur().pstnum;
    QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
    auto* w = shown<PresetsWindow>(Win::Window5);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, p));
    QList<Record> name;
    const QString renamed = "ZZOW 01";
    for (int k = 0; k < 13; ++k) {
        const Int32 code = k < renamed.size() ? Main::asctonum(renamed.mid(k, 1)) : 0;
        fakes[0].presets.set(p, k, code);
        name << valueRecord(0, p, k, code);
    }
    ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("%PN0", name, 0)));
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_TRUE(w->EditField1->text().startsWith(renamed));
    EXPECT_TRUE(w->ComboBox1->itemText(p).contains(renamed));
    EXPECT_TRUE(overview->windowTitle().contains(renamed)) << overview->windowTitle().toStdString();
    saveShot(w, "every_window_presets_renamed.png");

    const qsizetype from = fakes[0].frames.size();
    QTest::mouseClick(w->PushButton6, Qt::LeftButton);  // "store as preset #.."
    ASSERT_TRUE(spinUntil([&] { return fakes[0].stores.contains(p); }));
    for (const Frame& f : fakes[0].frames.mid(from))
        for (const Record& r : f.records)
            if (r.code == "%PN0") {
                EXPECT_EQ(r.value, fakes[0].presets.get(p, r.idx)) << r.idx;
            }
    for (int k = 0; k < renamed.size(); ++k)
        EXPECT_EQ(fakes[0].presets.get(p, k), Main::asctonum(renamed.mid(k, 1))) << k;
}

// The device list names each connected device as its record does: the processor's report of
// a new name shows in its row.
TEST_F(EveryWindow, TheDeviceListNamesTheDeviceAsItReportsItself) {
    auto* list = shown<DeviceListWindow>(Win::devlist);
    ASSERT_NE(list, nullptr);
    QList<Record> name;
    for (int k = 0; k < 16; ++k) {
        const Int32 code = k < 5 ? Main::asctonum(QString("ZALLA").mid(k, 1)) : 0;
        fakes[0].record.dname[k] = code;
        name << valueRecord(0, 0, k, code);
    }
    ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("%ND0", name, 0)));
    ASSERT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(list->Listbox1->item(0)->text(), "Device 1: ZALLA - [Connected]");
    EXPECT_EQ(main().deviceListRows().value(0), "Device 1: ZALLA - [Connected]");
    saveShot(list, "every_window_devlist_renamed.png");
}

// The current device changes while the microphone window stays open on the first one. "OK"
// sends nothing that was chosen for the first device, to either: the window opens afresh on
// the device that is current now and shows what a fresh one shows. What the user then
// chooses there goes to that device alone.
TEST_F(EveryWindow, AnOkAfterTheDeviceChangedUnderTheWindowSendsNothingChosenBefore) {
    Main& m = main();
    const QByteArray codes[] = {"MIC0", "%MP0", "%PH0"};
    auto micFrames = [&](int k) {
        qsizetype n = 0;
        for (const QByteArray& code : codes) n += fakes[k].framesWith(code).size();
        return n;
    };
    auto pumpAndSettle = [&] {
        for (int i = 0; i < 3; ++i) {
            if (!m.rqststr.isEmpty()) m.Timer1_Action();
            settle();
        }
    };
    const Int32 first = fakes[0].record.mic[0], second = fakes[1].record.mic[0];
    ASSERT_NE(first, second);
    int chosen = 0;
    while (chosen == first || chosen == second) ++chosen;

    QTest::mouseClick(overview->BevelButton40, Qt::LeftButton);
    auto* w = shown<MicrophoneWindow>(Win::mic);
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(w->Gain[0], chosen));
    qv::test::tick(w->Check[1]);
    const bool phantomShown = w->Check[1]->isChecked();

    ASSERT_TRUE(m.switchdevice(1));
    pumpAndSettle();
    // Nothing drew the window meanwhile: what the user set for device 1 still shows.
    ASSERT_EQ(w->Gain[0]->currentIndex(), chosen);
    ASSERT_EQ(w->Check[1]->isChecked(), phantomShown);
    const qsizetype before[2] = {micFrames(0), micFrames(1)};

    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    pumpAndSettle();
    EXPECT_EQ(micFrames(0), before[0]);
    EXPECT_EQ(micFrames(1), before[1]);
    EXPECT_EQ(fakes[1].record.mic[0], second);
    EXPECT_EQ(m.dev[1].mic[0], second);
    EXPECT_EQ(m.dev[0].mic[0], first);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->Gain[0]->currentIndex(), second);
    QWidget* fresh = freshWindow<MicrophoneWindow>(m, nullptr);
    EXPECT_EQ(valuesOf(w), valuesOf(fresh));
    fresh->close();
    saveShot(w, "every_window_mic_after_device_change.png");

    ASSERT_NO_FATAL_FAILURE(choose(w->Gain[0], chosen));
    QTest::keyClick(w->Gain[0], Qt::Key_Return);  // Return acts as "OK"
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(spinUntil([&] {
        if (!m.rqststr.isEmpty()) m.Timer1_Action();
        return fakes[1].record.mic[0] == chosen;
    }));
    pumpAndSettle();
    EXPECT_EQ(micFrames(0), before[0]);
    EXPECT_EQ(fakes[0].record.mic[0], first);
    EXPECT_EQ(m.dev[1].mic[0], chosen);
}

}  // namespace
