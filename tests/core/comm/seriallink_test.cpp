// The serial link on a pseudo-terminal whose far end goes away.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "comm/links.h"
#include "support/fake_processor.h"
#include "support/loopback.h"

using namespace qv;
using namespace qv::test;

// A line that hangs up is told at once, once, with the link closed by then (a hung-up line
// that stayed open would keep Qt's read notifier firing); what came before it can still be
// read. The line is hung up in each state the link can be in: idle, with bytes unread, and
// while a write is still on its way.
TEST(SerialLinkLine, AHungUpLineFailsTheLinkAtOnceAndKeepsWhatCameBefore) {
    enum class Before { nothing, bytesUnread, writePending };
    for (const Before before : {Before::nothing, Before::bytesUnread, Before::writePending}) {
        SCOPED_TRACE(static_cast<int>(before));
        PseudoTerminal far;
        SerialLink link;
        link.setPort(far.open());
        ASSERT_TRUE(link.open());
        int failures = 0;
        bool openWhenTold = true;
        QObject::connect(&link, &SerialLink::failed, [&] {
            ++failures;
            openWhenTold = link.isOpen();
        });
        if (before == Before::bytesUnread) {
            far.write("\x02\x06\x03");
            ASSERT_TRUE(spinUntil([&] { return link.bytesAvailable() == 3; }, 1000));
        }
        if (before == Before::writePending) link.write(QByteArray(64 * 1024, 'x'));

        QElapsedTimer real;
        real.start();
        far.hangUp();
        ASSERT_TRUE(spinUntil([&] { return failures > 0; }, 2000));
        EXPECT_LT(real.elapsed(), 1000);
        EXPECT_FALSE(openWhenTold);
        EXPECT_FALSE(link.isOpen());
        spinUntil([] { return false; }, 50);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(link.readAll(),
                  before == Before::bytesUnread ? QByteArray("\x02\x06\x03") : QByteArray());
        EXPECT_EQ(link.write("more"), -1);
    }
}
