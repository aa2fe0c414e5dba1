// The equaliser copy: eight bands of a property in one frame, five frames per channel.
#include <gtest/gtest.h>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

// One frame handed to the copy sender's sink, with the device it was meant for.
struct Sent {
    int dev;
    QByteArray frame;
};

// Two devices with equal records built from param_init; the sink collects frames in a list, so
// tests read exactly what would go out and in what order.
struct EqCopy : ::testing::Test {
    Main m;
    QList<Sent> sent;

    void SetUp() override {
        m.Timer1.stop();
        m.numdevices = 2;
        m.param_init();  // device 0's record
        m.dev[1] = m.dev[0];
        m.copywin().setSink([this](Int32 d, const QByteArray& f) { sent.append({d, f}); });
    }

    // parseFrames takes its stream by reference, so each frame is copied into a local array first.
    QList<Frame> decoded() const {
        QList<Frame> out;
        for (const Sent& s : sent) {
            QByteArray stream = s.frame;
            out << parseFrames(stream);
        }
        return out;
    }
};

}  // namespace

TEST_F(EqCopy, DefaultBandsGoOutAsTheFiveFramesOfTheWire) {
    // The arguments are the target device, target channel, side, source device and source channel,
    // as the next test's expected record shows.
    m.copywin().copyEQdata(1, 2, 0, 0, 0);

    ASSERT_EQ(sent.size(), 5);
    QByteArray bandRecords;
    // Bands 1 to 7 follow band 0's command as short records whose tag 11 carries 32 plus the band
    // number.
    for (int b = 1; b <= 7; ++b) bandRecords += bytes({12, 32, 11, 32 + b, 9, 32, 16, 32, 31});
    const QByteArray type =
        bytes({1, "W", 127, 3, "EQT0", 8, 33, 12, 32, 11, 32, 9, 32, 10, 34, 16, 32, 31}) +
        bandRecords + bytes({61, 2});
    EXPECT_EQ(codes(sent[0].frame), codes(type));
    // Lengths differ because each property's values take a different number of digits, as the
    // counts below show.
    const int lengths[5] = {86, 92, 100, 99, 86};
    const char* order[5] = {"EQT0", "EQL0", "EQF0", "EQB0", "EQb0"};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(order[k]);
        EXPECT_EQ(sent[k].dev, 1);
        EXPECT_EQ(sent[k].frame.size(), lengths[k]);
        EXPECT_EQ(sent[k].frame.mid(4, 4), order[k]);
        // The second-last byte is the checksum of everything before the last two bytes.
        EXPECT_EQ(sent[k].frame.at(sent[k].frame.size() - 2),
                  char(Main::checksum(sent[k].frame.chopped(2))));
    }
    // level 120 in two digits everywhere; frequency 980 in three; bandwidth 0 in two digits
    // in the band 0 command and three in the band records
    EXPECT_EQ(sent[1].frame.count(bytes({17, 33, 56})), 8);
    EXPECT_EQ(sent[2].frame.count(bytes({18, 32, 42, 52})), 8);
    EXPECT_EQ(sent[3].frame.count(bytes({17, 32, 32, 31})), 1);
    EXPECT_EQ(sent[3].frame.count(bytes({18, 32, 32, 32, 31})), 7);
}

TEST_F(EqCopy, AnOutputChannelArrivesWholeAndNothingElseChanges) {
    m.dev[0] = distinctRecord(1, "SRC");
    m.dev[1] = distinctRecord(2, "DST");
    const device source = m.dev[0];
    device expected = m.dev[1];
    // Only the target channel's EQ changes: output channel 3 of device 1 is peq[8 + 3], and output
    // channel 7 of device 0 is peq[15].
    expected.peq[8 + 3] = source.peq[15];
    m.copywin().copyEQdata(1, 3, 1, 0, 7);

    EXPECT_TRUE(m.dev[0] == source);
    EXPECT_TRUE(m.dev[1] == expected);
    // What the processor makes of the frames: every band of every property, on output 3.
    const QList<Frame> frames = decoded();
    ASSERT_EQ(frames.size(), 5);
    // eqProperties splits one channel's EQ into the five properties in frame order, each with its
    // code and its eight band values.
    const auto props = CopySender::eqProperties(source.peq[15]);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(frames[k].checksumOk);
        ASSERT_EQ(frames[k].records.size(), 8);
        for (int b = 0; b < 8; ++b) {
            const Record& r = frames[k].records[b];
            EXPECT_EQ(r.code, props[size_t(k)].code.toLatin1());
            EXPECT_EQ(r.dev, 1);
            EXPECT_EQ(r.io, 1);
            EXPECT_EQ(r.ch, 3);
            EXPECT_EQ(r.idx, b);
            EXPECT_EQ(r.value, props[size_t(k)].bands[size_t(b)]);
        }
    }
}

TEST_F(EqCopy, UnconfiguredOrPasswordLockedTargetsTakeNothing) {
    m.dev[1] = distinctRecord(2, "DST");
    const device target = m.dev[1];
    // With one device configured, device index 1 is out of range as target or source, as are
    // channel 8 and side 2; each call throws before changing the record.
    m.numdevices = 1;
    EXPECT_THROW(m.copywin().copyEQdata(1, 0, 0, 0, 0), OutOfRange);
    EXPECT_THROW(m.copywin().copyEQdata(0, 0, 0, 1, 0), OutOfRange);
    EXPECT_THROW(m.copywin().copyEQdata(0, 8, 0, 0, 0), OutOfRange);
    EXPECT_THROW(m.copywin().copyEQdata(0, 1, 2, 0, 0), OutOfRange);
    EXPECT_TRUE(m.dev[1] == target);
    // configured, but with a password the user has not logged on to
    m.numdevices = 2;
    // A password set with nobody logged on makes the copy to device 1 a silent no-op: no throw, no
    // change and no frame.
    m.dev[1].pwd[3] = 1;
    m.dev[1].loggedon = 0;
    const device locked = m.dev[1];
    m.copywin().copyEQdata(1, 0, 0, 0, 0);
    EXPECT_TRUE(m.dev[1] == locked);
    EXPECT_TRUE(sent.isEmpty());
}
