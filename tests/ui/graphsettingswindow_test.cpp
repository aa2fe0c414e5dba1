// The graph settings dialog, driven by clicks and keys: what it shows of Main's graph
// settings, what "OK" stores (and the settings file keeps), and what closing discards.
#include "editor/graphsettingswindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "app/windows.h"
#include "graph_fixture.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

// Gives gtest a quoted, readable form of QString values, so failed comparisons of captions and
// item texts print the text itself.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Shows the window through the shell's registry and then fetches that same instance. It yields
// null if no window exists or it is not a GraphSettingsWindow. Pending events run only when a
// window was found, so it is fully shown before its controls are read.
GraphSettingsWindow* open(Shell& shell) {
    showWindow(shell.windows(), Win::plotwin);
    auto* w = qobject_cast<GraphSettingsWindow*>(shell.windows().existing(Win::plotwin));
    if (w) QCoreApplication::processEvents();
    return w;
}

// The close box; the window is gone once its deletion has run.
void closeBox(QWidget* w) {
    w->close();
    // close() only schedules the deletion; delivering the posted DeferredDelete events runs it
    // now. After this the pointer is dangling, and the next open() builds a new dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks at a fixed point near the left edge, within the 20-pixel height every check box and
// button in the design has.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 10)); }

// Presses without releasing, because the swatch reacts to the press by asking the shell's prompts
// for a colour.
void pressSwatch(ColourSwatch* s) { QTest::mousePress(s, Qt::LeftButton, {}, QPoint(20, 10)); }

// Alpha is dropped; only red, green and blue are compared.
Rgb colourOf(const ColourSwatch* s) {
    const QColor c = s->fill();
    return {c.red(), c.green(), c.blue()};
}

// Picks a row with the keyboard, as a user would.
void choose(QComboBox* box, int row) {
    box->setFocus();
    // With no row selected there is nothing to step from, so one Down key first gives the box a
    // current row.
    if (box->currentIndex() < 0) QTest::keyClick(box, Qt::Key_Down);
    // The guard stops the walk after 30 keys, more than the 20 rows of the longer list. If the row
    // is never reached, the assertion below fails.
    for (int guard = 0; box->currentIndex() != row && guard < 30; ++guard)
        QTest::keyClick(box, box->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    // A fatal failure inside a void helper only returns from the helper, so callers wrap choose()
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(box->currentIndex(), row);
}

struct Started : Shell {
    Started() {
        // Queues a single no answer for a yes/no prompt that start() may ask.
        prompts.answers = {false};
        program->start();
        // Stops the periodic tick so that nothing redraws or polls behind the test.
        main().Timer1.stop();
        // On the 5 dB grid, 15 is row 2 of the top list and -30 is row 5 of the bottom list.
        main().plotmax = 15;
        main().plotmin = -30;
        // Row r gets 16*r in channel r % 3 and 0 elsewhere. Row 4 becomes (0,64,0), row 9 becomes
        // (144,0,0) and row 15 becomes (240,0,0), so every swatch is distinct.
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 3; ++c) main().col.set(r, c, c == r % 3 ? 16 * r : 0);
    }
};

}  // namespace

TEST(GraphSettingsWindow, LaidOutAsDesigned) {
    Started shell;
    GraphSettingsWindow* w = open(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Graph Window Setup");
    EXPECT_EQ(w->size(), QSize(293, 462));
    const QList<QPair<QWidget*, QRect>> design = {
        {w->GroupBox1, {22, 5, 250, 293}},    {w->CheckBox1, {111, 27, 52, 20}},
        {w->CheckBox2, {199, 27, 52, 20}},    {w->CheckBox3, {111, 59, 76, 20}},
        {w->CheckBox4, {199, 59, 59, 20}},    {w->chan[0], {37, 92, 52, 20}},
        {w->chan[7], {37, 267, 52, 20}},      {w->mag[0], {107, 92, 56, 20}},
        {w->mag[7], {107, 267, 56, 20}},      {w->mag[8], {188, 92, 56, 20}},
        {w->mag[15], {188, 267, 56, 20}},     {w->GroupBox2, {22, 310, 250, 100}},
        {w->ComboBox1, {95, 342, 80, 20}},    {w->ComboBox2, {95, 374, 80, 20}},
        {w->StaticText1, {37, 344, 62, 20}},  {w->StaticText2, {37, 376, 62, 20}},
        {w->PushButton2, {192, 422, 80, 20}},
    };
    expectDesign(w, design);
    // The swatches form two columns: mag[0..7] beside the channel boxes and mag[8..15] to their
    // right, on the same rows.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->chan[i]->text(), QStringLiteral("Ch %1").arg(i + 1));
        EXPECT_EQ(w->mag[i]->y(), w->chan[i]->y());
        EXPECT_EQ(w->mag[i + 8]->y(), w->chan[i]->y());
    }
    // every caption fits its control
    for (QCheckBox* c : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->chan[0]})
        EXPECT_LE(c->sizeHint().width(), c->width()) << c->text().toStdString();
    EXPECT_TRUE(w->PushButton2->isDefault());
    // The top list runs 5 to 40 dB in 5 dB steps (8 rows). The bottom list runs -5 to -100 dB (20
    // rows).
    EXPECT_EQ(w->ComboBox1->count(), 8);
    EXPECT_EQ(w->ComboBox1->itemText(0), "5 dB");
    EXPECT_EQ(w->ComboBox1->itemText(7), "40 dB");
    EXPECT_EQ(w->ComboBox2->count(), 20);
    EXPECT_EQ(w->ComboBox2->itemText(0), "-5 dB");
    EXPECT_EQ(w->ComboBox2->itemText(19), "-100 dB");
    EXPECT_TRUE(w->ComboBox1->isEditable());
    EXPECT_EQ(w->mag[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/plotwin.png"));
    expectCheckBoxCaptionsWhole(w, 11);
}

TEST(GraphSettingsWindow, ShowsTheStoredSettings) {
    Started shell;
    Main& m = shell.main();
    // showphase drives CheckBox4 and showgeq drives CheckBox2. The other switches keep their
    // defaults, which are on.
    m.plot.showphase = true;
    m.plot.showgeq = false;
    m.plot.chanbl[3] = true;
    GraphSettingsWindow* w = open(shell);
    EXPECT_EQ(w->ComboBox1->currentText(), "15 dB");
    EXPECT_EQ(w->ComboBox2->currentText(), "-30 dB");
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_TRUE(w->CheckBox3->isChecked());
    EXPECT_TRUE(w->CheckBox4->isChecked());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->chan[i]->isChecked(), i == 3) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colourOf(w->mag[i]), (Rgb{m.col.get(i, 0), m.col.get(i, 1), m.col.get(i, 2)}));
    EXPECT_EQ(colourOf(w->mag[4]), (Rgb{0, 64, 0}));
    EXPECT_EQ(colourOf(w->mag[15]), (Rgb{240, 0, 0}));
    closeBox(w);

    // stored ranges at the ends of the lists, off their 5 dB grid, and beyond them
    const struct {
        Int32 top, bottom;
        int topRow, bottomRow;
    } ranges[] = {{40, -100, 7, 19}, {12, -33, 1, 5}, {0, 0, -1, -1}, {50, -105, -1, -1}};
    for (const auto& r : ranges) {
        m.plotmax = r.top;
        m.plotmin = r.bottom;
        w = open(shell);
        EXPECT_EQ(w->ComboBox1->currentIndex(), r.topRow) << r.top;
        EXPECT_EQ(w->ComboBox2->currentIndex(), r.bottomRow) << r.bottom;
        closeBox(w);
    }
}

TEST(GraphSettingsWindow, OkStoresEverySettingAndTheSettingsFileKeepsRangeAndColours) {
    Started shell;
    Main& m = shell.main();
    m.plot.chanbl[8] = true;
    GraphSettingsWindow* w = open(shell);
    click(w->CheckBox2);  // GEQ off
    click(w->CheckBox4);  // phase on
    click(w->chan[2]);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 3));  // 20 dB
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 7));  // -40 dB
    // Two picker answers are queued: a colour for the first press, then nullopt, which acts as a
    // cancel for the second.
    shell.prompts.colors = {Rgb{12, 34, 56}, std::nullopt};
    pressSwatch(w->mag[9]);
    pressSwatch(w->mag[1]);  // cancelled
    EXPECT_EQ(shell.prompts.dialogs, (QStringList{"Choose a color", "Choose a color"}));
    // Each picker opens on the swatch's current colour: row 9 is (144,0,0) and row 1 is (0,16,0).
    EXPECT_EQ(shell.prompts.initialColors, (QList<Rgb>{{144, 0, 0}, {0, 16, 0}}));
    EXPECT_EQ(colourOf(w->mag[9]), (Rgb{12, 34, 56}));
    EXPECT_EQ(colourOf(w->mag[1]), (Rgb{0, 16, 0}));
    // nothing reaches Main before OK
    EXPECT_EQ(m.col.get(9, 0), 144);
    EXPECT_EQ(m.plotmax, 15);
    EXPECT_TRUE(m.plot.showgeq);

    m.plotupd = 0;
    click(w->PushButton2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ((std::array{m.col.get(9, 0), m.col.get(9, 1), m.col.get(9, 2)}),
              (std::array{12, 34, 56}));
    EXPECT_EQ(m.col.get(1, 1), 16);
    EXPECT_EQ(m.plotmax, 20);
    EXPECT_EQ(m.plotmin, -40);
    EXPECT_TRUE(m.plot.showpeq);
    EXPECT_FALSE(m.plot.showgeq);
    EXPECT_TRUE(m.plot.showmag);
    EXPECT_TRUE(m.plot.showphase);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.plot.chanbl[i], i == 2) << i;
    EXPECT_TRUE(m.plot.chanbl[8]);
    EXPECT_EQ(m.plotupd, 1);

    // the settings file keeps the range and the colours, not the switches
    m.configFiles().writeconfig();
    QFile f(m.configFiles().settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<Int_GraphPlotMin>-40</Int_GraphPlotMin>"));
    EXPECT_TRUE(text.contains("<Int_GraphPlotMax>20</Int_GraphPlotMax>"));
    EXPECT_TRUE(text.contains("<Color_GraphPhase2>12,34,56</Color_GraphPhase2>"));
    // Main's values are wiped so that readconfig() has to restore them from the file.
    m.plotmax = m.plotmin = 0;
    m.col.set(9, 0, 0);
    m.configFiles().readconfig();
    EXPECT_EQ(m.plotmax, 20);
    EXPECT_EQ(m.plotmin, -40);
    EXPECT_EQ(m.col.get(9, 0), 12);
}

TEST(GraphSettingsWindow, ReturnPressesOkAndAListWithoutARowKeepsItsBound) {
    Started shell;
    Main& m = shell.main();
    m.plotmax = 50;  // a hand-edited file: no row of the list
    GraphSettingsWindow* w = open(shell);
    // 50 matches no row of the top list, so the editable box has no current index.
    ASSERT_EQ(w->ComboBox1->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 1));
    w->CheckBox1->setFocus();
    // Return on a check box triggers the default button, PushButton2, which is OK.
    QTest::keyClick(w->CheckBox1, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    // With no row chosen, OK leaves the stored top bound as it was. The bottom bound takes row 1,
    // which is -10.
    EXPECT_EQ(m.plotmax, 50);
    EXPECT_EQ(m.plotmin, -10);
}

TEST(GraphSettingsWindow, HidingKeepsTheDialogAndClosingDiscardsIt) {
    Started shell;
    Main& m = shell.main();
    GraphSettingsWindow* w = open(shell);
    click(w->chan[4]);
    shell.prompts.colors = {Rgb{1, 2, 3}};
    pressSwatch(w->mag[0]);
    click(w->PushButton2);
    // OK hides the dialog and stores the values; the dialog object itself stays alive.
    EXPECT_TRUE(m.plot.chanbl[4]);

    // shown again: the same dialog, every control from Main again, so that OK writes back
    // colours and overlays changed elsewhere (a configuration file read meanwhile)
    m.plot.showmag = false;
    m.plotmax = 30;
    m.col.set(0, 0, 200);
    m.col.set(5, 2, 77);
    m.plot.chanbl[4] = false;
    m.plot.chanbl[7] = true;
    EXPECT_EQ(open(shell), w);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->chan[i]->isChecked(), i == 7) << i;
    EXPECT_FALSE(w->CheckBox3->isChecked());
    EXPECT_EQ(w->ComboBox1->currentText(), "30 dB");
    // Red comes back from Main (200), while green and blue are the 2 and 3 stored by the earlier
    // OK.
    EXPECT_EQ(colourOf(w->mag[0]), (Rgb{200, 2, 3}));
    click(w->PushButton2);
    EXPECT_EQ(m.col.get(0, 0), 200);
    EXPECT_EQ(m.col.get(5, 2), 77);
    EXPECT_TRUE(m.plot.chanbl[7]);
    EXPECT_FALSE(m.plot.chanbl[4]);
    EXPECT_EQ(open(shell), w);

    // edits then the close box: nothing stored, and the next dialog is built afresh
    click(w->chan[6]);
    click(w->CheckBox1);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 0));
    // QPointer turns null once the deferred deletion runs, which proves the dialog was destroyed
    // rather than hidden.
    QPointer<GraphSettingsWindow> gone(w);
    closeBox(w);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(m.plot.chanbl[6]);
    EXPECT_TRUE(m.plot.showpeq);
    EXPECT_EQ(m.plotmin, -30);
    // a dialog built afresh shows the stored overlays: its OK keeps them
    w = open(shell);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w->chan[i]->isChecked(), i == 7) << i;
    EXPECT_EQ(colourOf(w->mag[0]), (Rgb{200, 2, 3}));
    click(w->PushButton2);
    EXPECT_TRUE(m.plot.chanbl[7]);
    w = open(shell);

    // Escape is the close box too
    click(w->chan[1]);
    // Escape closes the dialog the same way the close box does, so the same deferred deletion must
    // be delivered.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.windows().existing(Win::plotwin), nullptr);
    EXPECT_FALSE(m.plot.chanbl[1]);
}

TEST(GraphSettingsWindow, ActivationReloadsTheSwitchesExceptOnReturnFromThePicker) {
    Started shell;
    GraphSettingsWindow* w = open(shell);
    // Activation is sent by hand to stand in for the window becoming active again.
    QEvent activate(QEvent::WindowActivate);
    click(w->CheckBox2);  // GEQ off, not yet stored
    shell.prompts.colors = {Rgb{9, 9, 9}};
    pressSwatch(w->mag[3]);
    QCoreApplication::sendEvent(w, &activate);  // back from the colour picker
    EXPECT_FALSE(w->CheckBox2->isChecked());
    QCoreApplication::sendEvent(w, &activate);  // back from another application
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_EQ(colourOf(w->mag[3]), (Rgb{9, 9, 9}));
}

TEST(GraphSettingsWindow, OkRedrawsTheGraphWithTheNewSettingsOnTheNextTick) {
    GraphShell shell;
    Main& m = shell.main();
    m.plotmax = 15;
    m.plotmin = -30;
    shell.canvas().repaint();
    EXPECT_EQ(shell.canvas().lastScene().all<graph::GraphScene::Curve>().size(), 1);

    GraphSettingsWindow* w = open(shell);
    click(w->CheckBox4);  // phase
    click(w->chan[5]);
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 1));  // 10 dB
    click(w->PushButton2);
    // Runs one tick by hand. The flag drops to 0 once the redraw with the new settings has
    // happened.
    m.Timer1_Action();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.plotupd == 0; }, 2000));
    // Row 1 of the top list is 10 dB, and that value reaches the graph's own upper bound.
    EXPECT_EQ(shell.canvas().graph().nplotmax, 10);
    EXPECT_EQ(shell.canvas().lastScene().all<graph::GraphScene::Curve>().size(), 4);
}
