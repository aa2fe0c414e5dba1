// The wall panel set-up window, driven by clicks and typing: its opening state, the menu
// editor's storing rules, the key filters, the clear box, hiding and closing, and setup files
// saved and loaded through its buttons.
#include "wallpanel/wallpanelsetupwindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "support/fulldisk.h"
#include "ui_input.h"
#include "wallpanel/zplfile.h"

using namespace qv;
using namespace qv::test;

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QStringList rowsOf(const QComboBox* box) {
    QStringList rows;
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    return rows;
}

void typeInto(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

class ZplateWindow : public ::testing::Test {
  protected:
    WallPanelSetupWindow* open() {
        shell.program->menuBar().entry("ZplateHelp")->trigger();
        return qobject_cast<WallPanelSetupWindow*>(shell.windows().existing(Win::Zplate));
    }
    QString path(const QString& name) const { return QDir(shell.dir.path()).filePath(name); }

    Shell shell;
};

}  // namespace

TEST_F(ZplateWindow, OpensHiddenUntilShownWithTheDesignsLists) {
    auto* created = qobject_cast<WallPanelSetupWindow*>(shell.windows().get(Win::Zplate));
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->isVisible());
    WallPanelSetupWindow* w = open();
    ASSERT_EQ(w, created);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Zplate Setup");
    EXPECT_EQ(w->size(), QSize(670, 651));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());

    EXPECT_EQ(rowsOf(w->PopupMenu2), numberRows(30));
    EXPECT_EQ(w->PopupMenu2->currentIndex(), 0);
    EXPECT_EQ(rowsOf(w->PopupMenu1), QStringList{"1"});
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 0);
    EXPECT_EQ(rowsOf(w->PopupMenu3), functionTypeRows());
    EXPECT_EQ(w->PopupMenu3->currentText(), "Mute");
    EXPECT_EQ(rowsOf(w->ComboBox1), QStringList{"Off"});
    EXPECT_EQ(rowsOf(w->ComboBox2), (QStringList{"Off", "On"}));
    EXPECT_EQ(w->ComboBox2->currentText(), "On");
    EXPECT_EQ(w->ComboBox3->count(), 0);
    for (QWidget* off : {static_cast<QWidget*>(w->ComboBox1), static_cast<QWidget*>(w->ComboBox2),
                         static_cast<QWidget*>(w->ComboBox3), static_cast<QWidget*>(w->EditField3)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_EQ(w->EditField1->text(), "*TOLVAR Z-PLATE*");
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_FALSE(w->CheckBox1->isChecked());
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_FALSE(w->cenable[i]->isChecked());
        EXPECT_EQ(rowsOf(w->cdevice[i]), numberRows(16));
        EXPECT_EQ(rowsOf(w->cinout[i]), (QStringList{"In", "Out"}));
        EXPECT_EQ(rowsOf(w->cchannel[i]), numberRows(8));
        EXPECT_EQ(rowsOf(w->caux[i]), numberRows(8));
        for (QComboBox* b : {w->cdevice[i], w->cinout[i], w->cchannel[i], w->caux[i]})
            EXPECT_EQ(b->currentIndex(), 0);
        EXPECT_TRUE(w->cdevice[i]->isEnabled());
        EXPECT_FALSE(w->caux[i]->isEnabled());
    }
    const MenuSet& set = w->set();
    EXPECT_EQ(set.maxmenu, 0);
    EXPECT_EQ(set.curmenu, 0);
    for (int i = 0; i <= 32; ++i) EXPECT_EQ(set.mnu.at(i).datamax, i < 30 ? 1 : 0);
    saveShot(w, "wallpanel_setup_open.png");
}

// A set built by mouse and keyboard saves to the file's exact lines and loads back equal
// into a new window. The last menu is saved while it is still only on screen.
TEST_F(ZplateWindow, AMenuSetBuiltInTheEditorSavesExactlyAndLoadsBackEqual) {
    WallPanelSetupWindow* w = open();
    ASSERT_NE(w, nullptr);
    MenuSet expected;
    expected.startValues();
    expected.maxmenu = 3;

    // the device name is full: typing is refused until characters are deleted
    typeInto(w->EditField1, "x");
    EXPECT_EQ(w->EditField1->text(), "*TOLVAR Z-PLATE*");
    for (int i = 0; i < 16; ++i) QTest::keyClick(w->EditField1, Qt::Key_Backspace);
    typeInto(w->EditField1, "Main Hall");

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 3));  // four menus

    // menu 1: mute of device 12 output 3 and device 5 input 1
    typeInto(w->EditField2, "House Mute");
    tick(w->cenable[0]);
    ASSERT_NO_FATAL_FAILURE(choose(w->cdevice[0], 11));
    ASSERT_NO_FATAL_FAILURE(choose(w->cinout[0], 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->cchannel[0], 2));
    tick(w->cenable[2]);
    ASSERT_NO_FATAL_FAILURE(choose(w->cdevice[2], 4));
    mnustrct& m1 = expected.mnu.at(0);
    m1.title.set("House Mute");
    m1.enable.at(0) = m1.enable.at(2) = true;
    m1.device.at(0) = 11;
    m1.inout.at(0) = 1;
    m1.channel.at(0) = 2;
    m1.device.at(2) = 4;

    // menu 2: absolute level from -15 dB to +10 dB on input 6 of device 1
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    typeInto(w->EditField2, "Stage Level");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcAbsoluteLevel));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 100));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 200));
    EXPECT_EQ(w->ComboBox1->currentText(), "-15dB");
    EXPECT_EQ(w->ComboBox2->currentText(), "10dB");
    tick(w->cenable[1]);
    ASSERT_NO_FATAL_FAILURE(choose(w->cchannel[1], 5));
    mnustrct& m2 = expected.mnu.at(1);
    m2.title.set("Stage Level");
    m2.functype = funcAbsoluteLevel;
    m2.datamin = 100;
    m2.datamax = 200;
    m2.enable.at(1) = true;
    m2.channel.at(1) = 5;

    // menu 3: mixer level of input 4 in output 2's mix
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 2));
    typeInto(w->EditField2, "Mix 4 to 2");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcMixerLevel));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 0));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 161));
    tick(w->cenable[0]);
    ASSERT_NO_FATAL_FAILURE(choose(w->cinout[0], 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->cchannel[0], 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->caux[0], 3));
    mnustrct& m3 = expected.mnu.at(2);
    m3.title.set("Mix 4 to 2");
    m3.functype = funcMixerLevel;
    m3.datamin = 0;
    m3.datamax = 161;
    m3.enable.at(0) = true;
    m3.inout.at(0) = 1;
    m3.channel.at(0) = 1;
    m3.aux.at(0) = 3;

    // menu 4: a custom command; Return never reaches it
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 3));
    typeInto(w->EditField2, "Scene");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcCustom));
    typeInto(w->EditField3, "0157");
    QTest::keyClick(w->EditField3, Qt::Key_Return);
    typeInto(w->EditField3, "FF03");
    EXPECT_EQ(w->EditField3->toPlainText(), "0157FF03");
    mnustrct& m4 = expected.mnu.at(3);
    m4.title.set("Scene");
    m4.functype = funcCustom;
    m4.datamax = 0;  // kept as the preset type, passed on the way, left it
    m4.command.set("0157FF03");
    saveShot(w, "wallpanel_setup_custom.png");

    const QString file = path("zplate.zpl");
    shell.prompts.files = {file};
    click(w->PushButton2);
    EXPECT_EQ(shell.prompts.dialogs, QStringList{"Save zplate file"});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_EQ(written, ZplFile::text(expected, "Main Hall"));
    const QList<QByteArray> lines = written.split('\n');
    EXPECT_EQ(lines.at(2),
              "  <Device_Name>Main Hall&#x0;&#x0;&#x0;&#x0;&#x0;&#x0;&#x0;"
              "</Device_Name>\r");
    EXPECT_EQ(lines.at(12), "    <Target>11_1_2_0</Target>\r");
    EXPECT_EQ(lines.at(4 + 25 + 3), "    <Min>100</Min>\r");
    EXPECT_TRUE(lines.at(4 + 75 + 6).startsWith("<Act_Cmd>0157FF03&#x0;"));

    // the close box ends the window and its set; a new window loads the file back
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.windows().existing(Win::Zplate), nullptr);
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->set().maxmenu, 0);
    EXPECT_TRUE(w->set().mnu.at(0).title.get().isEmpty());
    shell.prompts.files = {file};
    click(w->PushButton1);
    EXPECT_TRUE(shell.prompts.messages.isEmpty()) << shell.prompts.messages.join('|').toStdString();
    EXPECT_EQ(w->set().maxmenu, 3);
    EXPECT_EQ(w->set().curmenu, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w->set().mnu.at(i) == expected.mnu.at(i)) << i;
    EXPECT_EQ(w->EditField1->text(), "Main Hall");
    EXPECT_EQ(w->PopupMenu2->currentIndex(), 3);
    EXPECT_EQ(rowsOf(w->PopupMenu1), numberRows(4));
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 0);
    EXPECT_EQ(w->EditField2->text(), "House Mute");
    EXPECT_TRUE(w->cenable[2]->isChecked());
    EXPECT_EQ(w->cdevice[0]->currentText(), "12");

    // choosing menu 3 shows the mixer menu with its Aux column
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 2));
    EXPECT_EQ(w->ComboBox2->currentText(), "0dB");
    EXPECT_TRUE(w->caux[0]->isEnabled());
    EXPECT_EQ(w->caux[0]->currentText(), "4");
    saveShot(w, "wallpanel_setup_loaded.png");
}

// Types are chosen with the keyboard: a step over a type applies that type's rule too.
TEST_F(ZplateWindow, FunctionTypesSetUpTheirListsAndColumns) {
    WallPanelSetupWindow* w = open();
    tick(w->cenable[4]);
    ASSERT_NO_FATAL_FAILURE(choose(w->cdevice[4], 6));

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcRelativeLevel));
    EXPECT_EQ(rowsOf(w->ComboBox3), stepRows());
    EXPECT_EQ(w->ComboBox3->currentText(), "0.25dB");
    EXPECT_TRUE(w->ComboBox3->isEnabled());
    EXPECT_EQ(rowsOf(w->ComboBox1), QStringList{"Off"});  // kept, disabled
    EXPECT_FALSE(w->ComboBox1->isEnabled());
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox3, 5));

    ASSERT_NO_FATAL_FAILURE(
        choose(w->PopupMenu3, funcMute));  // the step list keeps its rows and selection
    EXPECT_EQ(rowsOf(w->ComboBox1), QStringList{"Off"});
    EXPECT_EQ(w->ComboBox2->currentText(), "On");
    EXPECT_EQ(w->ComboBox3->count(), 12);
    EXPECT_EQ(w->ComboBox3->currentIndex(), 5);
    EXPECT_FALSE(w->ComboBox3->isEnabled());

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcRecallPreset));
    EXPECT_EQ(rowsOf(w->ComboBox1), presetRows());
    EXPECT_EQ(w->ComboBox2->currentText(), "Preset #1");
    EXPECT_TRUE(w->ComboBox1->isEnabled());
    EXPECT_FALSE(w->ComboBox3->isEnabled());
    EXPECT_TRUE(w->cenable[0]->isEnabled());
    EXPECT_TRUE(w->cdevice[0]->isEnabled());
    EXPECT_FALSE(w->cinout[0]->isEnabled());
    EXPECT_FALSE(w->cchannel[0]->isEnabled());
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 9));

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcMixerLevel));
    EXPECT_EQ(w->ComboBox2->count(), 162);
    EXPECT_EQ(w->ComboBox2->itemText(161), "0dB");
    for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(w->caux[i]->isEnabled());

    ASSERT_NO_FATAL_FAILURE(
        choose(w->PopupMenu3, funcRecallPreset));  // earlier selections do not come back
    EXPECT_EQ(w->ComboBox1->currentIndex(), 0);

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcAbsoluteLevel));
    EXPECT_EQ(w->ComboBox1->count(), 221);
    EXPECT_EQ(w->ComboBox1->itemText(160), "0dB");
    EXPECT_FALSE(w->caux[0]->isEnabled());

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcCustom));
    EXPECT_TRUE(w->EditField3->isEnabled());
    for (QWidget* off : {static_cast<QWidget*>(w->ComboBox1), static_cast<QWidget*>(w->ComboBox2),
                         static_cast<QWidget*>(w->ComboBox3), static_cast<QWidget*>(w->cenable[4]),
                         static_cast<QWidget*>(w->cdevice[4]), static_cast<QWidget*>(w->caux[4])})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // the targets keep their ticks and selections and are stored with the menu
    EXPECT_TRUE(w->cenable[4]->isChecked());
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 0));
    EXPECT_TRUE(w->set().mnu.at(0).enable.at(4));
    EXPECT_EQ(w->set().mnu.at(0).device.at(4), 6);
    EXPECT_EQ(w->set().mnu.at(0).functype, funcCustom);
}

TEST_F(ZplateWindow, ChoosingTheTypeAlreadyShownKeepsMinAndMax) {
    WallPanelSetupWindow* w = open();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcAbsoluteLevel));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox1, 100));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 200));
    // the list opened and its shown row taken again
    QTest::keyClick(w->PopupMenu3, Qt::Key_F4);
    ASSERT_TRUE(w->PopupMenu3->view()->isVisible());
    QTest::keyClick(w->PopupMenu3->view(), Qt::Key_Return);
    EXPECT_FALSE(w->PopupMenu3->view()->isVisible());
    EXPECT_EQ(w->PopupMenu3->currentIndex(), funcAbsoluteLevel);
    EXPECT_EQ(w->ComboBox1->currentText(), "-15dB");
    EXPECT_EQ(w->ComboBox2->currentText(), "10dB");
    saveShot(w, "wallpanel_setup_same_type.png");
    // another type still runs its rule
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcMixerLevel));
    EXPECT_EQ(w->ComboBox2->count(), 162);
}

TEST_F(ZplateWindow, TheShownMenuIsStoredByEveryRuleThatStoresIt) {
    WallPanelSetupWindow* w = open();
    const MenuSet& set = w->set();

    // menu 1 edited, count changed: it stays on screen, not yet stored
    typeInto(w->EditField2, "First");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 4));
    EXPECT_EQ(w->EditField2->text(), "First");
    EXPECT_TRUE(set.mnu.at(0).title.get().isEmpty());
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));  // now it is
    EXPECT_EQ(set.mnu.at(0).title.get(), "First");

    // from menu 3 to menu 5 and back
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 2));
    typeInto(w->EditField2, "Third");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcRecallPreset));
    ASSERT_NO_FATAL_FAILURE(choose(w->ComboBox2, 29));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 4));
    EXPECT_EQ(set.curmenu, 4);
    EXPECT_EQ(set.mnu.at(2).title.get(), "Third");
    EXPECT_EQ(set.mnu.at(2).datamax, 29);
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_EQ(w->PopupMenu3->currentText(), "Mute");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 2));
    EXPECT_EQ(w->EditField2->text(), "Third");
    EXPECT_EQ(w->ComboBox2->currentText(), "Preset #30");

    // lowering the count keeps the menus above it, edits included
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 9));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 6));
    typeInto(w->EditField2, "Seventh");
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 2));
    EXPECT_EQ(set.maxmenu, 2);
    EXPECT_EQ(set.curmenu, 0);
    EXPECT_EQ(w->EditField2->text(), "First");
    EXPECT_EQ(rowsOf(w->PopupMenu1), numberRows(3));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 9));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 6));
    EXPECT_EQ(w->EditField2->text(), "Seventh");

    // the program button stores the shown menu first
    typeInto(w->EditField2, "!");
    click(w->PushButton3);
    EXPECT_EQ(set.mnu.at(6).title.get(), "Seventh!");
    EXPECT_EQ(set.curmenu, 6);
}

TEST_F(ZplateWindow, KeyFiltersHoldTheTextsToTheirWidths) {
    WallPanelSetupWindow* w = open();
    typeInto(w->EditField2, "ABCDEFGHIJKLMNO");
    typeInto(w->EditField2, "P");
    EXPECT_EQ(w->EditField2->text(), "ABCDEFGHIJKLMNOP");
    for (Qt::Key k : {Qt::Key_Q, Qt::Key_1, Qt::Key_Space, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                      Qt::Key_Return})
        QTest::keyClick(w->EditField2, k);
    EXPECT_EQ(w->EditField2->text(), "ABCDEFGHIJKLMNOP");
    QTest::keyClick(w->EditField2, Qt::Key_Left);
    QTest::keyClick(w->EditField2, Qt::Key_Backspace);
    EXPECT_EQ(w->EditField2->text(), "ABCDEFGHIJKLMNP");
    QTest::keyClick(w->EditField2, Qt::Key_Home);
    QTest::keyClick(w->EditField2, Qt::Key_Delete);
    typeInto(w->EditField2, "z");
    EXPECT_EQ(w->EditField2->text(), "zBCDEFGHIJKLMNP");

    // a pasted title stays whole in the field; typing waits until it is under 16 again;
    // the stored title keeps 16 bytes
    w->EditField2->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    typeInto(w->EditField2, "x");
    EXPECT_EQ(w->EditField2->text().size(), 20);
    for (int i = 0; i < 5; ++i) QTest::keyClick(w->EditField2, Qt::Key_Backspace);
    typeInto(w->EditField2, "x");
    EXPECT_EQ(w->EditField2->text(), "ABCDEFGHIJKLMNOx");

    // the command: 1024 characters, never a line break, a pasted one stripped on storing
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcCustom));
    w->EditField3->setPlainText(QString(1023, QLatin1Char('A')));
    w->EditField3->moveCursor(QTextCursor::End);
    typeInto(w->EditField3, "BC");
    EXPECT_EQ(w->EditField3->toPlainText().size(), 1024);
    EXPECT_TRUE(w->EditField3->toPlainText().endsWith("AB"));
    QTest::keyClick(w->EditField3, Qt::Key_Backspace);
    QTest::keyClick(w->EditField3, Qt::Key_Return);
    EXPECT_EQ(w->EditField3->toPlainText().size(), 1023);
    w->EditField3->setPlainText(QStringLiteral("01\n02\r\n03"));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    EXPECT_EQ(w->set().mnu.at(0).command.get(), "010203");
    EXPECT_EQ(w->set().mnu.at(0).title.get(), "ABCDEFGHIJKLMNOx");
}

TEST_F(ZplateWindow, ClearBoxDisablesTheGroupsAndGivesEachControlItsOwnStateBack) {
    WallPanelSetupWindow* w = open();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, funcCustom));
    tick(w->CheckBox1);
    EXPECT_FALSE(w->PopupMenu2->isEnabled());
    EXPECT_FALSE(w->EditField1->isEnabled());
    EXPECT_FALSE(w->EditField3->isEnabled());
    for (QPushButton* b : {w->PushButton1, w->PushButton2, w->PushButton3, w->PushButton4})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w->panelSource().clear);
    tick(w->CheckBox1);
    EXPECT_TRUE(w->PopupMenu2->isEnabled());
    EXPECT_TRUE(w->EditField3->isEnabled());
    EXPECT_FALSE(w->cenable[0]->isEnabled());
    EXPECT_FALSE(w->ComboBox1->isEnabled());
    EXPECT_FALSE(w->panelSource().clear);
}

TEST_F(ZplateWindow, CloseHidesWithTheEditsAndTheCloseBoxStartsAfresh) {
    WallPanelSetupWindow* w = open();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 4));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 3));
    typeInto(w->EditField2, "Unstored");
    click(w->PushButton4);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(open(), w);
    EXPECT_EQ(w->EditField2->text(), "Unstored");
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 3);
    EXPECT_EQ(w->PopupMenu2->count(), 30);
    EXPECT_EQ(w->cdevice[0]->count(), 16);

    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WallPanelSetupWindow* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->set().maxmenu, 0);
    EXPECT_TRUE(again->EditField2->text().isEmpty());
    EXPECT_EQ(again->PopupMenu1->count(), 1);
}

// "Save setup file" on a full disk keeps the file that was there byte for byte and names it.
TEST_F(ZplateWindow, SavingOnAFullDiskKeepsTheOldFileAndSaysWhich) {
    WallPanelSetupWindow* w = open();
    const QString file = path("zplate.zpl");
    shell.prompts.files = {file};
    click(w->PushButton2);
    const QByteArray old = ZplFile::text(w->set(), w->EditField1->text());
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 9));
    typeInto(w->EditField2, "Changed");
    shell.prompts.files = {file};
    {
        FullDisk full;
        click(w->PushButton2);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    ASSERT_EQ(shell.prompts.messages.size(), 1);
    EXPECT_TRUE(shell.prompts.messages[0].startsWith("zplate.zpl could not be written: "))
        << shell.prompts.messages[0].toStdString();
    EXPECT_EQ(QDir(shell.dir.path()).entryList({"zplate.zpl*"}, QDir::Files | QDir::Hidden),
              QStringList{"zplate.zpl"});
    saveShot(w, "wallpanel_setup_full_disk.png");
}

// Files that cannot be used leave the window and the set exactly as they were.
TEST_F(ZplateWindow, BadSetupFilesChangeNothingAndSayWhy) {
    WallPanelSetupWindow* w = open();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 9));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 5));
    typeInto(w->EditField2, "Shown");
    const MenuSet before = w->set();

    MenuSet two;
    two.startValues();
    two.maxmenu = 1;
    QList<QByteArray> lines = ZplFile::text(two, "N").split('\n');
    lines[3] = "  <Total_Menu>40</Total_Menu>\r";
    const QByteArray tooMany = lines.join('\n');
    const QByteArray cut = ZplFile::text(two, "N").left(900);
    struct Bad {
        QString name;
        QByteArray bytes;
    };
    for (const Bad& bad : {Bad{"many.zpl", tooMany}, Bad{"cut.zpl", cut}, Bad{"none.zpl", {}}}) {
        SCOPED_TRACE(bad.name.toStdString());
        QFile f(path(bad.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad.bytes);
        f.close();
        shell.prompts.messages.clear();
        shell.prompts.files = {path(bad.name)};
        click(w->PushButton1);
        ASSERT_EQ(shell.prompts.messages.size(), 1);
        EXPECT_TRUE(shell.prompts.messages[0].startsWith(bad.name + " cannot be loaded"))
            << shell.prompts.messages[0].toStdString();
        EXPECT_TRUE(shell.prompts.messages[0].endsWith("Nothing was changed."));
        EXPECT_TRUE(w->set() == before);
        EXPECT_EQ(w->EditField1->text(), "*TOLVAR Z-PLATE*");
        EXPECT_EQ(w->EditField2->text(), "Shown");
        EXPECT_EQ(w->PopupMenu1->currentIndex(), 5);
    }
    // a missing file says so as well
    shell.prompts.messages.clear();
    shell.prompts.files = {path("gone.zpl")};
    click(w->PushButton1);
    ASSERT_EQ(shell.prompts.messages.size(), 1);
    EXPECT_TRUE(w->set() == before);

    // a good file of two menus over ten: menus 3-10 stay as they were
    QFile good(path("two.zpl"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(ZplFile::text(two, "N"));
    good.close();
    shell.prompts.files = {path("two.zpl")};
    click(w->PushButton1);
    EXPECT_EQ(w->set().maxmenu, 1);
    for (int i = 2; i <= 32; ++i) EXPECT_TRUE(w->set().mnu.at(i) == before.mnu.at(i)) << i;
}

// A stored position that the list on screen cannot show (a step before the step list has
// rows, a value kept from an earlier type) goes back into the menu unchanged.
TEST_F(ZplateWindow, PositionsAListCannotShowAreKept) {
    WallPanelSetupWindow* w = open();
    MenuSet& set = w->set();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 2));
    set.mnu.at(1).datastep = 9;  // a mute menu: the step list has no rows yet
    mnustrct& m = set.mnu.at(2);
    m.functype = funcRelativeLevel;
    m.datamin = 200;  // from an earlier absolute level type
    m.datastep = 7;
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    EXPECT_EQ(w->ComboBox3->count(), 0);
    ASSERT_NO_FATAL_FAILURE(
        choose(w->PopupMenu1, 2));  // the step list is built; Data Min still holds the mute rows
    EXPECT_EQ(w->ComboBox3->currentText(), "2dB");
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 0));
    EXPECT_EQ(set.mnu.at(1).datastep, 9);
    EXPECT_EQ(set.mnu.at(2).datamin, 200);
    EXPECT_EQ(set.mnu.at(2).datastep, 7);
}

// A target read disabled with "no row" in its fields and then ticked on takes the first row
// of each field: the file saved from it loads again, and no field of an enabled target is -1.
TEST_F(ZplateWindow, ATargetTickedOnAfterNoRowNamesTheFirstRows) {
    WallPanelSetupWindow* w = open();
    MenuSet& set = w->set();
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 1));
    mnustrct& m = set.mnu.at(1);
    m.enable.at(3) = false;
    m.device.at(3) = m.inout.at(3) = m.channel.at(3) = m.aux.at(3) = -1;
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    EXPECT_EQ(w->cdevice[3]->currentIndex(), -1);
    tick(w->cenable[3]);
    for (QComboBox* box : {w->cdevice[3], w->cinout[3], w->cchannel[3], w->caux[3]})
        EXPECT_EQ(box->currentIndex(), 0) << box->objectName().toStdString();
    const QString file = path("ticked.zpl");
    shell.prompts.files = {file};
    click(w->PushButton2);
    const ZplFile::Result r = ZplFile::load(file);
    ASSERT_TRUE(r.contents) << r.error.toStdString();
    const mnustrct& saved = set.mnu.at(1);
    EXPECT_TRUE(saved.enable.at(3));
    EXPECT_EQ(saved.device.at(3), 0);
    EXPECT_EQ(saved.aux.at(3), 0);
    saveShot(w, "wallpanel_setup_target_ticked_on.png");
}
