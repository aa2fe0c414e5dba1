// The program as a user starts it, against two fake processors on loopback TCP: the
// question, the splash while the devices are read, the device list with their states,
// and a click that makes another device current.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "dialogs/splashwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

class ShellWithTwoDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString names[2] = {"HALL A", "STAGE B"};
        for (int k = 0; k < 2; ++k) {
            fakes[k].record = distinctRecord(k + 1, names[k]);
            // A failed listen ends SetUp here, so gtest skips the test body rather than running it
            // against a missing fake.
            ASSERT_TRUE(fakes[k].listenTcp());
        }
        shell = std::make_unique<Shell>();
        shell->standIn(Win::window1);
        // No settings file: these connection settings stand.
        configureOverTcp(shell->main(), fakes);
        // Whether the splash was up while each device was being read.
        for (int k = 0; k < 2; ++k)
            QObject::connect(&fakes[k], &FakeProcessor::frameReceived, [this, k](const Frame& f) {
                // Only frames whose first record code is %SU0 count. The flag is OR-ed, so once it
                // is true for a device it stays true.
                if (!f.records.isEmpty() && f.records.first().code == "%SU0")
                    splashWhileReading[k] =
                        splashWhileReading[k] || shell->windows().isVisible(Win::Window6);
            });
    }

    void TearDown() override { shell.reset(); }

    DeviceListWindow* list() {
        return qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    }
    // With the device list not open, this returns an empty list, so the spinUntil checks below see
    // zero connected rows instead of dereferencing null.
    QStringList rows() {
        QStringList out;
        if (DeviceListWindow* d = list())
            for (int i = 0; i < d->Listbox1->count(); ++i) out << d->Listbox1->item(i)->text();
        return out;
    }

    FakeProcessor fakes[2];
    std::unique_ptr<Shell> shell;
    bool splashWhileReading[2] = {false, false};
};

}  // namespace

TEST_F(ShellWithTwoDevices, YesReadsBothAndAClickMakesTheSecondCurrent) {
    shell->prompts.answers = {true};
    shell->program->start();
    Main& m = shell->main();
    // Reading is done once mode is idle, both rows say "[Connected]" and the splash is hidden. On
    // a timeout, the message lists the rows.
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && rows().filter("[Connected]").size() == 2 &&
               !shell->windows().isVisible(Win::Window6);
    })) << rows().join(" | ").toStdString();

    EXPECT_EQ(shell->prompts.questions, QStringList{"Do you want to connect to the device(s)?"});
    // The names lose their spaces in the list: "HALL A" is shown as "HALLA" and "STAGE B" as
    // "STAGEB".
    EXPECT_EQ(rows(),
              (QStringList{"Device 1: HALLA - [Connected]", "Device 2: STAGEB - [Connected]"}));
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(splashWhileReading[0]);
    EXPECT_TRUE(splashWhileReading[1]);
    auto* splash = qobject_cast<SplashWindow*>(shell->windows().existing(Win::Window6));
    ASSERT_NE(splash, nullptr);
    // The splash is hidden but still exists, and it keeps its waiting text after reading ends.
    EXPECT_EQ(splash->StaticText1->text(), SplashWindow::waitingText());
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(comparable(m.dev[k]), comparable(fakes[k].record)) << k;
        EXPECT_EQ(m.dev[k].connected, 1);
    }
    EXPECT_EQ(m.curdev, 0);

    // the user clicks the second device
    const int connectionsBefore = fakes[1].connections();
    // The click lands at the centre of row 1's rectangle, as a real mouse click would.
    QListWidget* box = list()->Listbox1;
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(box->item(1)).center());
    EXPECT_EQ(m.curdev, 1);
    EXPECT_EQ(box->currentRow(), 1);
    EXPECT_TRUE(m.TCPSocket1.isConnected());
    EXPECT_EQ(m.TCPSocket1.address(), fakes[1].address().toString());
    // Making device 2 current opens a new TCP connection to its fake.
    EXPECT_GT(fakes[1].connections(), connectionsBefore);
    QWidget* overview = shell->windows().existing(Win::window1);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisible());
    // The overview that the click opens is placed at (230, 38).
    EXPECT_EQ(overview->pos(), QPoint(230, 38));
    EXPECT_TRUE(shell->prompts.messages.filter("offline").isEmpty());

    // for a reviewer: the list after a real connect, the second device current
    EXPECT_TRUE(list()->grab().save(artifactsDir() + "/devlist_connected.png"));
}

TEST_F(ShellWithTwoDevices, NoListsBothOffLineAndConnectsNothing) {
    shell->prompts.answers = {false};
    shell->program->start();
    // The predicate is never true, so this just pumps the event loop for the full wait and lets
    // any unwanted connect show up.
    spinUntil([] { return false; }, 100);

    // Devices that were never read show no name, only their "[Off Line]" state.
    EXPECT_EQ(rows(), (QStringList{"Device 1: - [Off Line]", "Device 2: - [Off Line]"}));
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(shell->main().curdev, 0);
    EXPECT_FALSE(shell->windows().isVisible(Win::Window6));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(fakes[k].connections(), 0) << k;
        EXPECT_EQ(shell->main().dev[k].connected, 0);
    }
}

TEST_F(ShellWithTwoDevices, TheProtectedMenuEntriesFollowTheCurrentDevicesPassword) {
    // The first four pwd entries of device 1 are set, giving it a password. Device 2 keeps its
    // record's password, so it reads as logged on.
    for (int i = 0; i < 4; ++i) fakes[0].record.pwd[i] = Main::asctonum("K");
    shell->prompts.answers = {true};
    shell->program->start();
    Main& m = shell->main();
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && rows().filter("[Connected]").size() == 2 &&
               !shell->windows().isVisible(Win::Window6);
    })) << rows().join(" | ").toStdString();

    MenuBar1& bar = shell->program->menuBar();
    // Lists the visible entries of the Setup menu and of the menu bar. It is called again after
    // each change because visibility follows the current device.
    auto offered = [&bar] {
        QStringList setup, menus;
        for (QAction* a : bar.menu("SetupMenu")->actions())
            if (a->isVisible()) setup << a->text();
        for (QAction* a : bar.actions())
            if (a->isVisible()) menus << a->text();
        return std::make_pair(setup, menus);
    };
    EXPECT_EQ(m.curdev, 0);
    // With device 1 current and not logged on, Setup offers only Connection and the bar shows six
    // menus.
    EXPECT_EQ(offered().first, QStringList{"Connection"});
    EXPECT_EQ(offered().second,
              (QStringList{"Start", "Setup", "Tools", "Configure", "Zplate", "Help"}));
    EXPECT_EQ(m.dev[0].loggedon, 0);
    EXPECT_EQ(m.dev[1].loggedon, 1);

    // the second device has no password: with it current, everything is offered
    QListWidget* box = list()->Listbox1;
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(box->item(1)).center());
    ASSERT_EQ(m.curdev, 1);
    EXPECT_EQ(offered().first, (QStringList{"Connection", "Copy", "Link", "Delay"}));
    // With device 2 current, the bar shows eight visible menus.
    EXPECT_EQ(offered().second.size(), 8);
}
