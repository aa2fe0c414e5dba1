// Waits count themselves, nested ones included, and say once when the outermost has ended.
#include <gtest/gtest.h>

#include "model/clock.h"
#include "support/doubles.h"

using namespace qv;
using namespace qv::test;

TEST(WaitScope, NestedWaitsEndOnceAtTheOutermost) {
    ManualClock clock;
    clock.processEvents = false;
    int ended = 0;
    QList<int> depths;
    WaitScope::onOutermostEnd(&ended, [&] { ++ended; });
    // A user's click inside the wait starts a wait of its own.
    bool inner = false;
    clock.onYield = [&] {
        depths << WaitScope::depth();
        if (!inner) {
            inner = true;
            clock.waitUntil([] { return false; }, 2);
        }
    };
    EXPECT_EQ(WaitScope::depth(), 0);
    EXPECT_FALSE(clock.waitUntil([] { return false; }, 5));
    WaitScope::removeListener(&ended);
    EXPECT_EQ(WaitScope::depth(), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(depths.value(0), 1);
    EXPECT_EQ(depths.value(1), 2);

    // a wait that is over at once counts too; a removed listener hears nothing
    clock.onYield = nullptr;
    clock.pause();
    EXPECT_TRUE(clock.waitUntil([] { return true; }, 5));
    EXPECT_EQ(ended, 1);
}
