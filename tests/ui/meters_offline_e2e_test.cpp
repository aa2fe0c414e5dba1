// Meters show only levels a processor is sending: when its link goes (the plug pulled) or it
// stops answering, the overview's bars, the meters window and the live mixer show no level
// from the moment the status says "Off Line", and its levels again once it answers.
#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "mixer/livemixerwindow.h"
#include "overview/meterswindow.h"
#include "overview/overviewwindow.h"
#include "shell_fixture.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "units/livemixertext.h"
#include "units/overviewtext.h"

using namespace qv;
using namespace qv::test;

namespace {

// One processor over a pseudo-terminal (true) or loopback TCP, read, with the overview, the
// meters window and the live mixer open. The tests run the pump's ticks on a clock of their
// own, 350 ms apart.
class MetersOffLine : public ::testing::TestWithParam<bool> {
  protected:
    bool serial() const { return GetParam(); }

    void SetUp() override {
        fake.record = distinctRecord(6, "HALL");
        fake.record.numin = 8;
        fake.record.numout = 8;
        fake.record.lock.fill(0);
        shell = std::make_unique<Shell>();
        Main& m = main();
        m.setSerialPorts(&ports);
        if (serial()) {
            configureOverSerial(m, fake, ports);
        } else {
            ASSERT_TRUE(fake.listenTcp());
            configureOverTcp(m, fake);
        }
        ASSERT_TRUE(startConnected(*shell));
        m.Timer1.stop();
        clock.now = m.clock().ticks();
        m.setClock(&clock);
        ASSERT_NO_FATAL_FAILURE(openWindows());
    }

    void TearDown() override { shell.reset(); }

    Main& main() { return shell->main(); }

    // The user picks the device, opens its meters from the overview and the live mixer from
    // the device list.
    void openWindows() {
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        QTest::mouseClick(overview->BevelButton38, Qt::LeftButton);
        meters = qobject_cast<MetersWindow*>(shell->windows().existing(Win::meters));
        ASSERT_NE(meters, nullptr);
        auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->BevelButton1, Qt::LeftButton);
        mixer = qobject_cast<LiveMixerWindow*>(shell->windows().existing(Win::Livewin));
        ASSERT_NE(mixer, nullptr);
        ASSERT_TRUE(overview->isVisible() && meters->isVisible() && mixer->isVisible());
    }

    // A pump tick 350 ms after the last, then the processor's answers.
    void tick() {
        clock.advance(21);
        main().Timer1_Action();
        spinUntil([] { return false; }, 40);
    }

    QString status() const { return overview->StaticText1->text(); }

    // What every meter display shows, as the readings they stand for: the level and the
    // compression reading of each of the 16 channels, drawn in each of the three windows.
    struct Shown {
        std::array<int, 16> overview{}, level{}, compression{}, mixer{};
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            const std::pair<const char*, const std::array<int, 16>*> rows[] = {
                {"overview", &s.overview},
                {"level", &s.level},
                {"compression", &s.compression},
                {"mixer cover", &s.mixer}};
            for (const auto& [name, values] : rows) {
                *os << "\n  " << name << ":";
                for (int v : *values) *os << ' ' << v;
            }
        }
    };
    Shown shown() const {
        Shown s;
        for (int k = 0; k < 16; ++k) {
            s.overview[k] = k < 8 ? overview->ProgressBarIn[k]->value()
                                  : overview->ProgressBarOut[k - 8]->value();
            s.level[k] = meters->meter[k]->width();
            s.compression[k] = meters->meter2[k]->width();
            s.mixer[k] = mixer->meterb[k]->height();
        }
        return s;
    }
    // What the displays show for these readings.
    static Shown showing(const device& readings) {
        Shown s;
        for (int k = 0; k < 16; ++k) {
            s.overview[k] = units::overviewBarValue(readings.meter[k]);
            s.level[k] = units::levelBarWidth(readings.meter[k]);
            s.compression[k] = units::compressionBarWidth(readings.metercomp[k]);
            s.mixer[k] = units::liveMeterCover(readings.meter[k]);
        }
        return s;
    }
    static Shown noLevel() { return showing(device{}); }

    // Polls until the displays show the processor's latest readings, which carry signal.
    void expectLevels() {
        const int polls = fake.meterPolls();
        for (int i = 0; i < 10 && !(fake.meterPolls() > polls && shown() == showing(fake.record));
             ++i)
            tick();
        EXPECT_GT(fake.meterPolls(), polls);
        EXPECT_EQ(shown(), showing(fake.record));
        EXPECT_NE(shown(), noLevel());
    }

    void saveShots(const QString& name) {
        const QString kind = serial() ? "serial" : "tcp";
        overview->grab().save(artifactsDir() + "/meters_offline_" + kind + "_" + name +
                              "_overview.png");
        meters->grab().save(artifactsDir() + "/meters_offline_" + kind + "_" + name +
                            "_meters.png");
        mixer->grab().save(artifactsDir() + "/meters_offline_" + kind + "_" + name +
                           "_livemixer.png");
    }

    FakeProcessor fake;
    FixedSerialPorts ports{{}};
    ManualClock clock;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
    MetersWindow* meters = nullptr;
    LiveMixerWindow* mixer = nullptr;
};

TEST_P(MetersOffLine, AProcessorThatStopsAnsweringShowsNoLevelUntilItAnswersAgain) {
    expectLevels();
    fake.behaviour = FakeProcessor::Behaviour::Silent;
    int ticks = 0;
    while (status() != "Off Line: no answer" && ticks < 20) {
        tick();
        ++ticks;
    }
    ASSERT_EQ(status(), "Off Line: no answer");
    EXPECT_EQ(shown(), noLevel());
    // The device list tells the same as the status line.
    auto* list = qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(windowsUpToDate(shell->main()));  // the list shows it within a frame
    ASSERT_EQ(list->Listbox1->count(), 1);
    EXPECT_EQ(list->Listbox1->item(0)->text(), "Device 1:  - [Not Connected]");
    saveShots("no_answer");
    list->grab().save(artifactsDir() + "/meters_offline_" + QString(serial() ? "serial" : "tcp") +
                      "_no_answer_devlist.png");
    // Still connected and polled: the empty meters stay empty while it is silent.
    tick();
    EXPECT_EQ(main().dev[0].connected, 1);
    EXPECT_EQ(shown(), noLevel());

    fake.behaviour = FakeProcessor::Behaviour::Normal;
    expectLevels();
    EXPECT_EQ(status(), "Connection OK");
    EXPECT_TRUE(windowsUpToDate(shell->main()));
    ASSERT_EQ(list->Listbox1->count(), 1);
    EXPECT_EQ(list->Listbox1->item(0)->text(), "Device 1: HALL - [Connected]");
}

TEST_P(MetersOffLine, APulledPlugEmptiesTheMetersAtOnceAndSynchronizeBringsThemBack) {
    expectLevels();
    fake.stop();
    // TCP tells at once; a hung-up serial line when the next tick writes to it.
    if (serial()) tick();
    ASSERT_TRUE(spinUntil([&] { return status() == "Off Line: connection lost"; }, 2000));
    clock.advance(1);  // the meters are drawn within a frame
    ASSERT_TRUE(takeIn(main()));
    EXPECT_EQ(shown(), noLevel());
    saveShots("connection_lost");
    tick();
    EXPECT_EQ(shown(), noLevel());

    // Back, and read again by Synchronize: the device's windows show its levels again.
    if (serial())
        ports.setPorts({fake.openPty()});
    else
        ASSERT_TRUE(fake.resume());
    main().setClock(nullptr);
    shell->program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return main().mode == modeidle && !shell->windows().isVisible(Win::Window6) &&
               main().dev[0].connected == 1;
    }));
    clock.now = main().clock().ticks();
    main().setClock(&clock);
    ASSERT_NO_FATAL_FAILURE(openWindows());
    expectLevels();
}

INSTANTIATE_TEST_SUITE_P(Links, MetersOffLine, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Serial" : "Tcp";
                         });

}  // namespace
