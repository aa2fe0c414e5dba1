// The programming window, opened from "Zplate Setup" and driven by clicks and typing against
// a fake wall panel and a fake boot loader: the menu set built in the editor reaches the
// panel, a firmware file reaches the loader, and a silent panel leaves the program answering.
#include "wallpanel/wallpanelprogramwindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "support/fake_wallpanel.h"
#include "ui_input.h"
#include "wallpanel/panelfirmware.h"
#include "wallpanel/wallpanelsetupwindow.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList rowsOf(const QComboBox* box) {
    QStringList rows;
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    return rows;
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

void saveShot(QWidget* w, const QString& name) {
    const QString path = QDir(artifactsDir()).filePath(name);
    ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

class ZplateProgramming : public ::testing::Test {
  protected:
    void SetUp() override { shell.main().setSerialPorts(&ports); }

    WallPanelSetupWindow* openSetup() {
        shell.program->menuBar().entry("ZplateHelp")->trigger();
        return qobject_cast<WallPanelSetupWindow*>(shell.windows().existing(Win::Zplate));
    }
    // "Program Zplate device" in the set-up window; the ticks run faster than in use.
    WallPanelProgramWindow* openProgram(WallPanelSetupWindow* setup) {
        click(setup->PushButton3);
        auto* w = qobject_cast<WallPanelProgramWindow*>(shell.windows().existing(Win::zpltprog));
        if (w) w->programmer().Timer1.setInterval(5);
        return w;
    }
    void typeAddress(WallPanelProgramWindow* w, const FakeWallPanel& panel) {
        QLineEdit* fields[4] = {w->EditField1, w->EditField2, w->EditField3, w->EditField4};
        for (int k = 0; k < 4; ++k) retype(fields[k], QString::number(panel.octet(k)));
    }

    Shell shell;
    FixedSerialPorts ports{{}};
};

}  // namespace

TEST_F(ZplateProgramming, TheProgramButtonStoresTheShownMenuAndOpensTheWindow) {
    FakeBootLoader loader;
    const QString free = loader.open();
    ports.setPorts({free, QStringLiteral("/dev/no-such-port-here")});
    WallPanelSetupWindow* setup = openSetup();
    choose(setup->PopupMenu2, 4);
    choose(setup->PopupMenu1, 3);
    retype(setup->EditField2, "Edited");

    WallPanelProgramWindow* w = openProgram(setup);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(setup->set().mnu.at(3).title.get(), "Edited");
    EXPECT_EQ(setup->PopupMenu1->currentIndex(), 3);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Program Zplate");
    EXPECT_EQ(w->size(), QSize(441, 351));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->EditField5->text(), "32");
    EXPECT_FALSE(w->StaticText1->isVisible());
    EXPECT_FALSE(w->ComboBox1->isVisible());
    EXPECT_EQ(w->ProgressBar1->maximum(), 128);
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_EQ(rowsOf(w->PopupMenu1),
              (QStringList{"0 " + free, "1 not available: /dev/no-such-port-here"}));
    EXPECT_TRUE(w->PushButton4->isDefault());
    EXPECT_EQ(w->programmer().Timer1.isActive(), true);
    saveShot(w, "wallpanel_program_open.png");

    // listing again lists each port once
    w->setupports();
    EXPECT_EQ(w->PopupMenu1->count(), 2);
}

// A set built in the editor goes to the panel byte for byte; "OK" hides the window while the
// transfer goes on, and the window closes itself after the last acknowledgement.
TEST_F(ZplateProgramming, TheEditorsMenuSetReachesThePanel) {
    FakeWallPanel panel;
    ASSERT_TRUE(panel.listen());
    WallPanelSetupWindow* setup = openSetup();
    retype(setup->EditField1, "Hall B");
    choose(setup->PopupMenu2, 2);
    retype(setup->EditField2, "All mute");
    tick(setup->cenable[0]);
    tick(setup->cenable[9]);
    choose(setup->cdevice[9], 3);
    choose(setup->PopupMenu1, 1);
    retype(setup->EditField2, "Level");
    choose(setup->PopupMenu3, funcAbsoluteLevel);
    choose(setup->ComboBox2, 160);
    tick(setup->cenable[1]);

    WallPanelProgramWindow* w = openProgram(setup);
    ASSERT_NE(w, nullptr);
    const PanelSource expected = setup->panelSource();
    EXPECT_EQ(expected.set.mnu.at(1).datamax, 160);
    typeAddress(w, panel);
    click(w->PushButton1);
    EXPECT_EQ(w->StaticText7->text(), "Connected");
    ASSERT_TRUE(spinUntil([&] { return panel.blocks().size() >= 3; }));
    saveShot(w, "wallpanel_program_running.png");
    click(w->PushButton4);
    EXPECT_FALSE(w->isVisible());

    const QPointer<WallPanelProgramWindow> watched(w);
    ASSERT_TRUE(spinUntil([&] { return watched.isNull(); }, 20000));
    EXPECT_EQ(panel.received.size(), 32813);
    EXPECT_EQ(panel.received.mid(13), PanelImage::image(expected));
    EXPECT_EQ(panel.acks, 33);
    EXPECT_TRUE(shell.prompts.messages.isEmpty());
    EXPECT_EQ(shell.windows().existing(Win::zpltprog), nullptr);

    // the next use shows the design's defaults again
    WallPanelProgramWindow* again = openProgram(setup);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->EditField1->text(), "192");
    EXPECT_TRUE(again->StaticText7->text().isEmpty());
}

TEST_F(ZplateProgramming, ASilentPanelEndsWithAMessageAndTheWindowStillAnswers) {
    FakeWallPanel panel;
    panel.ackLimit = 1;
    ASSERT_TRUE(panel.listen());
    WallPanelProgramWindow* w = openProgram(openSetup());
    ASSERT_NE(w, nullptr);
    w->programmer().ackLimitTicks = 20;
    typeAddress(w, panel);
    click(w->PushButton1);
    ASSERT_TRUE(spinUntil([&] { return !shell.prompts.messages.isEmpty(); }, 10000));
    EXPECT_EQ(shell.prompts.messages, QStringList{PanelProgrammer::timeoutText(1)});
    EXPECT_EQ(w->StaticText7->text(), "No answer from Zplate");
    EXPECT_EQ(w->ProgressBar1->value(), 3);
    saveShot(w, "wallpanel_program_silent.png");

    // a bad address is refused without a connection; "OK" still hides the window
    retype(w->EditField2, "300");
    click(w->PushButton1);
    EXPECT_TRUE(shell.prompts.messages.last().startsWith("The Zplate IP address is not valid"));
    EXPECT_EQ(panel.connections, 1);
    click(w->PushButton4);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ZplateProgramming, AFirmwareFileReachesTheBootLoader) {
    QByteArray img(PanelFirmware::kImageSize, char(0xFF));
    for (int a = 0; a < 70000; ++a) img[a] = static_cast<char>(a % 241);
    FakeBootLoader loader;
    ports.setPorts({loader.open()});
    WallPanelProgramWindow* w = openProgram(openSetup());
    ASSERT_NE(w, nullptr);
    w->programmer().firmwareDir = shell.dir.path();
    QFile f(QDir(shell.dir.path()).filePath("zplatev2.hex"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(intelHex(img));
    f.close();

    choose(w->PopupMenu1, 0);
    shell.prompts.answers = {true};
    click(w->PushButton2);
    EXPECT_EQ(shell.prompts.messages, QStringList{"Please power cycle the Zplate ..."});
    ASSERT_TRUE(spinUntil([&] { return w->windowTitle() == "12 - 0"; }));
    loader.powerOn();
    ASSERT_TRUE(spinUntil([&] { return w->programmer().mode == 0; }, 30000));
    img[0] = char(0x12);
    img[1] = char(0x7C);
    img[2] = char(0x00);
    bool sumsOk = false;
    EXPECT_EQ(loader.image(&sumsOk), img);
    EXPECT_TRUE(sumsOk);
    EXPECT_EQ(w->ProgressBar1->value(), 128);
    ASSERT_TRUE(spinUntil([&] { return shell.prompts.messages.size() == 2; }));  // after the tick
    EXPECT_EQ(shell.prompts.messages.last(),
              "Upgrading finished\nPlease power cycle the Zplate ...");
    saveShot(w, "wallpanel_program_firmware.png");
}

// While the panel is programmed, a second "Program Zplate" and a firmware upgrade are refused
// by the program's one gate, and the window says why at its foot; its close box ends the
// transfer and frees the gate.
TEST_F(ZplateProgramming, ASecondStartWhileProgrammingIsRefusedAndSaysWhy) {
    FakeWallPanel panel;
    panel.ackLimit = 4;  // the panel stops answering part way: the transfer stays under way
    ASSERT_TRUE(panel.listen());
    WallPanelProgramWindow* w = openProgram(openSetup());
    ASSERT_NE(w, nullptr);
    typeAddress(w, panel);
    click(w->PushButton1);
    ASSERT_TRUE(spinUntil([&] { return panel.blocks().size() >= 3; }));

    const QString status = w->StaticText7->text();
    click(w->PushButton1);
    EXPECT_EQ(shownReason(w), "Programming the Zplate: please wait");
    shell.prompts.answers = {true};
    click(w->PushButton2);
    EXPECT_EQ(shownReason(w), "Programming the Zplate: please wait");
    EXPECT_EQ(w->StaticText7->text(), status) << "a text of its own";
    EXPECT_TRUE(shell.prompts.questions.isEmpty());
    EXPECT_TRUE(shell.prompts.messages.isEmpty());
    saveShot(w, "wallpanel_program_refused.png");
    spinUntil([] { return false; }, 30);
    EXPECT_EQ(panel.connections, 1);
    EXPECT_TRUE(w->programmer().programming());
    EXPECT_TRUE(shell.main().sequenceRunning());

    w->close();
    EXPECT_FALSE(shell.main().sequenceRunning());
}
