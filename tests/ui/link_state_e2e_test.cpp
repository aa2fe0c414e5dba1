// What the user sees when a processor goes away: its row in the device list and the
// overview's status line say so at once, the other processor stays usable, and Tools >
// Synchronize brings the first one back.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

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

    fakes[0].stop();
    auto rows = [&] { return shell->windows().devlistRows(); };
    ASSERT_TRUE(spinUntil([&] { return rows().value(0) == "Device 1:  - [Not Connected]"; }));
    EXPECT_EQ(rows().value(1), "Device 2: DELAY - [Connected]");
    EXPECT_EQ(overview->StaticText1->text(), "Off Line: connection lost");
    overview->grab().save(artifactsDir() + "/link_lost_overview.png");
    shell->windows().existing(Win::devlist)->grab().save(artifactsDir() +
                                                          "/link_lost_devlist.png");

    // The user picks the other processor: it answers as before.
    clickDeviceRow(*shell, 1);
    overview = qobject_cast<OverviewWindow*>(shell->windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(main().curdev, 1);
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
