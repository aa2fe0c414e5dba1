// How values are shown (the delay unit, the graph's range and colours) is the program's own
// setting, not a device's. Whatever changes it (a configuration opened with Configure > Open,
// the delay set-up's "OK", the graph settings' "OK") reaches every open window that shows it,
// whichever device that window shows: each then shows what a window opened now shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <functional>

#include "app/menubar.h"
#include "dynamics/delaywindow.h"
#include "editor/channeleditorwindow.h"
#include "editor/graphsettingswindow.h"
#include "graph_fixture.h"
#include "overview/overviewwindow.h"
#include "setup/delaysetupwindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A configuration file's `text` with element `name` holding `value`.
QByteArray withElement(QByteArray text, const QByteArray& name, const QByteArray& value) {
    const QByteArray open = '<' + name + '>';
    const qsizetype from = text.indexOf(open) + open.size();
    const qsizetype to = text.indexOf("</" + name + '>', from);
    EXPECT_TRUE(from >= open.size() && to >= from) << name.toStdString();
    return text.replace(from, to - from, value);
}

// The scale's texts and the curves of a graph's last drawing, each curve with its colour.
QStringList drawing(const GraphCanvas* canvas) {
    QStringList out;
    for (const auto& l : canvas->lastScene().all<graph::GraphScene::Label>())
        out << QStringLiteral("text ") + l.text;
    for (const auto& c : canvas->lastScene().all<graph::GraphScene::Curve>()) {
        QString curve =
            QStringLiteral("curve %1,%2,%3:").arg(c.colour.r).arg(c.colour.g).arg(c.colour.b);
        for (const QPointF& p : c.points) curve += QStringLiteral(" %1/%2").arg(p.x()).arg(p.y());
        out << curve;
    }
    return out;
}

// A window that shows device 2's values in the display settings while device 1 is current,
// counting its draws.
class OfDevice2 : public QWidget, public ModelView {
  public:
    OfDevice2() { resize(120, 60); }
    Content shows() const override { return Content::display; }
    int shownDevice() const override { return 1; }
    void refresh() override { ++draws; }
    int draws = 0;
};

class DisplaySettings : public TwoDevices {
  protected:
    void SetUp() override {
        TwoDevices::SetUp();
        if (HasFatalFailure()) return;
        Main& m = main();
        defaultColours(m);
        m.plotmax = 15;
        m.plotmin = -30;
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
    }

    // The channel editor on In 1, from its block in the overview.
    ChannelEditorWindow* editorOnIn1() {
        QTest::mouseClick(overview->Inchan[0], Qt::LeftButton);
        return shown<ChannelEditorWindow>(Win::Window2);
    }
    void chooseFromMenu(const char* item) {
        MenuBar1& bar = shell->program->menuBar();
        ASSERT_NO_FATAL_FAILURE(chooseMenuItem(&bar, bar.entry(item)));
    }
    QString configPath() const { return QDir(folder.path()).filePath("show.zcfg"); }
    // The configuration as Configure > Save writes it now (empty where it could not be saved).
    QByteArray savedConfiguration() {
        shell->prompts.files = {configPath()};
        chooseFromMenu("ConfigureSave");
        if (HasFatalFailure()) return {};
        QFile f(configPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Configure > Open, the file dialog answered with a file that holds `text`.
    void configureOpen(const QByteArray& text) {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        shell->prompts.files = {configPath()};
        ASSERT_NO_FATAL_FAILURE(chooseFromMenu("ConfigureOpen"));
    }
    // The editor's graph has been drawn from what it shows now: the request pump's tick draws
    // it after every change of what it shows.
    bool graphDrawn(ChannelEditorWindow* editor) {
        tick();
        return spinUntil([&] { return !editor->Canvas1->graph().stale(); });
    }

    OverviewWindow* overview = nullptr;
};

// The overview, the inputs' Delay window and the channel editor's graph are open in ms with
// the graph's range and colours as they were; a configuration in ft with another range and
// colours is opened. Every one of them then shows the delays in ft (the Delay window's ft row
// stands out) and the graph in the loaded range and colours, as freshly opened ones do.
TEST_F(DisplaySettings, ConfigureOpenRedrawsEveryOpenWindowThatShowsThem) {
    Main& m = main();
    QTest::mouseClick(overview->delayin[0], Qt::LeftButton);
    auto* delays = shown<DelayWindow>(Win::Delay);
    ChannelEditorWindow* editor = editorOnIn1();
    ASSERT_TRUE(delays && editor);
    ASSERT_TRUE(windowsUpToDate(m));
    ASSERT_TRUE(graphDrawn(editor));
    ASSERT_TRUE(overview->delayin[1]->text().endsWith("ms"));
    ASSERT_TRUE(delays->delayms[0]->font().bold());
    ASSERT_EQ(delays->windowTitle(), "Delay Dev1 In");
    const QStringList graphBefore = drawing(editor->Canvas1);

    QByteArray text = savedConfiguration();
    ASSERT_FALSE(text.isEmpty());
    text = withElement(text, "Str_DelayUnit", "ft");
    text = withElement(text, "Int_GraphPlotMin", "-60");
    text = withElement(text, "Int_GraphPlotMax", "25");
    text = withElement(text, "Color_GraphMag1", "10,200,30");
    shell->prompts.messages.clear();
    ASSERT_NO_FATAL_FAILURE(configureOpen(text));
    EXPECT_TRUE(shell->prompts.messages.isEmpty())
        << shell->prompts.messages.join('|').toStdString();
    ASSERT_EQ(m.dlyunit, "ft");
    ASSERT_EQ(m.plotmax, 25);
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_TRUE(graphDrawn(editor));
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(overview->delayin[i]->text().endsWith("ft"))
            << i << ": " << overview->delayin[i]->text().toStdString();
    }
    EXPECT_TRUE(delays->delayft[0]->font().bold());
    EXPECT_FALSE(delays->delayms[0]->font().bold());
    EXPECT_EQ(editor->Canvas1->graph().nplotmax, 25);
    EXPECT_EQ(editor->Canvas1->graph().nplotmin, -60);
    const QStringList graphAfter = drawing(editor->Canvas1);
    EXPECT_NE(graphAfter, graphBefore);
    EXPECT_EQ(graphAfter.filter("curve 10,200,30:").size(), 1);
    for (auto [w, name] : {std::pair<QWidget*, const char*>{overview, "overview"},
                           {delays, "delay"},
                           {editor, "editor"}})
        EXPECT_TRUE(w->grab().save(artifactsDir() + "/display_configure_open_" + name + ".png"));

    // What windows opened now show.
    struct Pair {
        const char* what;
        QWidget* open;
        QWidget* fresh;
    } pairs[] = {
        {"overview", overview, freshWindow<OverviewWindow>(m, shell->windows(), nullptr)},
        {"Delay window", delays, freshWindow<DelayWindow>(m, nullptr)},
        {"channel editor", editor, freshWindow<ChannelEditorWindow>(m, shell->windows(), nullptr)},
    };
    auto* freshEditor = static_cast<ChannelEditorWindow*>(pairs[2].fresh);
    ASSERT_TRUE(windowsUpToDate(m));
    ASSERT_TRUE(graphDrawn(freshEditor));
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(shownValues(p.open), shownValues(p.fresh));
    }
    EXPECT_EQ(drawing(editor->Canvas1), drawing(freshEditor->Canvas1));
    for (const Pair& p : pairs) p.fresh->close();
}

// A window that shows another device than the current one follows each change of the display
// settings as the current device's windows do; a file that cannot be loaded changes nothing and
// draws nothing.
TEST_F(DisplaySettings, EveryChangeReachesTheWindowsOfEveryDevice) {
    Main& m = main();
    OfDevice2* other = nullptr;
    shell->windows().registerWindow(Win::meters, [&] { return other = new OfDevice2; });
    shell->windows().show(Win::meters);
    ASSERT_NE(other, nullptr);
    const QByteArray config = savedConfiguration();
    ASSERT_FALSE(config.isEmpty());

    const struct {
        const char* what;
        std::function<void()> change;
        int draws;
    } cases[] = {
        {"Configure > Open", [&] { configureOpen(withElement(config, "Str_DelayUnit", "ft")); }, 1},
        {"Configure > Open of a file that is not a configuration",
         [&] { configureOpen("Stage left: 2 units\r\n"); }, 0},
        {"the delay set-up's OK",
         [&] {
             ASSERT_NO_FATAL_FAILURE(chooseFromMenu("SetupDelay"));
             auto* w = shown<DelaySetupWindow>(Win::tempwin);
             ASSERT_NE(w, nullptr);
             ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 1));  // m
             EXPECT_TRUE(w->grab().save(artifactsDir() + "/display_delay_setup.png"));
             QTest::mouseClick(w->PushButton2, Qt::LeftButton);
         },
         1},
        {"the graph settings' OK",
         [&] {
             QTest::mouseClick(editorOnIn1()->plot, Qt::LeftButton);
             auto* w = shown<GraphSettingsWindow>(Win::plotwin);
             ASSERT_NE(w, nullptr);
             ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 3));  // 20 dB
             QTest::mouseClick(w->PushButton2, Qt::LeftButton);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(windowsUpToDate(m));
        other->draws = 0;
        shell->prompts.messages.clear();
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_TRUE(windowsUpToDate(m));
        EXPECT_EQ(other->draws, c.draws);
        EXPECT_EQ(shell->prompts.messages.size(), 1 - c.draws);
    }
    EXPECT_EQ(m.dlyunit, "m ");
    EXPECT_EQ(m.plotmax, 20);
}

}  // namespace
