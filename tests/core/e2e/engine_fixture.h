#pragma once
// A program core wired to recording doubles and any number of fake processors, on loopback
// TCP or pseudo-terminals. The pump's timer is stopped: tests run its ticks themselves.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

namespace qv::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m = std::make_unique<Main>();
        m->Timer1.stop();
        m->setPrompts(&prompts);
        m->setViews(&views);
        m->setClock(&clock);
        m->setSerialPorts(&ports);
        m->configFiles().setSettingsDir(dir.path());  // no settings file: the fields set here stand
    }

    void TearDown() override {
        m.reset();
        fakes.clear();
    }

    // A fake with a record of its own; its device name is "DEV " and its number from 1. It
    // opens its end, a pseudo-terminal or a loopback address to listen on; configure() checks
    // that it could.
    FakeProcessor& addFake(bool serial) {
        auto f = std::make_unique<FakeProcessor>();
        const int n = static_cast<int>(fakes.size());
        f->record = distinctRecord(n + 1, QStringLiteral("DEV %1").arg(n + 1));
        for (int p = 0; p < 30; ++p)
            for (int c = 0; c < 13; ++c) f->presets.set(p, c, (p * 13 + c + n * 7) % 63);
        if (serial) {
            const QString path = f->openPty();
            QStringList names = ports.ports();
            names << path;
            ports.setPorts(names);
        } else {
            f->listenTcp();
        }
        fakes.push_back(std::move(f));
        return *fakes.back();
    }

    // Configures the program for the fakes added so far: device k is fake k. A fake that
    // could not open its end cannot be reached, and the test stops here.
    void configure(bool serial) {
        for (size_t k = 0; k < fakes.size(); ++k) {
            const bool open =
                serial ? !fakes[k]->ptyPath().isEmpty() : !fakes[k]->address().isNull();
            ASSERT_TRUE(open) << "fake " << k + 1 << " could not "
                              << (serial ? "open a pseudo-terminal"
                                         : "listen on a loopback address");
        }
        m->numdevices = static_cast<Int32>(fakes.size());
        m->comtyp = serial ? 0 : 1;
        for (int k = 0; k < static_cast<int>(fakes.size()); ++k) {
            m->online[k] = 1;
            if (serial) {
                m->comprt[k] = k;
            } else {
                m->ip1[k] = fakes[k]->octet(0);
                m->ip2[k] = fakes[k]->octet(1);
                m->ip3[k] = fakes[k]->octet(2);
                m->ip4[k] = fakes[k]->octet(3);
            }
        }
    }

    // Connects the program to the fakes added so far, Yes answered to its question at start:
    // every device is read and connected, device 1 current, or the test stops here.
    void connectAdded(bool serial) {
        ASSERT_NO_FATAL_FAILURE(configure(serial));
        openAnswering(true);
        ASSERT_TRUE(sequenceDone()) << m->deviceListRows().join(" | ").toStdString();
        for (int k = 0; k < static_cast<int>(fakes.size()); ++k)
            ASSERT_EQ(m->dev[k].connected, 1)
                << "device " << k + 1
                << " did not connect: " << m->dev[k].msgbar.get().toStdString();
        ASSERT_EQ(m->curdev, 0);
    }

    // `n` fakes, connected as connectAdded() connects them.
    void connectAll(int n, bool serial) {
        for (int k = 0; k < n; ++k) addFake(serial);
        ASSERT_NO_FATAL_FAILURE(connectAdded(serial));
    }

    void openAnswering(bool yes) {
        prompts.answers.push_back(yes);
        m->Event_Open();
    }

    // Runs pump ticks, letting the links' events run after each.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m->Timer1_Action();
            settle();
        }
    }

    // Lets pending events run for a moment.
    void settle(int ms = 30) {
        spinUntil([] { return false; }, ms);
    }

    // Device 2 of three was given up as a silent device is; devices 1 and 3 were read in full.
    void expectOnlyDevice2GivenUp(const QString& status = offLineText(LinkFault::noAnswer)) {
        EXPECT_EQ(m->deviceListRows(),
                  QStringList({"Device 1: DEV1 - [Connected]", "Device 2:  - [Not Connected]",
                               "Device 3: DEV3 - [Connected]"}));
        EXPECT_EQ(m->dev[1].msgbar.get(), status);
        EXPECT_EQ(m->dev[1].connected, 0);
        EXPECT_EQ(comparable(m->dev[0]), comparable(fakes[0]->record));
        EXPECT_EQ(comparable(m->dev[2]), comparable(fakes[2]->record));
    }

    // What every record holds before any device has answered.
    static device defaultRecord() {
        Main fresh;
        fresh.Timer1.stop();
        fresh.param_init();
        return fresh.dev[0];
    }

    // Waits for the connect sequence to end, then lets the last frames reach the fakes.
    bool sequenceDone(int ms = 5000) {
        const bool done = spinUntil(
            [this] { return m->mode == modeidle && !views.isVisible(Win::Window6); }, ms);
        settle();
        return done;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingViews views;
    ManualClock clock;
    FixedSerialPorts ports{{}};
    std::unique_ptr<Main> m;
    std::vector<std::unique_ptr<FakeProcessor>> fakes;
};

}  // namespace qv::test
