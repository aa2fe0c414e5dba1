// What the user sees when a processor goes away: its row in the device list and the
// overview's status line say so at once, the other processor stays usable, and Tools >
// Synchronize brings the first one back. A device given another address is not connected
// until it has been read there.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/connectionsetupwindow.h"
#include "dialogs/devicelistwindow.h"
#include "overview/overviewwindow.h"
#include "presets/presettransfer.h"
#include "setup/copywindow.h"
#include "twodevices_fixture.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using LinkStateWindows = TwoDevices;

TEST_F(LinkStateWindows, ALostDeviceShowsInTheListAndTheOverviewUntilSynchronize) {
    OverviewWindow* overview = pickFirstDevice(*shell);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->StaticText1->text(), "Connection OK");
    // The longest reason fits the status line.
    EXPECT_LE(QFontMetrics(overview->StaticText1->font())
                  .horizontalAdvance(offLineText(LinkFault::portRefused)),
              overview->StaticText1->width());

    auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    ASSERT_NE(list, nullptr);
    // The row that is selected: its index, or -1 for none (or more than one).
    auto selected = [&] {
        const QList<QListWidgetItem*> items = list->Listbox1->selectedItems();
        return items.size() == 1 ? list->Listbox1->row(items[0]) : -1;
    };
    EXPECT_EQ(selected(), 0);

    fakes[0].stop();
    auto rows = [&] { return shell->main().deviceListRows(); };
    ASSERT_TRUE(spinUntil([&] { return rows().value(0) == "Device 1:  - [Not Connected]"; }));
    EXPECT_EQ(rows().value(1), "Device 2: DELAY - [Connected]");
    EXPECT_EQ(overview->StaticText1->text(), "Off Line: connection lost");
    // Its row was taken out and put back with the new text: the current device's row is
    // still the one selected.
    EXPECT_EQ(main().curdev, 0);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(list->Listbox1->currentRow(), 0);
    overview->grab().save(artifactsDir() + "/link_lost_overview.png");
    shell->windows().existing(Win::devlist)->grab().save(artifactsDir() +
                                                          "/link_lost_devlist.png");

    // The user picks the other processor: it answers as before.
    clickDeviceRow(*shell, 1);
    overview = qobject_cast<OverviewWindow*>(shell->windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(main().curdev, 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(overview->StaticText1->text(), "Connection OK");

    // The first one is back: Synchronize reads both.
    ASSERT_TRUE(fakes[0].resume());
    shell->program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return main().mode == modeidle && !shell->windows().isVisible(Win::Window6) &&
               main().dev[0].connected == 1 && main().dev[1].connected == 1;
    }));
    EXPECT_EQ(rows(), (QStringList{"Device 1: FOH - [Connected]", "Device 2: DELAY - [Connected]"}));
    shell->windows().existing(Win::devlist)->grab().save(artifactsDir() +
                                                          "/link_back_devlist.png");
}

// Device 2 given the address of a processor that was never read (a password and every lock
// set): the list and its overview say so, and nothing the user does reaches that processor
// (a linked mute from device 1, a copy, mute clicks once device 2 is picked) until
// Synchronize has read it. Device 1 goes on working.
TEST_F(LinkStateWindows, ADeviceGivenAnotherAddressGetsNothingUntilSynchronizeReadsIt) {
    FakeProcessor moved;
    moved.record = distinctRecord(7, "LOCKED");
    moved.record.numin = 8;
    moved.record.numout = 8;
    moved.record.pwd.fill(5);
    moved.record.lock.fill(1);
    ASSERT_TRUE(moved.listenTcp());
    link(0, {&lnkstrct::modmute});
    OverviewWindow* overview = pickFirstDevice(*shell);
    ASSERT_NE(overview, nullptr);

    shell->program->menuBar().entry("SetupPortConnection")->trigger();
    auto* setup = qobject_cast<ConnectionSetupWindow*>(shell->windows().existing(Win::Window7));
    ASSERT_NE(setup, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu2, 1));
    QLineEdit* fields[4] = {setup->EditField1, setup->EditField2, setup->EditField3,
                            setup->EditField4};
    for (int k = 0; k < 4; ++k) retype(fields[k], QString::number(moved.octet(k)));
    QTest::mouseClick(setup->PushButton1, Qt::LeftButton);
    ASSERT_EQ(shell->windows().existing(Win::Window7), nullptr);

    auto rows = [&] { return shell->main().deviceListRows(); };
    EXPECT_EQ(rows(), (QStringList{"Device 1: FOH - [Connected]", "Device 2:  - [Not Connected]"}));
    EXPECT_EQ(main().dev[1].connected, 0);
    EXPECT_EQ(main().dev[0].connected, 1);

    // A linked mute from device 1 reaches device 1 alone.
    const bool mute0 = fakes[0].record.mute[0];
    QTest::mouseClick(overview->mutin[0], Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return fakes[0].record.mute[0] != mute0; }));

    // The copy dialog: input 1 of device 1 onto input 1 of device 2.
    shell->program->menuBar().entry("SetupCopy")->trigger();
    auto* copy = qobject_cast<CopyWindow*>(shell->windows().existing(Win::copywin));
    ASSERT_NE(copy, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(copy->ComboBox3, 1));
    qv::test::tick(copy->CheckBox2);
    QTest::mouseClick(copy->PushButton1, Qt::LeftButton);
    settle();
    copy->close();

    // Device 2 picked in the list: its overview says why it is not connected, and its mute
    // blocks send nothing.
    clickDeviceRow(*shell, 1);
    overview = qobject_cast<OverviewWindow*>(shell->windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(main().curdev, 1);
    EXPECT_EQ(overview->StaticText1->text(), "Off Line: address changed");
    QTest::mouseClick(overview->mutin[0], Qt::LeftButton);
    QTest::mouseClick(overview->mutin[1], Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        main().Timer1_Action();
        settle();
    }
    settle(100);
    EXPECT_TRUE(moved.frames.isEmpty()) << moved.frames.size();
    EXPECT_EQ(moved.connections(), 0);
    overview->grab().save(artifactsDir() + "/address_changed_overview.png");
    shell->windows().existing(Win::devlist)->grab().save(artifactsDir() +
                                                          "/address_changed_devlist.png");

    // Synchronize reads the processor at the new address.
    shell->program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return main().mode == modeidle && !shell->windows().isVisible(Win::Window6) &&
               main().dev[0].connected == 1 && main().dev[1].connected == 1;
    }));
    EXPECT_GE(moved.readRequests(), 1);
    EXPECT_EQ(comparable(main().dev[1]), comparable(moved.record));
    EXPECT_EQ(rows(),
              (QStringList{"Device 1: FOH - [Connected]", "Device 2: LOCKED - [Connected]"}));
}

// A preset download runs on device 1 while the user gives device 1 another address in the
// connection set-up and picks device 2's row: the change is refused as OK is (the fields
// show the stored address again, the dialog says why) and the download runs on to
// "Downsync OK". Once it has ended, the same change is stored, and device 1, moved while
// idle, says its address changed, never that its connection was lost.
TEST_F(LinkStateWindows, AnAddressChangedDuringADownloadIsRefusedAndTheDownloadFinishes) {
    Main& m = main();
    OverviewWindow* overview = pickFirstDevice(*shell);
    ASSERT_NE(overview, nullptr);
    device other = fakes[0].record;
    copyPresetData(distinctRecord(91, QString()), other);
    ASSERT_NE(other.gain[2], fakes[0].record.gain[2]);
    QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(
        sendPresetFile(*shell, overview, writePresetFile(folder.path(), other)));
    ASSERT_TRUE(m.presets().running());  // it goes on at the pump's ticks
    tick();

    shell->program->menuBar().entry("SetupPortConnection")->trigger();
    auto* setup = qobject_cast<ConnectionSetupWindow*>(shell->windows().existing(Win::Window7));
    ASSERT_NE(setup, nullptr);
    const QString stored = QString::number(m.ip4[0]);
    const QString moved = QString::number((m.ip4[0] + 100) % 256);
    ASSERT_EQ(setup->EditField4->text(), stored);
    shell->prompts.messages.clear();
    retype(setup->EditField4, moved);
    setup->PopupMenu2->setFocus();
    QTest::keyClick(setup->PopupMenu2, Qt::Key_Down);  // device 2's row
    EXPECT_EQ(setup->PopupMenu2->currentIndex(), 0);
    EXPECT_EQ(setup->EditField4->text(), stored);
    EXPECT_TRUE(shell->prompts.messages.isEmpty()) << "a box";
    EXPECT_EQ(shownReason(setup), "Downsync in progress: please wait");
    EXPECT_EQ(QString::number(m.ip4[0]), stored);
    EXPECT_EQ(m.dev[0].connected, 1);
    setup->grab().save(artifactsDir() + "/address_refused_during_download.png");

    m.Timer1.start(5);
    ASSERT_TRUE(spinUntil([&] { return !m.presets().running(); }));
    m.Timer1.stop();
    EXPECT_EQ(overview->StaticText1->text(), "Downsync OK");
    EXPECT_EQ(fakes[0].record.gain[2], other.gain[2]);
    EXPECT_EQ(m.dev[0].connected, 1);

    // Now device 1 is idle: the change is stored, and the device waits for a read there.
    retype(setup->EditField4, moved);
    ASSERT_NO_FATAL_FAILURE(choose(setup->PopupMenu2, 1));
    EXPECT_EQ(QString::number(m.ip4[0]), moved);
    EXPECT_EQ(m.dev[0].connected, 0);
    for (int i = 0; i < 3; ++i) {
        m.Timer1_Action();
        settle();
    }
    EXPECT_EQ(overview->StaticText1->text(), "Off Line: address changed");
    EXPECT_EQ(shell->main().deviceListRows().value(0), "Device 1:  - [Not Connected]");
    overview->grab().save(artifactsDir() + "/address_changed_idle_overview.png");
}

}  // namespace
