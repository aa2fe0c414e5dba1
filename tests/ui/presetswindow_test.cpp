// The presets window against a fake processor on loopback TCP, driven by clicks and typing:
// the list and the name field, the locks, recall and store, a preset file sent, and all
// presets saved into files.
#include "presets/presetswindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "editor/channeleditorwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "ui_input.h"

using namespace qv;
using namespace qv::test;

// Lets gtest print a QString in a failed comparison as quoted text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Writes positions 0 to 12 of preset p's name; positions past the end of text pass an empty string
// to asctonum.
void setName(PresetNames& names, int p, const QString& text) {
    for (int i = 0; i <= 12; ++i) names.set(p, i, Main::asctonum(text.mid(i, 1)));
}

// Each test starts with a fake processor on loopback TCP, a connected shell whose first device's
// overview is open, and the presets window shown from that overview; TearDown ends the shell while
// the fake still exists.
class PresetsWithDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The record the fake reports has eight outputs and every lock cleared, so the window's
        // buttons start enabled.
        fake.record = distinctRecord(4, "STAGE");
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        // Thirty presets, named SHOW 1 to SHOW 30, each store their own record (seeds 40 to 69),
        // so a recall or an upload can be told apart by its data; preset 1 is renamed afterwards.
        for (int p = 0; p < 30; ++p) {
            setName(fake.presets, p, QStringLiteral("SHOW %1").arg(p + 1));
            fake.stored[static_cast<size_t>(p)] = distinctRecord(40 + p, QString());
        }
        setName(fake.presets, 0, QStringLiteral("MAIN HALL"));
        // The fake must be listening before configureOverTcp points the shell at it.
        ASSERT_TRUE(fake.listenTcp());

        shell = std::make_unique<Shell>();
        configureOverTcp(shell->main(), fake);
        shell->main().Timer1.setInterval(5);  // the pump's ticks, quicker than a person's 350 ms
        ASSERT_TRUE(startConnected(*shell));
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        shell->prompts.messages.clear();  // no settings file in the test folder
        ASSERT_NO_FATAL_FAILURE(openPresets());
    }

    void TearDown() override { shell.reset(); }

    // The overview's "Presets" button.
    void openPresets() {
        // A real mouse click, so the window is created or shown again along the user's path;
        // Window5 is then expected to be the presets window and visible.
        QTest::mouseClick(overview->BevelButton36, Qt::LeftButton);
        w = qobject_cast<PresetsWindow*>(shell->windows().existing(Win::Window5));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
    }

    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // A transfer counts as over only when the main object is back in modeidle and the presets'
    // file is closed.
    bool idle() {
        return spinUntil(
            [&] { return shell->main().mode == modeidle && !shell->main().presets().fileOpen(); });
    }

    QString status() const { return overview->StaticText1->text(); }
    // Spins the event loop for ms with a condition that never holds, so frames and answers still
    // on their way can arrive.
    static void settleFor(int ms) {
        spinUntil([] { return false; }, ms);
    }

    void screenshot(const char* name) { EXPECT_TRUE(w->grab().save(artifactsDir() + "/" + name)); }

    FakeProcessor fake;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
    PresetsWindow* w = nullptr;
};

}  // namespace

TEST_F(PresetsWithDevice, ListsThePresetsAndFollowsTheLocks) {
    EXPECT_EQ(w->windowTitle(), "Presets");
    EXPECT_EQ(w->size(), QSize(289, 536));
    ASSERT_EQ(w->ComboBox1->count(), 30);
    // An item is the number, two spaces, then the 13-character name: "MAIN HALL" is padded with
    // four spaces, and row 9 is preset 10, "SHOW 10" padded with six.
    EXPECT_EQ(w->ComboBox1->itemText(0), "1  MAIN HALL    ");
    EXPECT_EQ(w->ComboBox1->itemText(9), "10  SHOW 10      ");
    EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w->EditField1->text(), "MAIN HALL    ");
    EXPECT_TRUE(w->PushButton5->isEnabled());
    EXPECT_TRUE(w->PushButton6->isEnabled());
    saveDocsPicture(w->grab().toImage(), "presets_window.png", "presets.png");  // also the README's

    // Row 4 is preset 5, whose name "SHOW 5" fills the field padded to 13 characters.
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 4));
    EXPECT_EQ(w->EditField1->text(), "SHOW 5       ");
    // Another activation keeps the user's row and typed name.
    retype(w->EditField1, "NEW");
    w->Event_Activate();
    EXPECT_EQ(w->ComboBox1->currentIndex(), 4);
    EXPECT_EQ(w->EditField1->text(), "NEW");

    // A locked recall is disabled unless logged on; store follows its own lock.
    device& d = shell->main().cur();
    d.lock[lockPresetRecall] = 2;
    d.loggedon = 0;
    click(w->PushButton11);  // OK hides the window
    EXPECT_FALSE(w->isVisible());
    ASSERT_NO_FATAL_FAILURE(openPresets());
    EXPECT_EQ(w->ComboBox1->currentIndex(), 0);  // a new showing starts at preset 1
    EXPECT_FALSE(w->PushButton5->isEnabled());
    EXPECT_TRUE(w->PushButton6->isEnabled());
    screenshot("presets_window_recall_locked.png");
    // Logging on and activating again enables recall without reopening the window.
    d.loggedon = 1;
    w->Event_Activate();
    EXPECT_TRUE(w->PushButton5->isEnabled());
}

// Row 2 recalls preset 3: the fake records the zero-based number 2, and the record's pstnum
// follows it.
TEST_F(PresetsWithDevice, RecallAndStoreReachTheProcessor) {
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 2));
    click(w->PushButton5);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(idle());
    EXPECT_EQ(fake.recalls, QList<int>{2});
    EXPECT_EQ(shell->main().cur().pstnum, 2);
    EXPECT_EQ(status(), "Connection OK");

    ASSERT_NO_FATAL_FAILURE(openPresets());
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 6));
    retype(w->EditField1, "BAND ON STAGE");
    click(w->PushButton6);
    // The store is awaited on the fake, since the window hides at once; "BAND ON STAGE" has
    // exactly 13 characters, so the list item for preset 7 shows it without padding.
    ASSERT_TRUE(spinUntil([&] { return fake.stores == QList<int>{6}; }));
    ASSERT_TRUE(idle());
    ASSERT_NO_FATAL_FAILURE(openPresets());
    EXPECT_EQ(w->ComboBox1->itemText(6), "7  BAND ON STAGE");
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 6));
    EXPECT_EQ(w->EditField1->text(), "BAND ON STAGE");
}

TEST_F(PresetsWithDevice, PresetFilesGoToTheProcessorAndIntoFiles) {
    QTemporaryDir folder;
    // A preset file of another processor's settings, sent with "send 1 preset".
    device other = fake.record;
    // other keeps the fake's record but takes its preset data from another seed, so only a
    // completed download can make the fake's preset data equal to it.
    copyPresetData(distinctRecord(77, QString()), other);
    const QString file = QDir(folder.path()).filePath("other.zdat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zdata::singlePresetFile(other));
    }
    shell->prompts.files = {file};
    click(w->PushButton4);
    EXPECT_EQ(shell->prompts.dialogs.last(), "Send preset file");
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(idle());
    // Waits for a %SD0 frame whose first record carries 0, then lets the remaining answers land
    // before the comparison.
    ASSERT_TRUE(spinUntil([&] {
        return !fake.framesWith("%SD0").isEmpty() &&
               fake.framesWith("%SD0").last().records[0].value == 0;
    }));
    settleFor(50);
    device got, sent;
    copyPresetData(fake.record, got);
    copyPresetData(other, sent);
    // Only the preset data is compared, each side copied into a blank record by copyPresetData.
    EXPECT_TRUE(got == sent);

    // "save all presets": the question, the file, then every preset read into its file.
    ASSERT_NO_FATAL_FAILURE(openPresets());
    const QString all = QDir(folder.path()).filePath("show.zpdt");
    // One scripted Yes answers the recall question, and one file name answers the save dialog.
    shell->prompts.answers = {true};
    shell->prompts.files = {all};
    click(w->PushButton10);
    EXPECT_EQ(shell->prompts.questions.last(),
              "Preset 1 will be recalled after the action. Proceed?");
    // Thirty reads plus the closing recall of preset 1 give 31 recalls; the 20-second limit covers
    // reading every preset.
    ASSERT_TRUE(spinUntil([&] { return fake.recalls.size() == 31; }, 20000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(QDir(folder.path()).entryList({"Preset*.zdat"}, QDir::Files).size(), 30);
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("Preset01_MAIN HALL.zdat")));
    QFile f(all);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 11105);
    EXPECT_TRUE(shell->prompts.messages.isEmpty())
        << shell->prompts.messages.join('|').toStdString();
}

// A preset file moves the download through every channel; the editor the user had open stays
// on its channel, and its next edit reaches that channel on the processor.
TEST_F(PresetsWithDevice, TheEditorKeepsItsChannelThroughADownload) {
    // Opening input 1's editor from the overview sets chnlselect to 0 before the download walks
    // through the channels.
    QTest::mouseClick(overview->Inchan[0], Qt::LeftButton);
    auto* editor =
        qobject_cast<ChannelEditorWindow*>(shell->windows().existing(Win::Window2));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Controls Window Device1  In Ch1");

    QTemporaryDir folder;
    device other = fake.record;
    copyPresetData(distinctRecord(91, QString()), other);
    // Polarity cleared on input 1 and output 8 in the file, so that the editor's later toggle and
    // the untouched last channel can both be checked on the fake.
    other.pol[0] = 0;
    other.pol[15] = 0;
    const QString file = QDir(folder.path()).filePath("other.zdat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zdata::singlePresetFile(other));
    }
    ASSERT_NO_FATAL_FAILURE(openPresets());
    shell->prompts.files = {file};
    click(w->PushButton4);
    ASSERT_TRUE(spinUntil([&] { return !shell->main().presets().running(); }));
    EXPECT_EQ(status(), "Downsync OK");
    EXPECT_EQ(fake.record.pol[0], 0);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Controls Window Device1  In Ch1");
    // The download moved through every channel, yet the selection is back on input 1.
    EXPECT_EQ(shell->main().chnlselect, 0);
    EXPECT_TRUE(editor->grab().save(artifactsDir() + "/editor_after_download.png"));

    // The editor's polarity click must reach the fake as pol[0] going from 0 to 1, while pol[7]
    // keeps the file's value.
    QTest::mouseClick(editor->polar, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fake.record.pol[0] == 1; }));
    settleFor(50);
    EXPECT_EQ(fake.record.pol[15], 0);  // output 8, where the download ended, is untouched
    EXPECT_EQ(fake.record.pol[7], other.pol[7]);
}
