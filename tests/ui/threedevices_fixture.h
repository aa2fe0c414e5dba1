#pragma once
// The program, started, against three fake processors on loopback TCP: read and idle,
// device 1 current, every lock open. Time runs on a stepped clock whose yields can act while
// the program waits: what the user does while a send or a connect is held back. The pump's
// timer is stopped: tick() runs it.

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <memory>
#include <utility>

#include "app/windowregistry.h"
#include "model/main.h"
#include "shell_fixture.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

namespace qv::test {

class ThreeDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int k = 0; k < 3; ++k) {
            device& d = fakes[k].record;
            d = distinctRecord(k + 1, QStringLiteral("DEV %1").arg(k + 1));
            d.numin = 8;
            d.numout = 8;
            d.lock.fill(0);
            d.gain[0] = 160;
            for (int c = 0; c < 16; ++c) d.mute[c] = false;
            prepare(k, d);
            ASSERT_TRUE(fakes[k].listenTcp());
        }
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.setClock(&clock);
        configureOverTcp(m, fakes);
        ASSERT_TRUE(startConnected(*shell));
        m.Timer1.stop();
        settle();
        shell->prompts.messages.clear();  // no settings file in the test folder
        ASSERT_EQ(m.curdev, 0);
    }
    void TearDown() override {
        clock.onYield = nullptr;
        shell.reset();
    }
    // What a test's processors hold before the program reads them.
    virtual void prepare(int /*k*/, device& /*d*/) {}

    Main& main() { return shell->main(); }
    template <class W>
    W* window(Win w) {
        shell->windows().show(w);
        return qobject_cast<W*>(shell->windows().existing(w));
    }
    // One tick of the request pump; a request it sends has reached device 1 when it returns.
    void tick() {
        const bool pending = !main().rqststr.isEmpty();
        const qsizetype before = fakes[0].frames.size();
        main().Timer1_Action();
        if (pending) {
            EXPECT_TRUE(spinUntil([&] { return fakes[0].frames.size() > before; }));
        }
        settle();
    }
    static void settle() {
        spinUntil([] { return false; }, 40);
    }
    // Input 1's gain on the three processors, and in the program's records.
    QList<int> gains() const {
        return {fakes[0].record.gain[0], fakes[1].record.gain[0], fakes[2].record.gain[0]};
    }
    QList<int> recordGains() {
        return {main().dev[0].gain[0], main().dev[1].gain[0], main().dev[2].gain[0]};
    }
    // Arms `act` for the first yield of a wait in which the second socket connects to
    // device `d`.
    void whileConnectingTo(int d, std::function<void()> act) {
        clock.onYield = [this, d, act = std::move(act)]() mutable {
            TcpLink& link = main().TCPSocket2;
            if (!act || !link.isConnecting() || link.address() != fakes[d].address().toString())
                return;
            std::exchange(act, nullptr)();
        };
    }
    // Arms `act` for the first yield of a wait for device 1's answer to a frame sent to it
    // at once (a change passed on to another of its channels): device 1 answers slowly.
    void whileDevice1Answers(std::function<void()> act) {
        clock.onYield = [this, act = std::move(act)]() mutable {
            if (act && main().tcpack1 == 1) std::exchange(act, nullptr)();
        };
    }

    FakeProcessor fakes[3];
    ManualClock clock;
    std::unique_ptr<Shell> shell;
};

}  // namespace qv::test
