// What the user sees when a processor goes away: its row in the device list and the
// overview's status line say so at once, the other processor stays usable, and Tools >
// Synchronize brings the first one back.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "overview/overviewwindow.h"
#include "twodevices_fixture.h"

using namespace qv;
using namespace qv::test;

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
    auto rows = [&] { return shell->windows().devlistRows(); };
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

}  // namespace
