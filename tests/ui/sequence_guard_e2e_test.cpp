// The user clicks while the program waits on a link: Synchronize, Configure > Open and the
// device list, fired from inside a connect wait, against three fake processors.
#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/devicelistwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

class ClicksDuringWaits : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int k = 0; k < 3; ++k) {
            fakes[k].record = distinctRecord(k + 1, QStringLiteral("DEV %1").arg(k + 1));
            ASSERT_TRUE(fakes[k].listenTcp());
        }
        shell = std::make_unique<Shell>();
        shell->standIn(Win::window1);
        Main& m = shell->main();
        m.Timer1.stop();
        m.setClock(&clock);
        configureOverTcp(m, fakes);
    }
    void TearDown() override {
        clock.onYield = nullptr;
        shell.reset();
    }

    Main& m() { return shell->main(); }
    DeviceListWindow* list() {
        return qobject_cast<DeviceListWindow*>(shell->windows().existing(Win::devlist));
    }
    void clickRow(int row) { clickDeviceRow(*shell, row); }
    void choose(const char* item) { shell->program->menuBar().entry(item)->trigger(); }
    QString overviewStatus() {
        auto* o = dynamic_cast<StandIn*>(shell->windows().get(Win::window1));
        return o ? o->texts.value(int(Text::window1Status)) : QString();
    }
    bool sequenceDone() {
        return spinUntil([&] {
            return m().mode == modeidle && !m().sequenceRunning() &&
                   !shell->windows().isVisible(Win::Window6);
        });
    }

    FakeProcessor fakes[3];
    ManualClock clock;
    std::unique_ptr<Shell> shell;
};

}  // namespace

TEST_F(ClicksDuringWaits, InsideAConnectWaitEveryOtherSequenceIsRefusedOrDropped) {
    shell->prompts.files = {shell->dir.filePath("other.zcfg")};
    bool fired = false;
    QString status;
    clock.onYield = [&] {
        // The second device is connecting; the first one's row is in the list.
        if (fired || m().curdev != 1 || !m().TCPSocket1.isConnecting()) return;
        fired = true;
        overviewStatus();  // the overview exists, hidden, to take the status line
        choose("ToolsSYNCHRONIZE");
        choose("ConfigureOpen");
        clickRow(0);
        status = overviewStatus();
    };
    shell->prompts.answers = {true};
    shell->program->start();
    ASSERT_TRUE(sequenceDone());
    clock.onYield = nullptr;

    ASSERT_TRUE(fired);
    EXPECT_EQ(status, Main::sequenceBusyText(Sequence::connect));
    EXPECT_TRUE(shell->prompts.dialogs.isEmpty());
    EXPECT_EQ(shell->prompts.files.size(), 1u);
    EXPECT_EQ(shell->main().deviceListRows(),
              (QStringList{"Device 1: DEV1 - [Connected]", "Device 2: DEV2 - [Connected]",
                           "Device 3: DEV3 - [Connected]"}));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(comparable(m().dev[k]), comparable(fakes[k].record));
        EXPECT_EQ(m().dev[k].connected, 1);
    }
    EXPECT_EQ(fakes[0].readRequests(), 1);
    EXPECT_EQ(fakes[1].readRequests(), 2);
    EXPECT_EQ(fakes[2].readRequests(), 2);
    EXPECT_EQ(m().curdev, 0);
    EXPECT_FALSE(shell->windows().isVisible(Win::window1));  // the click showed nothing
}

TEST_F(ClicksDuringWaits, InsideTheWaitOfADeviceSwitchNothingElseStarts) {
    shell->prompts.answers = {true};
    shell->program->start();
    ASSERT_TRUE(sequenceDone());

    bool fired = false;
    clock.onYield = [&] {
        if (fired || m().curdev != 2 || !m().TCPSocket1.isConnecting()) return;
        fired = true;
        choose("ToolsSYNCHRONIZE");
        clickRow(1);
    };
    clickRow(2);
    clock.onYield = nullptr;

    ASSERT_TRUE(fired);
    EXPECT_EQ(m().curdev, 2);
    EXPECT_TRUE(m().TCPSocket1.isConnected());
    EXPECT_EQ(m().TCPSocket1.address(), fakes[2].address().toString());
    EXPECT_EQ(list()->Listbox1->currentRow(), 2);
    EXPECT_EQ(fakes[0].readRequests(), 1);  // no second sequence
    EXPECT_FALSE(m().sequenceRunning());
    ASSERT_NE(shell->windows().existing(Win::window1), nullptr);
    EXPECT_TRUE(shell->windows().existing(Win::window1)->isVisible());
}

// A preset recalled on the processor's own panel: its re-read holds the guard, so a click on
// another row while it runs is refused, saying what runs (the current device stays, nothing
// else is read); once the re-read has ended, the click goes through and the other device is
// polled.
TEST_F(ClicksDuringWaits, ADeviceListClickDuringAStrayRecallsReReadIsDropped) {
    shell->prompts.answers = {true};
    shell->program->start();
    ASSERT_TRUE(sequenceDone());
    const int reads0 = fakes[0].readRequests();
    const int reads1 = fakes[1].readRequests();

    bool clicked = false;
    Sequence during = Sequence::none;
    QString status;
    QObject watcher;
    QObject::connect(&fakes[0], &FakeProcessor::frameReceived, &watcher, [&](const Frame& f) {
        if (clicked || f.records.isEmpty() || f.records.first().code != "%SU0") return;
        clicked = true;
        during = m().sequence();
        overviewStatus();  // the overview exists, hidden, to take the status line
        clickRow(1);
        status = overviewStatus();
    });
    fakes[0].sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 4)}, 0));
    ASSERT_TRUE(spinUntil([&] { return clicked && !m().sequenceRunning(); }));
    ASSERT_TRUE(spinUntil([&] { return m().mode == modeidle; }));
    list()->grab().save(artifactsDir() + "/devlist_click_during_reread.png");
    EXPECT_EQ(during, Sequence::presetTransfer);
    EXPECT_EQ(status, "Reading the device's current data: please wait");
    EXPECT_EQ(m().curdev, 0);
    EXPECT_EQ(fakes[0].readRequests(), reads0 + 1);
    EXPECT_EQ(fakes[1].connections(), 1);  // device 2 was not connected by the click

    clickRow(1);
    EXPECT_EQ(m().curdev, 1);
    const int polls = static_cast<int>(fakes[1].framesWith("MTR0").size());
    for (int i = 0; i < 3; ++i) {
        m().Timer1_Action();
        spinUntil([] { return false; }, 20);
    }
    EXPECT_GE(static_cast<int>(fakes[1].framesWith("MTR0").size()), polls + 2);
    EXPECT_EQ(fakes[1].readRequests(), reads1);
    EXPECT_EQ(fakes[0].readRequests(), reads0 + 1);
    EXPECT_EQ(m().mode, modeidle);
}
