// Link propagation end to end: an edit of the current device reaches the linked channels of
// fake processors, over loopback TCP and over pseudo-terminals.
#include "core/e2e/engine_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class Propagation : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool serial() const { return GetParam(); }

    // Three devices read and idle, device 0 current, with two link groups:
    // group 0 links the inputs of devices 1-3 (gain and mute), group 1 the output pairs
    // (1,1), (2,3), (3,8) (equaliser).
    void SetUp() override {
        EngineTest::SetUp();
        for (int k = 0; k < 3; ++k) addFake(serial());
        ASSERT_NO_FATAL_FAILURE(configure(serial()));
        openAnswering(true);
        ASSERT_TRUE(sequenceDone());
        lnkstrct& a = m->lnk[0];
        a.enable = 1;
        a.devices = 1;
        a.io = 0;
        a.modgain = 1;
        a.modmute = 1;
        for (int s = 0; s < 3; ++s) a.dev[s] = s + 1;
        lnkstrct& b = m->lnk[1];
        b.enable = 1;
        b.io = 1;
        b.modeq = 1;
        const int pairs[3][2] = {{1, 1}, {2, 3}, {3, 8}};
        for (int s = 0; s < 3; ++s) {
            b.dev[s] = pairs[s][0];
            b.chan[s] = pairs[s][1];
        }
    }

    int count(int fake, const QByteArray& code) const {
        return static_cast<int>(fakes[fake]->framesWith(code).size());
    }
};

TEST_P(Propagation, AQueuedEditReachesTheLinkedDevicesBeforeTheEditedOne) {
    m->writerqst("LVL0", 2, 0, 0, 0, 200);
    // The linked devices have it at once, the edited device only after the next tick.
    ASSERT_TRUE(spinUntil([&] { return fakes[2]->record.gain[2] == 200; }));
    EXPECT_EQ(fakes[1]->record.gain[2], 200);
    EXPECT_EQ(count(0, "LVL0"), 0);
    EXPECT_EQ(m->dev[1].gain[2], 200);
    EXPECT_EQ(m->dev[2].gain[2], 200);
    tick();
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->record.gain[2] == 200; }));
    for (int k = 1; k <= 2; ++k) {
        ASSERT_EQ(count(k, "LVL0"), 1);
        const Frame f = fakes[k]->framesWith("LVL0").first();
        EXPECT_TRUE(f.checksumOk);
        ASSERT_EQ(f.records.size(), 1);
        EXPECT_EQ(f.records[0].dev, k);
        EXPECT_EQ(f.records[0].ch, 2);
        EXPECT_EQ(f.records[0].io, 0);
    }

    // While a fader is dragged nothing is passed on; the value at its release is.
    m->fadermode = 1;
    m->writerqst("LVL0", 2, 0, 0, 0, 190);
    tick();
    settle();
    EXPECT_EQ(count(1, "LVL0"), 1);
    EXPECT_EQ(fakes[1]->record.gain[2], 200);
    m->fadermode = 0;
    m->writerqst("LVL0", 2, 0, 0, 0, 180);
    ASSERT_TRUE(spinUntil([&] { return fakes[1]->record.gain[2] == 180; }));
    // A change marked not to be linked stays on the edited device.
    m->writerqst("LVL0", 2, 0, 0, 1, 170);
    tick();
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->record.gain[2] == 170; }));
    EXPECT_EQ(fakes[1]->record.gain[2], 180);
    EXPECT_EQ(fakes[2]->record.gain[2], 180);
}

TEST_P(Propagation, AValueSentAtOnceIsPassedOnEvenDuringADrag) {
    m->fadermode = 1;  // sending at once does not look at it
    m->writevalue("MUT0", 4, 0, 0, 0, 1);
    ASSERT_TRUE(spinUntil([&] {
        return fakes[0]->record.mute[4] && fakes[1]->record.mute[4] && fakes[2]->record.mute[4];
    }));
    m->writevalue("MUT0", 5, 0, 0, 1, 1);  // not to be linked
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->record.mute[5]; }));
    settle();
    EXPECT_FALSE(fakes[1]->record.mute[5]);
    EXPECT_FALSE(m->dev[1].mute[5]);
    // Polarity is not carried by the group.
    m->writevalue("POL0", 4, 0, 0, 0, 1);
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->record.pol[4] == 1; }));
    settle();
    EXPECT_EQ(count(1, "POL0"), 0);
    EXPECT_EQ(count(2, "POL0"), 0);
}

TEST_P(Propagation, MemberPairsGetTheBandOnTheirOwnChannel) {
    m->writevalue("EQb0", 0, 1, 3, 0, 1);  // output 1 of device 1 is the pair (1,1)
    m->writevalue("EQB0", 0, 1, 3, 0, 250);
    ASSERT_TRUE(spinUntil([&] {
        return fakes[1]->record.peq[8 + 2].bw[3] == 250 && fakes[2]->record.peq[8 + 7].bw[3] == 250;
    }));
    EXPECT_EQ(fakes[1]->record.peq[8 + 2].bp[3], 1);
    EXPECT_EQ(fakes[2]->record.peq[8 + 7].bp[3], 1);
    EXPECT_EQ(m->dev[1].peq[10].bw[3], 250);
    // Output 2 of device 1 is in no group.
    const int before = count(1, "EQB0");
    m->writevalue("EQB0", 1, 1, 3, 0, 100);
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->record.peq[9].bw[3] == 100; }));
    settle();
    EXPECT_EQ(count(1, "EQB0"), before);
}

TEST_P(Propagation, AnOfflineTargetKeepsTheValueInItsRecordOnly) {
    m->dev[2].connected = 0;
    const int before = static_cast<int>(fakes[2]->frames.size());
    m->writevalue("LVL0", 6, 0, 0, 0, 11);
    ASSERT_TRUE(spinUntil([&] { return fakes[1]->record.gain[6] == 11; }));
    settle();
    EXPECT_EQ(m->dev[2].gain[6], 11);
    EXPECT_EQ(fakes[2]->frames.size(), before);
    EXPECT_NE(fakes[2]->record.gain[6], 11);
}

INSTANTIATE_TEST_SUITE_P(Links, Propagation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });

}  // namespace
