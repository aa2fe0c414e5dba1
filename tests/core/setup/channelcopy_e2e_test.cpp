// Channel copies end to end: fake processors over loopback TCP and pseudo-terminals take
// every copied value, and nothing else of theirs changes.
#include "core/e2e/engine_fixture.h"
#include "setup/channelcopy.h"

using namespace qv;
using namespace qv::test;

namespace {

// `target` with channel dstCh of `side` set to channel srcCh of `source` in every family
// that side has.
device copied(device target, const device& source, int side, int srcCh, int dstCh) {
    const int s = srcCh + 8 * side, t = dstCh + 8 * side;
    target.mute[t] = source.mute[s];
    target.pol[t] = source.pol[s];
    target.gain[t] = source.gain[s];
    target.delay[t] = source.delay[s];
    target.peq[t] = source.peq[s];
    target.xover[t] = source.xover[s];
    if (side == 0) {
        target.mic[dstCh] = source.mic[srcCh];
        target.geqbp[dstCh] = source.geqbp[srcCh];
        target.geq[dstCh] = source.geq[srcCh];
        target.cma[dstCh] = source.cma[srcCh];
        target.cmt[dstCh] = source.cmt[srcCh];
        target.cmr[dstCh] = source.cmr[srcCh];
        target.cmx[dstCh] = source.cmx[srcCh];
    } else {
        target.lmt[dstCh] = source.lmt[srcCh];
        target.lma[dstCh] = source.lma[srcCh];
        target.lmr[dstCh] = source.lmr[srcCh];
        target.mix[dstCh] = source.mix[srcCh];
    }
    return target;
}

CopySelection every(Int32 side, Int32 srcDev, Int32 srcCh, Int32 dstDev, Int32 dstCh) {
    CopySelection s{side, srcDev, srcCh, dstDev, dstCh, {}};
    s.ticked.fill(true);
    return s;
}

class ChannelCopyE2e : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int k = 0; k < 2; ++k) addFake(GetParam());
        configure(GetParam());
        openAnswering(true);
        ASSERT_TRUE(sequenceDone());
        ASSERT_EQ(m->curdev, 0);
    }

    // Runs a copy and waits until the target fake has taken `frames` more frames.
    void run(const CopySelection& s, int frames) {
        FakeProcessor& target = *fakes[size_t(s.dstDev)];
        const qsizetype before = target.frames.size();
        ChannelCopy copy(*m);
        ASSERT_EQ(copy.setupcopy(s), ChannelCopy::Outcome::Copied);
        ASSERT_TRUE(spinUntil([&] { return target.frames.size() >= before + frames; }));
        settle();
        EXPECT_EQ(target.frames.size(), before + frames);
        for (qsizetype i = before; i < target.frames.size(); ++i)
            EXPECT_TRUE(target.frames[i].checksumOk);
    }
};

}  // namespace

TEST_P(ChannelCopyE2e, AnInputToAnotherDeviceAndAnOutputWithinTheCurrentOne) {
    const device source = fakes[0]->record;
    const device other = copied(fakes[1]->record, source, 0, 1, 4);
    run(every(0, 0, 1, 1, 4), 52);
    EXPECT_TRUE(comparable(fakes[1]->record) == comparable(other));
    EXPECT_TRUE(comparable(m->dev[1]) == comparable(other));
    EXPECT_TRUE(fakes[0]->record == source);

    // To the current device each frame waits for the device's answer before the next.
    const device own = copied(source, source, 1, 2, 7);
    run(every(1, 0, 2, 0, 7), 26);
    EXPECT_TRUE(comparable(fakes[0]->record) == comparable(own));
    EXPECT_TRUE(comparable(m->dev[0]) == comparable(own));
}

INSTANTIATE_TEST_SUITE_P(Links, ChannelCopyE2e, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });
