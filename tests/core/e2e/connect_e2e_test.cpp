// The connect sequence, editing and meters against fake processors on loopback TCP and on
// pseudo-terminals.
#include "engine_fixture.h"
#include "support/floods.h"

using namespace qv;
using namespace qv::test;

namespace {

class Connect : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool serial() const { return GetParam(); }

    // The order in which the fakes received their frames, by fake number.
    QList<int> order;
    void watchOrder() {
        for (int k = 0; k < static_cast<int>(fakes.size()); ++k)
            QObject::connect(fakes[k].get(), &FakeProcessor::frameReceived,
                             [this, k](const Frame&) { order << k; });
    }
};

TEST_P(Connect, OpenWithYesReadsEveryDeviceInOrderAndEndsOnDeviceZero) {
    for (int k = 0; k < 3; ++k) addFake(serial());
    ASSERT_NO_FATAL_FAILURE(configure(serial()));
    watchOrder();

    openAnswering(true);
    ASSERT_TRUE(sequenceDone()) << m->deviceListRows().join(" | ").toStdString();

    ASSERT_EQ(m->deviceListRows(),
              QStringList({"Device 1: DEV1 - [Connected]", "Device 2: DEV2 - [Connected]",
                           "Device 3: DEV3 - [Connected]"}))
        << m->deviceListRows().join(" | ").toStdString();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(comparable(m->dev[k]), comparable(fakes[k]->record));
        EXPECT_EQ(m->dev[k].connected, 1);
        EXPECT_EQ(m->dev[k].loggedon, 1);  // no password
        EXPECT_TRUE(fakes[k]->frames.first().checksumOk);
    }
    EXPECT_EQ(m->dev[0].msgbar.get(), serial() ? "The serial port was opened." : "Connection OK");
    // Preset names are one table: the last device read wrote it.
    EXPECT_EQ(m->pname, fakes[2]->presets);
    EXPECT_EQ(m->curdev, 0);
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(views.isVisible(Win::Window6));

    // One device at a time, in order; the devices after the first get the read request twice.
    EXPECT_EQ(order, QList<int>({0, 1, 1, 2, 2}));
    EXPECT_EQ(fakes[0]->readRequests(), 1);
    EXPECT_EQ(fakes[1]->readRequests(), 2);
    EXPECT_EQ(fakes[2]->readRequests(), 2);
    EXPECT_EQ(fakes[1]->frames.first().bytes,
              QByteArray("\x01R\x7f\x03%SU0\x08!\x1f", 11) + char(58) + char(2));
    EXPECT_TRUE(prompts.messages.filter("firmware").isEmpty());

    // Device 0's link is up again for editing.
    if (serial()) {
        EXPECT_TRUE(m->Serial1.isOpen());
        EXPECT_TRUE(fakes[0]->ptyPath().endsWith(m->Serial1.port()));
        EXPECT_TRUE(fakes[0]->strayBytes.startsWith(QByteArray(1, '\0')));
        EXPECT_EQ(m->Serial1.baudRate(), 115200);
        EXPECT_EQ(m->Serial1.dataBits(), 8);
        EXPECT_EQ(m->Serial1.stopBits(), 2);
        EXPECT_FALSE(m->Serial1.hasParity());
        EXPECT_FALSE(m->Serial1.hasFlowControl());
    } else {
        EXPECT_TRUE(m->TCPSocket1.isConnected());
        EXPECT_EQ(m->TCPSocket1.address(), fakes[0]->address().toString());
    }
}

TEST_P(Connect, AnEditQueuedWithWriterqstReachesTheDeviceOnTheNextTick) {
    addFake(serial());
    addFake(serial());
    ASSERT_NO_FATAL_FAILURE(configure(serial()));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    FakeProcessor& f = *fakes[0];
    const int before = static_cast<int>(f.frames.size());

    const Int32 held = m->dev[0].gain[11];
    m->fadermode = 1;  // a drag: no link propagation
    m->writerqst("LVL0", 3, 1, 0, 0, 200);
    m->writerqst("LVL0", 3, 1, 0, 0, 201);  // only the latest of a tick goes out
    EXPECT_EQ(m->mode, modeedit);
    EXPECT_EQ(f.frames.size(), before);
    m->Timer1_Action();
    ASSERT_TRUE(spinUntil([&] { return f.record.gain[11] == 201 && m->mode == modeidle; }));
    ASSERT_EQ(f.frames.size(), before + 1);
    EXPECT_TRUE(f.frames.last().checksumOk);
    // A drag stores its values itself: the echo is left alone while it holds the control.
    EXPECT_EQ(m->dev[0].gain[11], held);
    EXPECT_EQ(fakes[1]->record.gain[11], distinctRecord(2, "DEV 2").gain[11]);
    EXPECT_TRUE(m->rqststr.isEmpty());

    m->fadermode = 0;
    m->writerqst("LVL0", 3, 1, 0, 0, 202);
    m->Timer1_Action();
    ASSERT_TRUE(spinUntil([&] { return f.record.gain[11] == 202 && m->mode == modeidle; }));
    EXPECT_EQ(m->dev[0].gain[11], 202);  // the echo is stored
}

TEST_P(Connect, MetersArePolledWhileIdleAndLandInTheRecord) {
    addFake(serial());
    ASSERT_NO_FATAL_FAILURE(configure(serial()));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    views.visible << Win::meters;
    FakeProcessor& f = *fakes[0];

    for (int poll = 1; poll <= 2; ++poll) {
        SCOPED_TRACE(poll);
        clock.advance(Main::kTickMs * 60 / 1000);  // the pump's ticks stand frames apart
        tick();
        ASSERT_TRUE(spinUntil([&] { return m->dev[0].meter == f.record.meter; }));
        ASSERT_TRUE(takeIn(*m));
        EXPECT_EQ(f.meterPolls(), poll);
        EXPECT_EQ(m->dev[0].metercomp, f.record.metercomp);
    }
    EXPECT_NE(m->dev[0].meter, distinctRecord(1, "DEV 1").meter);  // the levels move
    EXPECT_GE(views.count("meters meters"), 2);
    EXPECT_EQ(m->mode, modeidle);

    // Nothing is polled while a request is queued: that tick sends the request instead.
    m->writerqst("MUT0", 0, 0, 0, 0, 1);
    tick();
    EXPECT_EQ(f.meterPolls(), 2);
}

TEST_P(Connect, AnswerNoListsEveryDeviceOffLineAndOpensNothing) {
    for (int k = 0; k < 3; ++k) addFake(serial());
    ASSERT_NO_FATAL_FAILURE(configure(serial()));
    openAnswering(false);
    settle();
    EXPECT_EQ(m->deviceListRows(), QStringList({"Device 1: - [Off Line]", "Device 2: - [Off Line]",
                                       "Device 3: - [Off Line]"}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m->dev[k].msgbar.get(), "Off Line");
        EXPECT_EQ(m->dev[k].connected, 0);
        EXPECT_EQ(m->dev[k].gain[0], 160);  // every record starts from the defaults
        EXPECT_TRUE(fakes[k]->frames.isEmpty());
        EXPECT_EQ(fakes[k]->connections(), 0);
    }
    EXPECT_EQ(m->curdev, 0);
    EXPECT_TRUE(views.isVisible(Win::devlist));
}

// A device that sends faster than the program reads: what it sends is held back in the link
// while the program takes in one read per pass of its event loop, and every block arrives,
// whole and in order.
TEST_P(Connect, AFloodIsTakenInWholeAndInOrder) {
    FakeProcessor& f = addFake(serial());
    ASSERT_NO_FATAL_FAILURE(configure(serial()));
    openAnswering(true);
    ASSERT_TRUE(sequenceDone());
    QList<QByteArray> writes = changingWrites(serial() ? 512 * 1024 : 4 * 1024 * 1024, 64 * 1024);
    QList<Record> gains, mutes;
    for (int ch = 0; ch < 16; ++ch) {
        gains << valueRecord(ch / 8, ch % 8, 0, ch * 5 + 3);
        mutes << valueRecord(ch / 8, ch % 8, 0, ch % 3 == 0 ? 1 : 0);
    }
    writes << ReplyWriter::block("LVL0", gains, 0) + ReplyWriter::block("MUT0", mutes, 0);
    quint64 blocks = 0;
    for (const QByteArray& w : writes) blocks += quint64(w.count(char(2)));
    const quint64 before = m->replyBlocks;
    for (const QByteArray& w : writes) f.sendRaw(w);
    ASSERT_TRUE(spinUntil([&] { return m->replyBlocks >= before + blocks; }, 30000));
    ASSERT_TRUE(takeIn(*m));
    EXPECT_EQ(m->replyBlocks, before + blocks);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(m->dev[0].gain[ch], ch * 5 + 3) << ch;
        EXPECT_EQ(m->dev[0].mute[ch], ch % 3 == 0) << ch;
    }
    EXPECT_TRUE(m->inbuf.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, Connect, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

}  // namespace
