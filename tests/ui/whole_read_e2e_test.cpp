// After every read of the current device's whole state (a recall's or a store's re-read, the
// end of a preset file or an all-presets file sent, the end of all presets saved) every open
// window of the device shows what the processor now holds: control by control what a window
// of its kind opened afresh shows, the channel editor's graph included. Driven by clicks in
// the overview, the device list and the presets window, against a fake processor whose
// presets differ from its current settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

#include "dialogs/devicelistwindow.h"
#include "editor/channeleditorwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

namespace {

enum class Read { recall, store, onePresetSent, allPresetsSent, allPresetsSaved };

const char* readName(Read r) {
    switch (r) {
        case Read::recall:
            return "Recall";
        case Read::store:
            return "Store";
        case Read::onePresetSent:
            return "OnePresetSent";
        case Read::allPresetsSent:
            return "AllPresetsSent";
        case Read::allPresetsSaved:
            return "AllPresetsSaved";
    }
    return "";
}

void PrintTo(Read r, std::ostream* os) { *os << readName(r); }

// The entries in which two lists of shown values differ, for a failure's message.
std::string differences(const QStringList& a, const QStringList& b) {
    std::string out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("(none)");
        const QString y = i < b.size() ? b[i] : QStringLiteral("(none)");
        if (x != y) out += "\n  " + x.toStdString() + "  |  " + y.toStdString();
    }
    return out;
}

// A record holding the preset data of distinctRecord(seed) over `base`'s channel counts.
device presetOf(const device& base, int seed) {
    device d = base;
    copyPresetData(distinctRecord(seed, QString()), d);
    return d;
}

class WholeRead : public ::testing::TestWithParam<Read> {
  protected:
    void SetUp() override {
        fake.record = distinctRecord(4, "STAGE");
        fake.record.numin = 8;
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        fake.record.pwd.fill(0);
        for (int p = 0; p < 30; ++p)
            fake.stored[static_cast<size_t>(p)] = presetOf(fake.record, 40 + p);
        ASSERT_TRUE(fake.listenTcp());

        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        configureOverTcp(m, fake);
        m.dlyunit = "ms";
        m.Timer1.setInterval(5);  // the pump's ticks, quicker than a person's 350 ms
        ASSERT_TRUE(startConnected(*shell));
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        shell->prompts.messages.clear();  // no settings file in the test folder
    }

    void TearDown() override { shell.reset(); }

    Main& main() { return shell->main(); }
    QWidget* existing(Win w) { return shell->windows().existing(w); }

    // The windows of the table, each opened by the click a person makes.
    struct Kind {
        const char* what;
        Win win;
        std::function<void()> open;
    };
    QList<Kind> kinds() {
        auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
        return {
            {"channel editor of Out 1", Win::Window2, [=, this] { click(overview->Outchan[0]); }},
            {"gain of the outputs", Win::Window3, [=, this] { click(overview->gainout[0]); }},
            {"mixer of Out 1", Win::Window4, [=, this] { click(overview->mixstat[0]); }},
            {"live mixer", Win::Livewin,
             [=, this] {
                 auto* list = qobject_cast<DeviceListWindow*>(existing(Win::devlist));
                 ASSERT_NE(list, nullptr);
                 click(list->BevelButton1);
             }},
            {"delay of the outputs", Win::Delay, [=, this] { click(overview->delayout[0]); }},
            {"limiter", Win::limiter, [=, this] { click(overview->limitout[0]); }},
            {"compressor", Win::compressor, [=, this] { click(overview->compressin[0]); }},
        };
    }

    ChannelEditorWindow* editor() {
        return qobject_cast<ChannelEditorWindow*>(existing(Win::Window2));
    }

    // The graph drawn from the record as it stands.
    bool graphDrawn() {
        ChannelEditorWindow* e = editor();
        return e && spinUntil([&] { return !e->Canvas1->graph().stale(); });
    }
    // The curves of the graph's last drawing.
    static QList<QList<QPointF>> curves(ChannelEditorWindow* e) {
        QList<QList<QPointF>> out;
        for (const auto& c : e->Canvas1->lastScene().all<graph::GraphScene::Curve>())
            out << c.points;
        return out;
    }

    // The presets window, from the overview's "Presets".
    PresetsWindow* presetsWindow() {
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        return qobject_cast<PresetsWindow*>(existing(Win::Window5));
    }

    QString write(const QString& name, const QByteArray& text) {
        const QString path = QDir(folder.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // Runs the read of the parameter to its end. The processor then holds settings that
    // differ from those the windows showed before.
    void run(Read r) {
        Main& m = main();
        PresetsWindow* w = presetsWindow();
        ASSERT_NE(w, nullptr);
        switch (r) {
            case Read::recall:
                ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 4));
                QTest::mouseClick(w->PushButton5, Qt::LeftButton);
                ASSERT_TRUE(spinUntil([&] { return fake.recalls == QList<int>{4}; }));
                break;
            case Read::store:
                // Turned on the processor's own front panel meanwhile: the store's re-read
                // brings it in.
                copyPresetData(distinctRecord(77, QString()), fake.record);
                ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 6));
                QTest::mouseClick(w->PushButton6, Qt::LeftButton);
                ASSERT_TRUE(spinUntil([&] { return fake.stores == QList<int>{6}; }));
                break;
            case Read::onePresetSent:
                shell->prompts.files = {
                    write("other.zdat", zdata::singlePresetFile(presetOf(fake.record, 91)))};
                QTest::mouseClick(w->PushButton4, Qt::LeftButton);
                break;
            case Read::allPresetsSent: {
                // Preset 1, which the closing recall brings back, differs from preset 2,
                // the last one sent.
                std::array<QList<QByteArray>, 30> groups;
                groups[0] = zdata::channelGroups(presetOf(fake.record, 200));
                groups[1] = zdata::channelGroups(presetOf(fake.record, 201));
                shell->prompts.files = {write("show.zpdt", zdata::allPresetsFile(groups))};
                QTest::mouseClick(w->PushButton9, Qt::LeftButton);
                ASSERT_TRUE(spinUntil([&] { return fake.recalls == QList<int>{0}; }));
                break;
            }
            case Read::allPresetsSaved:
                shell->prompts.answers = {true};  // "Preset 1 will be recalled after the action."
                shell->prompts.files = {QDir(folder.path()).filePath("backup.zpdt")};
                QTest::mouseClick(w->PushButton10, Qt::LeftButton);
                ASSERT_TRUE(spinUntil([&] { return fake.recalls.size() == 31; }));
                break;
        }
        ASSERT_TRUE(spinUntil([&] { return !m.presets().running() && m.mode == modeidle; }));
        // The open windows are drawn within a frame of the read's end.
        ASSERT_TRUE(windowsUpToDate(m));
        EXPECT_TRUE(shell->prompts.messages.isEmpty())
            << shell->prompts.messages.join('|').toStdString();
        // How it ended stands on the status line: drawing the windows leaves it.
        EXPECT_EQ(overview->StaticText1->text().toStdString(),
                  r == Read::onePresetSent ? "Downsync OK" : "Connection OK");
    }

    FakeProcessor fake;
    QTemporaryDir folder;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
};

}  // namespace

TEST_P(WholeRead, EveryOpenWindowShowsWhatAFreshWindowShows) {
    const QList<Kind> table = kinds();
    QList<QStringList> before;
    for (const Kind& k : table) {
        ASSERT_NO_FATAL_FAILURE(k.open());
        QWidget* w = existing(k.win);
        ASSERT_TRUE(w && w->isVisible()) << k.what;
        before << shownValues(w);
    }
    ASSERT_TRUE(graphDrawn());
    const QList<QList<QPointF>> curvesBefore = curves(editor());

    run(GetParam());
    if (HasFatalFailure()) return;
    device held, shown;
    copyPresetData(fake.record, held);
    copyPresetData(main().cur(), shown);
    // (FIR taps aside: a preset file's taps reach the processor but not the record, and no
    // window here shows them.)
    held.tap = shown.tap;
    ASSERT_TRUE(held == shown) << "the record holds what the processor holds";

    // What each open window shows now, before any of them is opened again (opening one
    // draws others).
    QList<QStringList> after;
    for (const Kind& k : table) {
        QWidget* w = existing(k.win);
        ASSERT_TRUE(w && w->isVisible()) << k.what;
        after << shownValues(w);
    }
    EXPECT_TRUE(graphDrawn()) << "the editor's graph is drawn from the record again";
    const QList<QList<QPointF>> curvesAfter = curves(editor());
    EXPECT_FALSE(curvesAfter == curvesBefore) << "the graph shows the new filters";
    EXPECT_TRUE(editor()->grab().save(artifactsDir() + "/whole_read_editor_" +
                                      readName(GetParam()) + ".png"));

    for (int i = 0; i < table.size(); ++i) {
        const Kind& k = table[i];
        SCOPED_TRACE(k.what);
        // The read changed what the window shows, so the comparison below means something.
        EXPECT_FALSE(after[i] == before[i]);
        QPointer<QWidget> old = existing(k.win);
        old->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(old.isNull());
        ASSERT_NO_FATAL_FAILURE(k.open());
        QWidget* fresh = existing(k.win);
        ASSERT_TRUE(fresh && fresh->isVisible());
        const QStringList shown = shownValues(fresh);
        EXPECT_TRUE(after[i] == shown) << "open  |  fresh" << differences(after[i], shown);
        if (k.win == Win::Window2) {
            ASSERT_TRUE(graphDrawn());
            EXPECT_TRUE(curvesAfter == curves(editor()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, WholeRead,
                         ::testing::Values(Read::recall, Read::store, Read::onePresetSent,
                                           Read::allPresetsSent, Read::allPresetsSaved),
                         [](const ::testing::TestParamInfo<Read>& info) {
                             return std::string(readName(info.param));
                         });
