#include "overview/meterswindow.h"

#include <gtest/gtest.h>

#include "model/main.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::Shell;

namespace {

MetersWindow* shownMeters(Shell& s) {
    s.windows().show(Win::meters);
    return qobject_cast<MetersWindow*>(s.windows().existing(Win::meters));
}

}  // namespace

TEST(Meters, RowsNamesAndCoversForTheDevicesChannels) {
    Shell s;
    Main& m = s.main();
    m.param_init();
    device& d = m.cur();
    d.numin = 4;
    d.numout = 2;
    for (int k = 0; k <= 5; ++k) d.name[0].name[k] = Main::asctonum(QString("KICK  ").mid(k, 1));

    MetersWindow* w = shownMeters(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Meter - Dev 1");
    EXPECT_EQ(w->size(), QSize(906, 313));
    EXPECT_EQ(w->lbl[0]->text(), "In1: KICK  ");
    EXPECT_EQ(w->lbl[9]->text(), "Out2:       ");
    EXPECT_EQ(w->lbl[8]->geometry(), QRect(11, 188, 86, 15));
    EXPECT_EQ(w->meter[7]->geometry().topLeft(), QPoint(103, 153));
    EXPECT_EQ(w->meter2[8]->geometry().topLeft(), QPoint(571, 192));

    // covers over In 5-8 and Out 3-8, one pixel below the top of the row's name button
    const int coveredTops[] = {106, 121, 136, 151, 219, 234, 249, 264, 279, 294};
    int k = 0;
    for (int i = 0; i < 16; ++i) {
        const bool covered = (i >= 4 && i < 8) || i >= 10;
        EXPECT_EQ(w->Rectangle1[i]->isVisible(), covered) << i;
        if (covered) {
            EXPECT_EQ(w->Rectangle1[i]->geometry(), QRect(11, coveredTops[k++], 891, 14)) << i;
        }
    }
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/meters_4in_2out.png"));

    // a device with every channel, activated again: no cover left
    d.numin = 8;
    d.numout = 8;
    m.views().refresh(Win::meters);
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(w->Rectangle1[i]->isVisible()) << i;
}

TEST(Meters, BarsFollowTheReadingsWithinTheirPictures) {
    Shell s;
    Main& m = s.main();
    m.param_init();
    MetersWindow* w = shownMeters(s);
    device& d = m.cur();
    const Int32 levels[] = {0, 76, 245, 246, 255, 300, -5, 100};
    qv::test::metersAnswer(m);  // the device answers its meters
    for (int c = 0; c < 16; ++c) {
        d.meter[c] = levels[c % 8];
        d.metercomp[c] = c * 20;
    }
    m.views().refreshMeters(Win::meters);
    const int widths[] = {0, 0, 423, 427, 449, 450, 0, 60};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w->meter[c]->width(), widths[c % 8]);
        EXPECT_EQ(w->meter2[c]->width(), std::min(331, static_cast<int>(c * 20 * 1.3 + 0.5)));
    }
    EXPECT_EQ(w->meter2[5]->width(), 130);  // a compression reading of 100
}
