// The overview and the meters window against a fake processor on loopback TCP: what the
// user sees of the device, live levels, and mutes that reach the processor.
#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "overview/meterswindow.h"
#include "overview/overviewwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "units/overviewtext.h"

using namespace qv;
using namespace qv::test;

namespace {


class OverviewWithDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // A busy device: every field set, a few of them to values the test reads back.
        device& d = fake.record;
        d = distinctRecord(3, "MAIN HALL");
        d.numin = 8;
        d.numout = 6;
        d.lock.fill(0);
        const char* names[] = {"VOX 1", "VOX 2",  "GTR",    "KEYS", "KICK", "SNARE", "OH L",
                               "OH R",  "MAIN L", "MAIN R", "SUB",  "FILL", "MON 1", "MON 2"};
        for (int ch = 0; ch < 14; ++ch) setChannelName(d, ch, names[ch]);
        d.gain[0] = 160;
        d.gain[8] = 150;
        d.delay[0] = 9600;
        d.delay[8] = 62400;
        d.mute[2] = false;
        d.mute[12] = false;
        // input 1: 2 graphic equaliser bands, 1 parametric band, a high-pass filter
        d.geqbp[0] = 0;
        for (int b = 0; b <= 30; ++b) d.geq[0].lvl[b] = b == 4 || b == 9 ? 110 : 120;
        for (int b = 0; b <= 7; ++b) {
            d.peq[0].lvl[b] = b == 2 ? 130 : 120;
            d.peq[0].bp[b] = 0;
            d.peq[8].lvl[b] = 120;
        }
        d.xover[0].typ[0] = 1;
        d.xover[0].typ[1] = 0;
        d.xover[8].typ[0] = 2;
        d.xover[8].typ[1] = 2;
        ASSERT_TRUE(fake.listenTcp());

        shell = std::make_unique<Shell>();
        configureOverTcp(shell->main(), fake);
        shell->main().dlyunit = "ms";
        ASSERT_TRUE(startConnected(*shell));

        // the user picks the device in the list
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        ASSERT_TRUE(overview->isVisible());
    }

    void TearDown() override { shell.reset(); }

    // Waits until the program has taken the fake's latest meter reply.
    bool metersTaken(int polls) {
        return spinUntil([&] {
            // the record holds the poll's levels, and the windows have been drawn from it
            if (fake.meterPolls() < polls || shell->main().receivePending() ||
                shell->main().drawsPending())
                return false;
            for (int k = 0; k < 16; ++k)
                if (shell->main().dev[0].meter[k] != fake.record.meter[k] ||
                    shell->main().dev[0].metercomp[k] != fake.record.metercomp[k])
                    return false;
            return true;
        });
    }

    FakeProcessor fake;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
};

}  // namespace

TEST_F(OverviewWithDevice, ShowsTheDevicesChannelsValuesAndFilters) {
    OverviewWindow* w = overview;
    Main& m = shell->main();
    EXPECT_EQ(w->pos(), QPoint(230, 38));
    EXPECT_TRUE(w->windowTitle().startsWith("Device MAINHALL Preset "))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(w->windowTitle().endsWith(" [TV]"));
    ASSERT_EQ(w->Inchan.size(), 8);
    ASSERT_EQ(w->Outchan.size(), 6);
    EXPECT_EQ(w->Inchan[0]->text(), " In1: VOX 1 ");
    EXPECT_EQ(w->Inchan[5]->text(), " In6: SNARE ");
    EXPECT_EQ(w->Outchan[0]->text(), " Out1: MAIN L");
    EXPECT_EQ(w->Outchan[5]->text(), " Out6: MON 2 ");
    EXPECT_EQ(w->gainin[0]->text(), "0dB");
    EXPECT_EQ(w->gainout[0]->text(), "-2.5dB");
    EXPECT_EQ(w->filterin[0]->text(), "2 GEQ\n1 PEQ HP");
    EXPECT_EQ(w->filterout[0]->text(), " BP");
    EXPECT_EQ(w->StaticText1->text(), "Connection OK");

    struct Unit {
        const char* unit;
        const char* input;
    };
    for (const Unit& u : {Unit{"ms", "100.000ms"}, Unit{"ft", "112.49ft"}, Unit{"m ", "34.26m"}}) {
        m.dlyunit = u.unit;
        m.views().refresh(Win::window1);
        EXPECT_EQ(w->delayin[0]->text(), QString(u.input));
        EXPECT_EQ(w->delayout[0]->text(), "650.000ms");
    }
}

TEST_F(OverviewWithDevice, LevelsShowOnTheNextMeterPollInBothWindows) {
    QTest::mouseClick(overview->BevelButton38, Qt::LeftButton);
    auto* meters = qobject_cast<MetersWindow*>(shell->windows().existing(Win::meters));
    ASSERT_NE(meters, nullptr);
    ASSERT_TRUE(meters->isVisible());
    // six outputs: the last two output rows are covered
    for (int i = 0; i < 16; ++i) EXPECT_EQ(meters->Rectangle1[i]->isVisible(), i >= 14) << i;
    EXPECT_EQ(meters->lbl[8]->text(), "Out1: MAIN L");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(metersTaken(fake.meterPolls() + 1));
        const device& d = fake.record;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(overview->ProgressBarIn[i]->value(), units::overviewBarValue(d.meter[i]))
                << i;
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(overview->ProgressBarOut[j]->value(), units::overviewBarValue(d.meter[j + 8]))
                << j;
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(meters->meter[c]->width(), units::levelBarWidth(d.meter[c])) << c;
            EXPECT_EQ(meters->meter2[c]->width(), units::compressionBarWidth(d.metercomp[c])) << c;
        }
    }

    // for a reviewer and the README: both windows with a busy device
    saveDocsPicture(overview->grab().toImage(), "overview.png", "overview.png");
    meters->grab().save(artifactsDir() + "/meters.png");
}

TEST_F(OverviewWithDevice, MuteClicksReachTheProcessorUnlessTheMuteLockHoldsThem) {
    Main& m = shell->main();
    const int before = static_cast<int>(fake.framesWith("MUT0").size());
    QTest::mouseClick(overview->mutin[2], Qt::LeftButton);   // input 3
    QTest::mouseClick(overview->mutout[4], Qt::LeftButton);  // output 5
    ASSERT_TRUE(spinUntil([&] { return fake.record.mute[2] && fake.record.mute[12]; }));
    EXPECT_EQ(fake.framesWith("MUT0").size(), before + 2);
    EXPECT_TRUE(m.dev[0].mute[2]);
    EXPECT_TRUE(m.dev[0].mute[12]);
    EXPECT_TRUE(windowsUpToDate(m));
    EXPECT_FALSE(overview->mutin[2]->icon().isNull());
    EXPECT_FALSE(overview->mutout[4]->icon().isNull());

    // the processor's mute lock, set while the overview is open, and nobody logged on
    m.dev[0].lock[lockMute] = 1;
    m.dev[0].loggedon = 0;
    QTest::mouseClick(overview->mutin[2], Qt::LeftButton);
    QTest::mouseClick(overview->mutout[4], Qt::LeftButton);
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(fake.framesWith("MUT0").size(), before + 2);
    EXPECT_TRUE(fake.record.mute[2]);
    EXPECT_TRUE(m.dev[0].mute[12]);
}
