// The programming window, opened from "Zplate Setup" and driven by clicks and typing against
// a fake wall panel and a fake boot loader: the menu set built in the editor reaches the
// panel, a firmware file reaches the loader, and a silent panel leaves the program answering.
#include "wallpanel/wallpanelprogramwindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include "model/clock.h"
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
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu2, 4));
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu1, 3));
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
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu2, 2));
    retype(setup->EditField2, "All mute");
    tick(setup->cenable[0]);
    tick(setup->cenable[9]);
    ASSERT_NO_FATAL_FAILURE(choose(setup->cdevice[9], 3));
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu1, 1));
    retype(setup->EditField2, "Level");
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu3, funcAbsoluteLevel));
    ASSERT_NO_FATAL_FAILURE(choose(setup->ComboBox2, 160));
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
    // Its one acknowledgement was the start command's: the first block went unanswered.
    EXPECT_EQ(shell.prompts.messages,
              QStringList{"The Zplate did not answer: programming stopped (0 of 32 blocks sent; "
                          "block 1 may have been sent only in part). Check the panel and its "
                          "address and program it again."});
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

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 0));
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

    shell.prompts.answers = {true};  // "... Close anyway?"
    w->close();
    EXPECT_FALSE(shell.main().sequenceRunning());
}

// Closing the window while the panel is programmed or upgraded asks first, as quitting does,
// naming what stopping leaves behind: No keeps the window and the transfer, which goes on to
// its end; Yes stops it and says what the panel now holds. Escape is the window's "OK": it
// hides the window while programming goes on, and asks first during a firmware upgrade,
// which the closed port would end. A second close while the question is open changes nothing.
TEST_F(ZplateProgramming, ClosingTheWindowWhileATransferRunsAsksFirst) {
    enum Kind { programming, firmware };
    enum How { closeBox, escape };
    struct Case {
        const char* what;
        Kind kind;
        How how;
        bool yes;
    };
    const Case cases[] = {
        {"programming, close box, No", programming, closeBox, false},
        {"programming, close box, Yes", programming, closeBox, true},
        {"programming, Escape", programming, escape, false},
        {"firmware, close box, No", firmware, closeBox, false},
        {"firmware, close box, Yes", firmware, closeBox, true},
        {"firmware, Escape, No", firmware, escape, false},
        {"firmware, Escape, Yes", firmware, escape, true},
    };
    QFile hex(QDir(shell.dir.path()).filePath("zplatev2.hex"));
    ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
    hex.write(intelHex(QByteArray(8192, char(0x2C))));
    hex.close();
    WallPanelSetupWindow* setup = openSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWallPanel panel;
        FakeBootLoader loader;
        // The panel answers 4 blocks in the Yes cases, all of them otherwise; the loader asks
        // for 3 blocks in the Yes cases, all otherwise. Nothing runs out of time meanwhile.
        if (c.yes) panel.ackLimit = 4;
        if (c.yes) loader.requestLimit = 3;
        ASSERT_TRUE(panel.listen());
        ports.setPorts({loader.open()});
        const QPointer<WallPanelProgramWindow> w = openProgram(setup);
        ASSERT_FALSE(w.isNull());
        w->programmer().ackLimitTicks = w->programmer().loaderLimitTicks = 60 * 600;
        w->programmer().firmwareDir = shell.dir.path();
        shell.prompts.messages.clear();
        shell.prompts.questions.clear();
        if (c.kind == programming) {
            typeAddress(w, panel);
            click(w->PushButton1);
            ASSERT_TRUE(spinUntil([&] { return panel.blocks().size() >= (c.yes ? 4 : 2); }));
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 0));
            shell.prompts.answers = {true};
            click(w->PushButton2);
            loader.powerOn();
            ASSERT_TRUE(spinUntil([&] { return loader.blockCount() >= (c.yes ? 3 : 2); }));
            shell.prompts.messages.clear();   // "Please power cycle the Zplate ..."
            shell.prompts.questions.clear();  // "Upgrading Firmware will erase ..."
        }
        const PanelProgrammer& p = w->programmer();
        // The blocks the panel or its loader confirmed when the question is asked.
        const int sent = c.kind == programming ? p.programmedBlocks().confirmed
                                               : p.firmwareBlocks().confirmed;

        if (c.kind == programming && c.how == escape) {
            // "OK": hidden, and the transfer goes on to its end.
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_TRUE(shell.prompts.questions.isEmpty());
            EXPECT_FALSE(w->isVisible());
            ASSERT_TRUE(spinUntil([&] { return w.isNull(); }, 20000));
            EXPECT_EQ(panel.received.size(), 32813);
            EXPECT_TRUE(shell.prompts.messages.isEmpty());
            continue;
        }
        int closesInside = 0;
        shell.prompts.onQuestion = [&](const QString&) {
            if (!c.yes && c.how == closeBox)
                saveShot(w, c.kind == programming ? "wallpanel_close_asked_programming.png"
                                                  : "wallpanel_close_asked_firmware.png");
            const WaitScope dialog;
            ++closesInside;
            w->close();  // the question open decides
            QTest::keyClick(w, Qt::Key_Escape);
        };
        shell.prompts.answers = {c.yes};
        if (c.how == closeBox)
            w->close();
        else
            QTest::keyClick(w, Qt::Key_Escape);
        shell.prompts.onQuestion = nullptr;
        ASSERT_EQ(shell.prompts.questions.size(), 1);
        EXPECT_EQ(closesInside, 1);
        EXPECT_EQ(shell.prompts.questions[0],
                  c.kind == programming
                      ? QStringLiteral("The Zplate is being programmed (%1 of 32 blocks sent). "
                                       "Closing this window now leaves the Zplate with an "
                                       "incomplete menu set. Close anyway?")
                            .arg(sent)
                      : QStringLiteral("A Zplate firmware upgrade is running (%1 of 128 blocks). "
                                       "Closing this window now leaves the Zplate without "
                                       "working firmware. Close anyway?")
                            .arg(sent));
        if (!c.yes) {
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->isVisible());
            if (c.kind == programming) {
                ASSERT_TRUE(spinUntil([&] { return w.isNull(); }, 20000));  // its own end
                EXPECT_EQ(panel.received.size(), 32813);
                EXPECT_TRUE(shell.prompts.messages.isEmpty());
            } else {
                ASSERT_TRUE(spinUntil([&] { return w->programmer().mode == 0; }, 30000));
                EXPECT_EQ(loader.blockCount(), 128);
                ASSERT_TRUE(spinUntil([&] { return !shell.prompts.messages.isEmpty(); }));
                EXPECT_TRUE(shell.prompts.messages.last().startsWith("Upgrading finished"));
                w->close();  // nothing runs: no question
                EXPECT_EQ(shell.prompts.questions.size(), 1);
            }
        } else {
            ASSERT_TRUE(spinUntil([&] { return !shell.prompts.messages.isEmpty(); }));
            spinUntil([] { return false; }, 50);
            EXPECT_EQ(
                shell.prompts.messages,
                QStringList{
                    c.kind == programming
                        // (the panel answered the start command and 3 blocks; the 4th went
                        // unanswered)
                        ? QStringLiteral("Programming was stopped (3 of 32 blocks sent; block 4 "
                                         "may have been sent only in part): the Zplate holds an "
                                         "incomplete menu set. Program it again before use.")
                        // (the last block sent went unconfirmed: the loader asked for no
                        // other)
                        : QStringLiteral("The Zplate firmware upgrade was stopped (%1 of 128 "
                                         "blocks sent; block %2 may have been sent only in "
                                         "part): the Zplate may be left without working "
                                         "firmware. Power cycle it and run the upgrade again.")
                              .arg(sent)
                              .arg(sent + 1)});
            if (!w.isNull()) {
                EXPECT_FALSE(w->isVisible());
                EXPECT_FALSE(w->programmer().programming() || w->programmer().upgrading());
            }
            // The block on its way was not cut short: it reached the panel, unconfirmed.
            EXPECT_EQ(c.kind == programming ? panel.blocks().size() : loader.blockCount(),
                      sent + 1);
        }
        EXPECT_FALSE(shell.main().sequenceRunning());
        if (!w.isNull()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        spinUntil([] { return false; }, 20);
    }
}
