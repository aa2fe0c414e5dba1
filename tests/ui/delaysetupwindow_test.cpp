// The delay set-up: the lists show Main's settings whenever the window is shown, "OK" stores
// them and refreshes the visible windows that show delays, the close box stores nothing.
#include "setup/delaysetupwindow.h"

#include <gtest/gtest.h>

#include <QTest>

#include "model/main.h"
#include "overview/overviewwindow.h"
#include "shell_fixture.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A window that counts how often the core refreshed it.
class Counting : public QWidget, public ModelView {
  public:
    explicit Counting(int* refreshes) : refreshes_(refreshes) { resize(120, 60); }
    void refresh() override { ++*refreshes_; }
    // It stands in for the channel editor.
    Content shows() const override { return qv::test::pretendShows(Win::Window2); }

  private:
    int* refreshes_;
};

DelaySetupWindow* open(Shell& shell) {
    shell.program->menuBar().entry("SetupDelay")->trigger();
    return qobject_cast<DelaySetupWindow*>(shell.windows().existing(Win::tempwin));
}

}  // namespace

TEST(DelaySetupWindow, OkStoresTheChoiceAndTheOverviewShowsTheNewUnit) {
    Shell shell;
    int editorRefreshes = 0;
    shell.windows().registerWindow(Win::Window2, [&] { return new Counting(&editorRefreshes); });
    Main& m = shell.main();
    m.param_init();
    m.cur().delay[0] = 9600;  // 100 ms
    m.cur().delay[8] = 9600;
    m.dlytmp = 0;  // as a settings file may give them: 0 degrees, and no unit
    m.dlyunit = "";
    shell.windows().showAt(Win::window1, 230, 38);
    auto* overview = qobject_cast<OverviewWindow*>(shell.windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->delayin[0]->text(), "34.26m");  // no unit yet: metres

    DelaySetupWindow* w = open(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Delay Setup");
    EXPECT_EQ(w->size(), QSize(257, 180));
    const QList<QPair<QWidget*, QRect>> design = {
        {w->GroupBox1, {20, 13, 217, 112}}, {w->StaticText1, {40, 39, 76, 20}},
        {w->StaticText2, {40, 88, 76, 20}}, {w->ComboBox1, {121, 39, 93, 20}},
        {w->ComboBox2, {121, 88, 93, 20}},  {w->PushButton2, {157, 140, 80, 20}},
    };
    expectDesign(w, design);
    for (QLabel* l : {w->StaticText1, w->StaticText2}) EXPECT_LE(l->sizeHint().width(), l->width());
    EXPECT_EQ(w->ComboBox1->count(), 51);
    EXPECT_EQ(w->ComboBox1->currentText(), "0 C (32F)");
    EXPECT_EQ(w->ComboBox2->currentText(), "ms");

    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 5));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 2));
    EXPECT_EQ(w->ComboBox1->currentText(), "-5 C (23F)");
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/tempwin.png"));
    QTest::keyClick(w->ComboBox2, Qt::Key_Return);  // "OK"
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(windowsUpToDate(m));  // the windows show the new unit within a frame
    EXPECT_EQ(m.dlytmp, -5);
    EXPECT_EQ(m.dlyunit, "ft");
    EXPECT_EQ(overview->delayin[0]->text(), "112.49ft");
    EXPECT_EQ(overview->delayout[0]->text(), "100.000ms");  // outputs stay in milliseconds
    EXPECT_EQ(editorRefreshes, 0);                          // the channel editor is not shown

    // metres are stored as "m" and a blank; a shown channel editor is refreshed too
    shell.windows().show(Win::Window2);
    w = open(shell);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 1));
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    ASSERT_TRUE(windowsUpToDate(m));
    EXPECT_EQ(m.dlyunit, "m ");
    EXPECT_EQ(m.dlytmp, -5);
    EXPECT_EQ(overview->delayin[0]->text(), "34.26m");
    EXPECT_EQ(editorRefreshes, 1);
}

TEST(DelaySetupWindow, ShowsMainsSettingsEachTimeAndTheCloseBoxStoresNothing) {
    Shell shell;
    Main& m = shell.main();
    m.dlytmp = 38;
    m.dlyunit = "FT";
    DelaySetupWindow* w = open(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ComboBox1->currentText(), "38 C (100.4F)");
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/tempwin-wide.png"));  // the widest row
    EXPECT_EQ(w->ComboBox2->currentText(), "ft");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(m.dlytmp, 38);
    EXPECT_EQ(m.dlyunit, "ft");

    // A configuration loaded while the window is hidden shows at the next opening.
    m.dlytmp = 99;  // outside the list: its nearest row
    m.dlyunit = "m";
    w = open(shell);
    EXPECT_EQ(w->ComboBox1->currentText(), "40 C (104F)");
    EXPECT_EQ(w->ComboBox2->currentText(), "ms");

    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 0));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 2));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.windows().existing(Win::tempwin), nullptr);
    EXPECT_EQ(m.dlytmp, 99);
    EXPECT_EQ(m.dlyunit, "m");
}
