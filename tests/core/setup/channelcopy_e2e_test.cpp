// Channel copies end to end: fake processors over loopback TCP and pseudo-terminals take
// every copied value, and nothing else of theirs changes.
#include "core/e2e/engine_fixture.h"
#include "setup/channelcopy.h"
#include "support/copying.h"

using namespace qv;
using namespace qv::test;

namespace {

class ChannelCopyE2e : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int k = 0; k < 2; ++k) addFake(GetParam());
        ASSERT_NO_FATAL_FAILURE(configure(GetParam()));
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
    const device other = copiedChannel(fakes[1]->record, source, 0, 1, 4);
    ASSERT_NO_FATAL_FAILURE(run(everyModule(0, 0, 1, 1, 4), 52));
    EXPECT_TRUE(comparable(fakes[1]->record) == comparable(other));
    EXPECT_TRUE(comparable(m->dev[1]) == comparable(other));
    EXPECT_TRUE(fakes[0]->record == source);

    // To the current device each frame waits for the device's answer before the next.
    const device own = copiedChannel(source, source, 1, 2, 7);
    ASSERT_NO_FATAL_FAILURE(run(everyModule(1, 0, 2, 0, 7), 26));
    EXPECT_TRUE(comparable(fakes[0]->record) == comparable(own));
    EXPECT_TRUE(comparable(m->dev[0]) == comparable(own));
}

INSTANTIATE_TEST_SUITE_P(Links, ChannelCopyE2e, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Tcp"; });
