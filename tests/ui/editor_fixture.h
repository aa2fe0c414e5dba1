#pragma once
// The program connected to fake processors on loopback TCP, with the overview of the first
// device open, for the channel editor's end-to-end tests. The editor is opened the way a
// user opens it: by a click on a channel block of the overview.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "dialogs/devicelistwindow.h"
#include "editor/channeleditorwindow.h"
#include "model/main.h"
#include "overview/overviewwindow.h"
#include "protocol/fixedframes.h"
#include "protocol/frame.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"

namespace qv::test {

class EditorWithDevice : public ::testing::Test {
  protected:
    // Adds a fake; its record is a busy device with every channel and no lock.
    FakeProcessor& addFake() {
        fakes.push_back(std::make_unique<FakeProcessor>());
        FakeProcessor& f = *fakes.back();
        f.record = distinctRecord(static_cast<int>(fakes.size()) + 2, "STAGE");
        f.record.numin = 8;
        f.record.numout = 8;
        f.record.lock.fill(0);
        f.record.pwd.fill(0);
        return f;
    }

    // Connects the program to every fake, device 1 current, and opens its overview.
    void start() {
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.numdevices = static_cast<Int32>(fakes.size());
        m.comtyp = 1;
        for (int k = 0; k < static_cast<int>(fakes.size()); ++k) {
            ASSERT_TRUE(fakes[k]->listenTcp());
            setTcpDevice(m, k, *fakes[k]);
        }
        m.dlyunit = "ms";
        ASSERT_TRUE(startConnected(*shell));
        ASSERT_EQ(m.curdev, 0);
        overview = pickFirstDevice(*shell);
        ASSERT_NE(overview, nullptr);
        ASSERT_TRUE(overview->isVisible());
    }

    void TearDown() override { shell.reset(); }

    Main& main() { return shell->main(); }
    FakeProcessor& fake(int k = 0) { return *fakes[static_cast<size_t>(k)]; }
    device& record() { return shell->main().dev[0]; }

    // Opens the editor on channel ch (0-7 inputs, 8-15 outputs) from the overview.
    ChannelEditorWindow* open(Int32 ch) {
        QAbstractButton* block = ch < 8 ? overview->Inchan[ch] : overview->Outchan[ch - 8];
        QTest::mouseClick(block, Qt::LeftButton);
        // An editor already open shows the channel within a frame.
        EXPECT_TRUE(windowsUpToDate(main()));
        auto* w = qobject_cast<ChannelEditorWindow*>(shell->windows().existing(Win::Window2));
        if (w) {
            w->activateWindow();
            QCoreApplication::processEvents();
        }
        return w;
    }

    // Shows window `w` of the current device, as its menu item or button does.
    template <class W>
    W* window(Win w) {
        shell->windows().show(w);
        auto* x = qobject_cast<W*>(shell->windows().existing(w));
        EXPECT_TRUE(x && x->isVisible()) << winName(w).toStdString();
        return x;
    }

    // Sends the pending request now rather than at the next tick of the request pump.
    void flush() {
        if (!main().rqststr.isEmpty()) main().Timer1_Action();
    }

    // Returns once fake k has received everything sent to it so far: a meter request sent
    // last over the same link has arrived. Paced by the fake, not by the clock.
    void receivedEverything(int k) {
        FakeProcessor& f = *fakes[static_cast<size_t>(k)];
        const qsizetype all = f.frames.size();
        main().senddevicestring(k, proto::withTrailer(proto::meterRequest(k)));
        EXPECT_TRUE(spinUntil([&] { return f.frames.size() > all; }));
    }

    std::vector<std::unique_ptr<FakeProcessor>> fakes;
    std::unique_ptr<Shell> shell;
    OverviewWindow* overview = nullptr;
};

}  // namespace qv::test
