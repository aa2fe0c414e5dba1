// The receive buffer and the request pump, fed bytes and ticks directly (no link is up).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "presets/presettransfer.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using qv::test::bytes;
using qv::test::Record;
using qv::test::ReplyWriter;

namespace {

Record gainRecord(int ch, int value) {
    Record r;
    r.ch = ch;
    r.value = value;
    r.hasValue = true;
    return r;
}

QByteArray gainBlock(int ch, int value) {
    return ReplyWriter::block("LVL0", {gainRecord(ch, value)}, 0);
}

class Pump : public ::testing::Test, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        m.Timer1.stop();
        m.setViews(&views);
        m.setPrompts(&prompts);
        m.setClock(&clock);
        m.numdevices = 1;
        m.param_init();
    }
    bool serial() const { return GetParam(); }
    // One data event, and the passes of the event loop after it until everything it brought
    // is taken in.
    void feed(const QByteArray& b) {
        m.received(b, serial());
        ASSERT_TRUE(test::takeIn(m));
    }

    Main m;
    test::RecordingViews views;
    test::ScriptedPrompts prompts;
    test::ManualClock clock;
};

TEST_P(Pump, ABlockSplitOverTwoEventsIsParsedOnceWhenItsEndArrives) {
    const QByteArray block = gainBlock(3, 99);
    m.mode = modeedit;
    views.visible << Win::Window3;
    ASSERT_NO_FATAL_FAILURE(feed(QByteArray("junk") + block.left(7)));
    EXPECT_EQ(m.inbuf, block.left(7));  // what stood before the frmstart is dropped
    EXPECT_EQ(m.dev[0].gain[3], 160);
    ASSERT_NO_FATAL_FAILURE(feed(block.mid(7)));
    EXPECT_EQ(m.dev[0].gain[3], 99);
    EXPECT_TRUE(m.inbuf.isEmpty());
    EXPECT_EQ(views.count("refresh Window3"), 1);
}

TEST_P(Pump, BlocksInOneEventAreParsedInOrder) {
    ASSERT_NO_FATAL_FAILURE(feed(gainBlock(1, 10) + "~~" + gainBlock(1, 11) + gainBlock(1, 12)));
    EXPECT_EQ(m.dev[0].gain[1], 12);
    EXPECT_TRUE(m.inbuf.isEmpty());
    // What follows the last block outside a block can never become one: it is dropped.
    ASSERT_NO_FATAL_FAILURE(feed(gainBlock(1, 13) + "tail"));
    EXPECT_TRUE(m.inbuf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(feed(gainBlock(1, 14)));
    EXPECT_EQ(m.dev[0].gain[1], 14);
    EXPECT_TRUE(m.inbuf.isEmpty());
}

TEST_P(Pump, OnlyAnIncompleteBlockIsKeptAndOnlyUpToTheCap) {
    m.ack1 = m.tcpack1 = 1;
    ASSERT_NO_FATAL_FAILURE(feed("no block here"));
    EXPECT_TRUE(m.inbuf.isEmpty());  // nothing in it could become a block
    EXPECT_EQ(serial() ? m.ack1 : m.tcpack1, 0);

    // Of several block starts without an end only the last can still begin a block.
    ASSERT_NO_FATAL_FAILURE(feed(bytes({1, "ab", 1, "cd"}) + QByteArray(Main::kInbufCap, 'x') +
                                 bytes({1, "xyz", "LVL0"})));
    EXPECT_EQ(m.inbuf, bytes({1, "xyz", "LVL0"}));
    ASSERT_NO_FATAL_FAILURE(feed(bytes({10, 34, 16, 33, 31, 'c', 2})));
    EXPECT_EQ(m.dev[0].gain[2], 1);
}

// A block longer than the buffer's cap is dropped whole, whether it arrives in one data
// event or in pieces: what is stored never depends on how the link cut the bytes.
TEST_P(Pump, ABlockLongerThanTheCapStoresNothingWholeOrInPieces) {
    const QByteArray head = bytes({1, "xyz", "LVL0", 10, 34, 16, 33, 31});
    const QByteArray tail = bytes({10, 35, 16, 34, 31, 'c', 2});
    const QByteArray filler(Main::kInbufCap, 'x');
    for (bool whole : {true, false}) {
        m.dev[0].gain[2] = m.dev[0].gain[3] = 160;
        if (whole) {
            ASSERT_NO_FATAL_FAILURE(feed(head + filler + tail + gainBlock(4, 44)));
        } else {
            ASSERT_NO_FATAL_FAILURE(feed(head));
            ASSERT_NO_FATAL_FAILURE(feed(filler));
            EXPECT_TRUE(m.inbuf.isEmpty());  // past the cap it can never be parsed
            ASSERT_NO_FATAL_FAILURE(feed(tail + gainBlock(4, 44)));
        }
        EXPECT_EQ(m.dev[0].gain[2], 160) << whole;
        EXPECT_EQ(m.dev[0].gain[3], 160) << whole;
        EXPECT_EQ(m.dev[0].gain[4], 44) << whole;  // the next block is parsed
        EXPECT_TRUE(m.inbuf.isEmpty()) << whole;
    }
}

// A data event of many small blocks refreshes each window the blocks ask for once, after
// the last of them; the next data event, a frame later, refreshes them again.
TEST_P(Pump, WindowsAreRefreshedOncePerDataEvent) {
    views.visible << Win::window1 << Win::Window2 << Win::Livewin << Win::Window3 << Win::Delay;
    m.mode = modeedit;
    for (int event = 1; event <= 2; ++event) {
        SCOPED_TRACE(event);
        QByteArray blocks;
        for (int k = 0; k < 50; ++k) blocks += gainBlock(k % 8, k);
        blocks += ReplyWriter::block("DLY3", {gainRecord(2, 77 + event)}, 0);
        blocks += ReplyWriter::block("MTR0", {gainRecord(1, 9 + event)}, 0);
        clock.advance(1);
        m.sendcmd = 1;
        ASSERT_NO_FATAL_FAILURE(feed(blocks));
        for (const char* call :
             {"refresh window1", "refresh Window2", "refresh Livewin", "refresh Window3",
              "refresh Delay", "meters window1", "meters Livewin"})
            EXPECT_EQ(views.count(call), event) << call;
        EXPECT_EQ(views.count("refresh Window4"), 0);  // asked for by no block
        EXPECT_EQ(m.dev[0].gain[1], 49);
        EXPECT_EQ(m.mode, modeidle);
        EXPECT_EQ(m.sendcmd, 0);
    }
}

// A data event that carries much is parsed in slices, each ending between whole blocks and
// the next one run by a paced step, with the windows refreshed in a step of their own. Here
// every slice is one block and every step may refresh: what is stored, in what order, and
// what the buffer keeps are what one pass gives, also with bytes that arrive while slices
// are still to come.
TEST_P(Pump, ALongDataEventIsParsedInSlicesThatStoreWhatOnePassStores) {
    QByteArray stream;
    for (int k = 0; k < 40; ++k)
        stream += gainBlock(k % 3, k) + (k % 7 == 0 ? QByteArray("~~") : QByteArray());
    stream += bytes({1, "xyz", "LVL0", 10, 34}) + gainBlock(5, 55);  // a block that lost its end
    stream += ReplyWriter::block("%PN0", {test::valueRecord(0, 2, 3, 9)}, 0);
    const QByteArray later = gainBlock(0, 99) + gainBlock(6, 1).left(5);  // ends incomplete

    Main whole;
    test::RecordingViews wholeViews;
    whole.Timer1.stop();
    whole.setViews(&wholeViews);
    whole.setClock(&clock);
    whole.numdevices = 1;
    whole.param_init();
    whole.received(stream, serial());
    whole.received(later, serial());
    ASSERT_TRUE(test::takeIn(whole));

    m.setReceiveSlice(0, 0);
    m.mode = modeedit;
    views.visible << Win::window1;
    m.received(stream, serial());
    EXPECT_TRUE(m.receivePending());
    EXPECT_EQ(m.dev[0].gain[0], 0);  // the first block only
    EXPECT_EQ(m.dev[0].gain[1], 160);
    m.received(later, serial());  // waits behind the rest
    EXPECT_EQ(m.dev[0].gain[0], 0);
    ASSERT_TRUE(test::takeIn(m));
    EXPECT_EQ(m.dev[0], whole.dev[0]);
    EXPECT_EQ(m.dev[0].gain[0], 99);
    EXPECT_EQ(m.pname, whole.pname);
    EXPECT_EQ(m.inbuf, whole.inbuf);
    EXPECT_EQ(m.replyBlocks, whole.replyBlocks);
    // One per slice whose block changed what the overview shows: each gain, and the preset's
    // name.
    EXPECT_EQ(views.count("refresh window1"), 43);
}

// Once a data event's bytes are parsed, the next read waits until the event loop has turned
// (its timers and repaints have run): a pass never holds two reads.
TEST_P(Pump, AReadIsTakenOnlyOnceTheEventLoopHasTurnedAfterTheOneBefore) {
    m.received(gainBlock(0, 1), serial());
    EXPECT_EQ(m.dev[0].gain[0], 1);
    m.received(gainBlock(0, 2), serial());  // a second data event within the same pass
    EXPECT_EQ(m.dev[0].gain[0], 1);
    EXPECT_TRUE(m.receivePending());
    ASSERT_TRUE(test::takeIn(m));
    EXPECT_EQ(m.dev[0].gain[0], 2);
    EXPECT_TRUE(m.inbuf.isEmpty());
}

// However the bytes come (many reads, or one read parsed in many slices), the windows are
// refreshed at most once a frame; the first after a quiet frame at once, and the last value
// once its frame has passed, with nothing further arriving.
TEST_P(Pump, WindowsAreRefreshedAtMostOnceAFrameAndShowTheLastValueWithinOne) {
    class SeenGains : public test::RecordingViews {
      public:
        explicit SeenGains(const Main& main) : main_(main) {}
        void refresh(Win w) override {
            RecordingViews::refresh(w);
            if (w == Win::window1) seen << main_.dev[0].gain[0];
        }
        QList<Int32> seen;

      private:
        const Main& main_;
    } seen(m);
    seen.visible << Win::window1;
    m.setViews(&seen);
    for (bool slices : {false, true}) {
        SCOPED_TRACE(slices ? "one read in slices of a block" : "a read per block");
        seen.seen.clear();
        clock.advance(1);  // a quiet frame before
        if (slices) {
            m.setReceiveSlice(0, 0, Main::kRefreshEveryNs);
            QByteArray stream;
            for (int k = 1; k <= 30; ++k) stream += gainBlock(0, k);
            m.received(stream, serial());
            ASSERT_TRUE(test::takeIn(m));
        } else {
            for (int k = 1; k <= 30; ++k) {
                m.received(gainBlock(0, k), serial());
                ASSERT_TRUE(test::takeIn(m));
                EXPECT_EQ(seen.seen, QList<Int32>{1}) << k;
            }
        }
        EXPECT_EQ(seen.seen, QList<Int32>{1});
        EXPECT_TRUE(m.drawsPending());
        for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
        EXPECT_EQ(seen.seen, QList<Int32>{1}) << "drawn before its frame";
        clock.advance(1);
        ASSERT_TRUE(test::takeIn(m));
        EXPECT_EQ(seen.seen, (QList<Int32>{1, 30}));
        EXPECT_FALSE(m.drawsPending());
        m.setReceiveSlice(ReceivePacer::kSliceMinBytes, ReceivePacer::kSliceNs,
                          Main::kRefreshEveryNs);
    }
    m.setViews(&views);
}

// A held refresh is drawn one window per pass of the event loop (each window repaints in the
// pass after), and no read is taken until every window is drawn: they all show one state.
TEST_P(Pump, ARefreshDrawsOneWindowPerPassAndNoReadComesBetweenItsWindows) {
    class SeenGains : public test::RecordingViews {
      public:
        explicit SeenGains(const Main& main) : main_(main) {}
        void refresh(Win w) override {
            RecordingViews::refresh(w);
            seen << main_.dev[0].gain[0];
        }
        QList<Int32> seen;

      private:
        const Main& main_;
    } seen(m);
    seen.visible << Win::window1 << Win::Window2 << Win::Livewin << Win::Window3;
    m.setViews(&seen);
    clock.advance(1);
    m.received(gainBlock(0, 7), serial());
    m.received(gainBlock(0, 8), serial());  // the next read, held back
    qsizetype most = 0;
    for (int pass = 0; pass < 1000 && m.receivePending(); ++pass) {
        const qsizetype before = seen.seen.size();
        QCoreApplication::processEvents();
        most = std::max(most, seen.seen.size() - before);
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(seen.seen, QList<Int32>(4, 7));
    EXPECT_EQ(m.dev[0].gain[0], 8);
    EXPECT_TRUE(m.drawsPending());  // the next frame shows it
    m.setViews(&views);
}

// A pass of the event loop does one thing: it draws one window, or leaves the last one drawn
// to repaint, or parses a slice; a pass that begins with windows waiting to be drawn parses
// nothing, whatever order the timers of the drawing and the receiving come in.
TEST_P(Pump, APassThatDrawsOrRepaintsParsesNothing) {
    views.visible << Win::window1 << Win::Window2 << Win::Livewin << Win::Window3;
    m.setReceiveSlice(0, 0, 0);  // every slice one block, every pass may draw
    QByteArray stream;
    for (int k = 1; k <= 30; ++k) stream += gainBlock(0, k);
    clock.advance(1);
    m.received(stream, serial());
    int drawingPasses = 0;
    for (int pass = 0; pass < 1000 && (m.receivePending() || m.drawsPending()); ++pass) {
        SCOPED_TRACE(pass);
        const bool windowsWait = m.redraws().due();
        const quint64 blocks = m.replyBlocks;
        const qsizetype calls = views.calls.size();
        QCoreApplication::processEvents();
        const qsizetype drawn = views.calls.size() - calls;
        EXPECT_LE(drawn, 1);
        if (windowsWait || drawn > 0) {
            ++drawingPasses;
            EXPECT_EQ(m.replyBlocks, blocks) << "a slice in a pass of the windows";
        }
    }
    EXPECT_EQ(m.dev[0].gain[0], 30);
    EXPECT_FALSE(m.receivePending());
    EXPECT_GT(drawingPasses, 30);  // the windows were drawn between the slices
}

// The buffer emptied while slices are still to come (the parser or a switch moved on to
// another device) takes the bytes not yet parsed with it.
TEST_P(Pump, BytesNotYetParsedGoWithTheBuffer) {
    m.setReceiveSlice(0, 0);
    m.received(gainBlock(1, 11) + gainBlock(1, 12) + gainBlock(1, 13), serial());
    EXPECT_EQ(m.dev[0].gain[1], 11);
    m.clearInbuf();
    ASSERT_TRUE(test::spinUntil([&] { return !m.receivePending(); }));
    EXPECT_EQ(m.dev[0].gain[1], 11);
    EXPECT_TRUE(m.inbuf.isEmpty());
}

// A send made while a data event is parsed can find the link gone: the device is marked lost,
// and the blocks it sent before, later in the same data event, are still taken in, as they
// are when they arrive in an event of their own.
TEST_P(Pump, ALinkFoundGoneBySendInsideADataEventKeepsTheBlocksAfterIt) {
    m.dev[0].connected = 1;  // no link is up: every write fails
    m.mode = modeupload;
    m.curpst = 0;
    ASSERT_NO_FATAL_FAILURE(feed(
        ReplyWriter::block("%SU0", {test::valueRecord(0, 0, 0, 0)}, 0, true) + gainBlock(1, 42)));
    EXPECT_EQ(m.dev[0].connected, 0);
    EXPECT_EQ(m.dev[0].msgbar.get(), offLineText(LinkFault::connectionLost));
    EXPECT_EQ(m.dev[0].gain[1], 42);
}

// Bytes that arrive while a block is stored (a nested data event, as inside a wait) are set
// aside and parsed once after it; what is set aside is held to the receive buffer's cap.
TEST_P(Pump, BytesArrivingWhileABlockIsStoredAreParsedOnceAfterIt) {
    const QByteArray junk(Main::kInbufCap + 10, 'x');
    struct Row {
        const char* what;
        QByteArray nested;  // fed while the block is stored
        int gain5;          // what input 5's gain holds afterwards
    };
    const Row rows[] = {
        {"a block and a half", gainBlock(5, 42) + gainBlock(6, 43).left(5), 42},
        // Past the cap only what follows the last block start is kept.
        {"junk past the cap, then a block", gainBlock(5, 42) + junk + gainBlock(6, 43).left(5),
         160},
        {"a block start and junk past the cap", gainBlock(6, 43).left(1) + junk, 160},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        m.dev[0].gain[5] = 160;
        m.dev[0].gain[6] = 160;
        int nested = 0;
        // Storing the end of an upload's preset read writes its file: the nested event comes
        // meanwhile.
        m.save_1pst = [&] {
            if (nested++ == 0) m.received(row.nested, serial());
        };
        m.mode = modeupload;
        views.calls.clear();
        ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("%SU0", {gainRecord(0, 0)}, 0)));
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(m.dev[0].gain[5], row.gain5);
        EXPECT_LE(m.inbuf.size(), Main::kInbufCap);
        if (row.gain5 == 42) {
            EXPECT_EQ(m.inbuf, gainBlock(6, 43).left(5));
            ASSERT_NO_FATAL_FAILURE(feed(gainBlock(6, 43).mid(5)));
            EXPECT_EQ(m.dev[0].gain[6], 43);
        }
    }
    m.save_1pst = nullptr;
}

// A block that ends a recall's re-read lets the transfer go before the next block is parsed:
// a recall the processor reports right after it starts a re-read of its own, however the
// link cut the bytes. Were the transfer to outlive the block within one data event, the next
// recall would be taken as its own: its re-read would run as a connect read (and complete a
// connection nobody started) or not at all.
TEST_P(Pump, WhatARecallAfterARereadLeavesIsTheSameWholeOrInPieces) {
    const QByteArray recall = ReplyWriter::block("%PR0", {test::valueRecord(0, 0, 0, 0)}, 0);
    const QByteArray readEnd = ReplyWriter::block("%SU0", {test::valueRecord(0, 0, 0, 0)}, 0);
    struct Row {
        const char* what;
        QByteArray bytes;
        Int32 mode;        // what the engine ends in
        bool rereadWaits;  // a re-read still holds the guard
    };
    const Row rows[] = {
        {"a recall, its re-read's end, a recall", recall + readEnd + recall, modepreset, true},
        {"two recalls, each re-read to its end", recall + readEnd + recall + readEnd, modeidle,
         false},
    };
    // Piece lengths: one data event; one per block; three bytes each.
    const qsizetype block = recall.size();
    ASSERT_EQ(readEnd.size(), block);
    for (const Row& row : rows) {
        for (qsizetype piece : {row.bytes.size(), block, qsizetype(3)}) {
            SCOPED_TRACE(testing::Message() << row.what << ", pieces of " << piece);
            Main e;
            e.Timer1.stop();
            e.setClock(&clock);
            e.numdevices = 1;
            e.param_init();
            const device before = e.dev[0];
            e.mode = moderead;
            for (qsizetype at = 0; at < row.bytes.size(); at += piece) {
                e.received(row.bytes.mid(at, piece), serial());
                ASSERT_TRUE(test::takeIn(e));
            }
            EXPECT_EQ(e.mode, row.mode);
            EXPECT_EQ(e.presets().running(), row.rereadWaits);
            EXPECT_EQ(e.sequenceRunning(), row.rereadWaits);
            EXPECT_EQ(e.dev[0], before);  // no connection was completed
            EXPECT_TRUE(e.inbuf.isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, Pump, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

class Tick : public Pump {};

TEST_F(Tick, ARequestForADeviceThatIsNotConnectedIsDropped) {
    m.dev[0].connected = 0;
    m.writerqst("LVL0", 3, 0, 0, 0, 160);
    m.writerqst("EQF0", 3, 0, 2, 0, 500);
    ASSERT_EQ(m.rqststr.size(), 2);
    m.Timer1_Action();
    EXPECT_TRUE(m.rqststr.isEmpty());
    EXPECT_EQ(m.sendcmd, 0);
}

TEST_F(Tick, TheGraphAndTheMetersWaitWhileARequestIsQueued) {
    struct Row {
        Int32 mode;
        bool queued;
        bool graph, meters;
    };
    const Row rows[] = {
        {modeidle, false, true, true},      {modeedit, false, true, true},
        {modeidle, true, false, false},     {moderead, false, true, false},
        {modedownload, false, true, false}, {modefirmware, false, true, false},
    };
    for (const Row& r : rows) {
        m.mode = r.mode;
        m.plotupd = 1;
        m.sendstr.clear();
        views.calls.clear();
        if (r.queued) m.writerqst("LVL0", 3, 0, 0, 1, 160);
        m.mode = r.mode;
        m.Timer1_Action();
        EXPECT_EQ(views.count("graph"), r.graph ? 1 : 0) << r.mode;
        EXPECT_EQ(m.sendstr.contains("MTR0"), r.meters) << r.mode;
        EXPECT_EQ(m.plotupd, 1);
    }
}

TEST_F(Tick, APresetFileStepRunsOnlyWhenTheLastFrameWasAnswered) {
    int steps = 0;
    m.continuesend = [&] { ++steps; };
    m.mode = modedownload;
    m.sendcmd = 1;
    m.Timer1_Action();
    EXPECT_EQ(steps, 0);
    m.sendcmd = 0;
    m.Timer1_Action();
    EXPECT_EQ(steps, 1);
    m.mode = modeidle;
    m.Timer1_Action();
    EXPECT_EQ(steps, 1);
}

TEST_F(Tick, TheFirmwareAnnouncementGoesOutWithTwoTrailers) {
    m.inbuf = "unparsed";
    m.writevalue("%RS0", 0, 0, 0, 0, 0);
    EXPECT_EQ(m.sendstr, bytes({1, "W", 127, 3, "%RS0", 8, 32, 16, 127, 31, 106, 2, 54, 2}));
    EXPECT_EQ(m.mode, modefirmware);
    EXPECT_TRUE(m.inbuf.isEmpty());
    // While it runs, received bytes are not parsed; a frmend asks for the next block, and
    // the buffer keeps only that one came, however much arrives after it.
    m.sendcmd = 1;
    m.received(bytes({1, "xyz", "LVL0", 16, 33, 31}), true);
    EXPECT_EQ(m.sendcmd, 1);
    EXPECT_TRUE(m.inbuf.isEmpty());
    m.received(bytes({'c', 2}), true);
    EXPECT_EQ(m.sendcmd, 0);
    m.received(QByteArray(Main::kInbufCap + 1, 'x'), true);
    EXPECT_EQ(m.inbuf, bytes({2}));
    EXPECT_EQ(m.dev[0].gain[0], 160);
}

TEST_F(Tick, TheWatchdogGoesOnToTheConfiguredDevicesOnly) {
    m.numdevices = 3;
    m.online[1] = 0;
    m.online[2] = 0;
    m.online[3] = 1;  // past the count: never tried
    m.curdev = 0;
    m.serwatch = 1;
    m.setDeviceRow(0, Main::DeviceRow::connecting);
    m.Timer1_Action();
    EXPECT_EQ(m.deviceListRows(), QStringList({"Device 1:  - [Not Connected]", "Device 2: - [Off Line]",
                                       "Device 3: - [Off Line]"}));
    EXPECT_EQ(m.curdev, 0);
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_FALSE(m.getnextdata());
    EXPECT_EQ(m.curdev, 2);
}

}  // namespace
