#pragma once
// The program, started, against two fake processors on loopback TCP: device 1 current,
// device 2 linked to it by link group 0 (the same channel on both devices). Both read and
// idle, every front-panel lock open. The request pump's timer is stopped: tests run its
// ticks themselves, so a queued request reaches device 1 only at tick().

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "model/main.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"

namespace qv::test {

class TwoDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString names[2] = {"FOH", "DELAY"};
        for (int k = 0; k < 2; ++k) {
            device& d = fakes[k].record;
            d = distinctRecord(k + 1, names[k]);
            d.numin = 8;
            d.numout = 8;
            d.lock.fill(0);
            ASSERT_TRUE(fakes[k].listenTcp());
        }
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        configureOverTcp(m, fakes);
        m.dlyunit = "ms";
        ASSERT_TRUE(startConnected(*shell));
        m.Timer1.stop();
        settle();
        ASSERT_EQ(m.curdev, 0);
    }

    void TearDown() override { shell.reset(); }

    Main& main() { return shell->main(); }

    // Links channel `ch`-side `io` edits of device 1 to the same channel of device 2 for the
    // link group flag given (&lnkstrct::modgain ...).
    void link(Int32 io, std::initializer_list<Int32 lnkstrct::*> flags) {
        linkFirstTwoDevices(main(), io, flags);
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
    void settle(int ms = 40) {
        spinUntil([] { return false; }, ms);
    }

    // The records of code `code` that fake k received, in order.
    QList<Record> sent(int k, const QByteArray& code) const {
        QList<Record> out;
        for (const Frame& f : fakes[k].framesWith(code))
            for (const Record& r : f.records)
                if (r.code == code) out << r;
        return out;
    }
    QList<int> values(int k, const QByteArray& code) const {
        QList<int> out;
        for (const Record& r : sent(k, code)) out << r.value;
        return out;
    }

    // The window `w` as the user's clicks have shown it (a failure when it is not shown).
    template <class W>
    W* shown(Win w) {
        auto* x = qobject_cast<W*>(shell->windows().existing(w));
        EXPECT_TRUE(x && x->isVisible()) << winName(w).toStdString();
        return x;
    }

    template <class W>
    W* window(Win w) {
        shell->windows().show(w);
        return qobject_cast<W*>(shell->windows().existing(w));
    }

    // Device 1 sends `block` by itself, and the program takes it in.
    void sendRaw(const QByteArray& block) {
        const quint64 before = main().replyBlocks;
        fakes[0].sendRaw(block);
        ASSERT_TRUE(spinUntil([&] { return main().replyBlocks > before; }));
    }
    // The read of the whole device that a recall made on its own front panel brings.
    void recallOnTheFrontPanel() {
        ASSERT_NO_FATAL_FAILURE(sendRaw(ReplyWriter::block("%PR0", {valueRecord(0, 0, 0, 3)}, 0)));
        ASSERT_TRUE(
            spinUntil([&] { return !main().sequenceRunning() && main().mode == modeidle; }));
    }
    // `preset` sent to device 1 as a preset file.
    void sendAsPresetFile(const device& preset) {
        const QString path = QDir(folder.path()).filePath("changed.zdat");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zdata::singlePresetFile(preset));
        f.close();
        shell->prompts.files = {path};
        main().presets().sendOnePreset();
        // The request pump's ticks send the file's lines, each once the one before has been
        // answered.
        for (int k = 0; k < 2000 && main().presets().running(); ++k) {
            main().Timer1_Action();
            spinUntil([&] { return main().sendcmd == 0 || !main().presets().running(); }, 1000);
        }
        ASSERT_FALSE(main().presets().running());
    }

    FakeProcessor fakes[2];
    std::unique_ptr<Shell> shell;
    QTemporaryDir folder;
};

}  // namespace qv::test
