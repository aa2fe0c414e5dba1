// The link group editor: a group made by clicks and typing carries a gain change to its
// members on fake processors, still after Synchronize, and comes back after a restart; the
// editor's own rules.
#include "setup/linkgroupswindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "model/main.h"
#include "shell_fixture.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

LinkGroupsWindow* open(Shell& shell) {
    shell.program->menuBar().entry("SetupLink")->trigger();
    return qobject_cast<LinkGroupsWindow*>(shell.windows().existing(Win::linkwin));
}

QList<int> ticks(const LinkGroupsWindow* w) {
    QList<int> out;
    for (QCheckBox* b : w->check) out << (b->isChecked() ? 1 : 0);
    return out;
}

}  // namespace

TEST(LinkGroupsWindow, AGroupMadeHerePropagatesAGainChangeAndSurvivesSynchronizeAndARestart) {
    FakeProcessor fakes[3];
    for (int k = 0; k < 3; ++k) {
        fakes[k].record = distinctRecord(k + 1, QStringLiteral("UNIT %1").arg(k + 1));
        ASSERT_TRUE(fakes[k].listenTcp());
    }
    QTemporaryDir dir;
    StartOptions options;
    ScriptedPrompts prompts;
    options.prompts = &prompts;
    options.settingsDir = dir.path();
    options.fullScreen = false;
    auto program = std::make_unique<Application>(options);
    Main& m = program->main();
    configureOverTcp(m, fakes);
    prompts.answers = {true};
    program->start();
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && m.dev[2].connected == 1 &&
               !program->windows().isVisible(Win::Window6);
    }));
    lnkstrct first;
    first.name.set("Mains");
    first.enable = 1;
    first.modmute = 1;
    first.dev[0] = 2;
    first.chan[0] = 4;
    m.lnk[0] = first;

    program->menuBar().entry("SetupLink")->trigger();
    auto* w = qobject_cast<LinkGroupsWindow*>(program->windows().existing(Win::linkwin));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Link Setup");
    EXPECT_EQ(w->size(), QSize(596, 530));
    const QList<QPair<QWidget*, QRect>> design = {
        {w->ComboBox1, {120, 44, 100, 20}},   {w->CheckBox1, {263, 44, 100, 20}},
        {w->EditField1, {120, 118, 125, 22}}, {w->CheckBox2, {346, 120, 100, 20}},
        {w->ComboBox2, {120, 152, 125, 20}},  {w->check[9], {120, 418, 60, 20}},
        {w->grptxt[7], {287, 390, 51, 20}},   {w->ComboD[7], {346, 390, 100, 20}},
        {w->ComboC[7], {460, 390, 100, 20}},  {w->CheckBox3, {120, 450, 100, 20}},
        {w->PushButton2, {496, 490, 80, 20}},
    };
    expectDesign(w, design);
    expectCaptionsFit(w);
    expectCheckBoxCaptionsWhole(w, 11);
    // link 1 as stored; empty slots show "None"
    EXPECT_EQ(w->ComboBox1->currentText(), "1");
    EXPECT_EQ(w->ComboBox1->count(), 32);
    EXPECT_EQ(w->EditField1->text(), "Mains");
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_EQ(ticks(w), (QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w->ComboD[0]->currentText(), "2");
    EXPECT_EQ(w->ComboC[0]->currentText(), "4");
    EXPECT_EQ(w->ComboD[1]->currentText(), "None");
    EXPECT_EQ(w->ComboD[1]->count(), 17);
    EXPECT_EQ(w->ComboC[1]->count(), 9);

    // Link 3: inputs, gain, members (1,1), (2,3), (3,8) and a name the file could not carry.
    tick(w->CheckBox3);  // "All/None" on link 1, not stored
    EXPECT_EQ(ticks(w), QList<int>(10, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 2));
    EXPECT_EQ(w->curlink, 2);
    EXPECT_FALSE(w->CheckBox3->isChecked());
    EXPECT_TRUE(m.lnk[0].modgain == 1 && m.lnk[0].modmix == 1);  // link 1 stored as shown
    EXPECT_EQ(w->EditField1->text(), "");
    retype(w->EditField1, "Front fill, L<R and more");
    tick(w->CheckBox1);
    tick(w->check[2]);
    const int members[3][2] = {{1, 1}, {2, 3}, {3, 8}};
    for (int s = 0; s < 3; ++s) {
        ASSERT_NO_FATAL_FAILURE(choose(w->ComboD[size_t(s)], members[s][0]));
        ASSERT_NO_FATAL_FAILURE(choose(w->ComboC[size_t(s)], members[s][1]));
    }
    // "Link Devices" switches the channel lists off and on; their rows stay.
    tick(w->CheckBox2);
    for (QComboBox* c : w->ComboC) EXPECT_FALSE(c->isEnabled());
    tick(w->CheckBox2);
    for (QComboBox* c : w->ComboC) EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(w->ComboC[2]->currentText(), "8");
    QTest::keyClick(w->EditField1, Qt::Key_Return);  // "OK"
    EXPECT_FALSE(w->isVisible());
    const lnkstrct g = m.lnk[2];
    EXPECT_EQ(g.name.get(), "Front fill LR an");
    EXPECT_EQ(g.enable, 1);
    EXPECT_EQ(g.devices, 0);
    EXPECT_EQ(g.io, 0);
    EXPECT_EQ(g.modgain, 1);
    EXPECT_EQ(g.modmute + g.modpol + g.moddelay + g.modeq + g.modmix, 0);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(g.dev[s], s < 3 ? members[s][0] : 0);
        EXPECT_EQ(g.chan[s], s < 3 ? members[s][1] : 0);
    }

    // A gain change on input 1 of device 1 reaches its members at once.
    m.writevalue("LVL0", 0, 0, 0, 0, 203);
    ASSERT_TRUE(spinUntil(
        [&] { return fakes[1].record.gain[2] == 203 && fakes[2].record.gain[7] == 203; }));
    EXPECT_EQ(m.dev[1].gain[2], 203);
    EXPECT_EQ(m.dev[2].gain[7], 203);
    EXPECT_EQ(fakes[0].record.gain[0], 203);

    // Tools > Synchronize keeps the group in force.
    program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && m.dev[2].connected == 1 &&
               !program->windows().isVisible(Win::Window6);
    }));
    EXPECT_TRUE(m.lnk[2] == g);
    m.writevalue("LVL0", 0, 0, 0, 0, 190);
    ASSERT_TRUE(spinUntil(
        [&] { return fakes[1].record.gain[2] == 190 && fakes[2].record.gain[7] == 190; }));

    // Shown again: the same link; then the screenshot.
    program->menuBar().entry("SetupLink")->trigger();
    EXPECT_EQ(program->windows().existing(Win::linkwin), w);
    EXPECT_EQ(w->ComboBox1->currentText(), "3");
    EXPECT_EQ(w->EditField1->text(), "Front fill LR an");
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/linkwin.png"));
    w->close();

    // Quit and start again from the settings file.
    const QList<lnkstrct> groups = [&] {
        QList<lnkstrct> out;
        for (int i = 0; i < 32; ++i) out << m.lnk[i];
        return out;
    }();
    QTimer::singleShot(0, [&] { program->backdrop().close(); });
    EXPECT_EQ(qApp->exec(), 0);  // quits through the backdrop, as a user does
    program.reset();
    prompts.answers = {false};
    program = std::make_unique<Application>(options);
    program->start();
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(program->main().lnk[i] == groups[i]) << i;
    EXPECT_EQ(program->main().lnk[2].name.get(), "Front fill LR an");
}

TEST(LinkGroupsWindow, UnstoredEditsGoWithHidingOrClosingAndOddStoredValuesSurvive) {
    Shell shell;
    Main& m = shell.main();
    m.lnk[0].modgain = 2;  // from a hand-edited file
    m.lnk[0].dev[0] = 17;
    m.lnk[0].chan[0] = 9;
    m.lnk[0].io = 3;
    m.lnk[4].name.set("Delays");

    LinkGroupsWindow* w = open(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->check[2]->isChecked());
    EXPECT_EQ(w->ComboD[0]->currentIndex(), -1);
    // Stored through another link number: the flag becomes 0, numbers without a row stay.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 4));
    EXPECT_EQ(m.lnk[0].modgain, 0);
    EXPECT_EQ(m.lnk[0].dev[0], 17);
    EXPECT_EQ(m.lnk[0].chan[0], 9);
    EXPECT_EQ(m.lnk[0].io, 3);
    EXPECT_EQ(w->EditField1->text(), "Delays");

    // Hidden without "OK": the stored values come back when it is shown again.
    retype(w->EditField1, "Changed");
    tick(w->check[0]);
    w->hide();
    w = open(shell);
    EXPECT_EQ(w->ComboBox1->currentText(), "5");
    EXPECT_EQ(w->EditField1->text(), "Delays");
    EXPECT_FALSE(w->check[0]->isChecked());

    // The close box (and Escape): the edits are lost, the next window starts at link 1.
    retype(w->EditField1, "Lost");
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.windows().existing(Win::linkwin), nullptr);
    EXPECT_EQ(m.lnk[4].name.get(), "Delays");
    w = open(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->curlink, 0);
    EXPECT_EQ(w->ComboBox1->currentText(), "1");
    w->close();
}
