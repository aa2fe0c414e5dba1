#pragma once
// How far a firmware upgrade got, as its messages say it. A boot loader asks for each block
// once it holds the one before: a block is confirmed when the request after it came, and the
// last block sent without one was on its way when the upgrade stopped.

#include <QString>

namespace qv {

// How far a transfer of blocks got: the blocks the other end confirmed, and whether the next
// one was sent without its confirmation.
struct BlocksSent {
    int confirmed = 0;
    bool onItsWay = false;
    // Of `sent` blocks, the last confirmed (`lastConfirmed`) or on its way.
    static BlocksSent of(int sent, bool lastConfirmed) {
        const bool onItsWay = sent > 0 && !lastConfirmed;
        return {sent - (onItsWay ? 1 : 0), onItsWay};
    }
};

// "5 of 128 blocks sent; block 6 may have been sent only in part" for `confirmed` blocks with
// the next `onItsWay`, or "5 of 128 blocks sent" with none on its way.
QString blocksSentText(int confirmed, bool onItsWay, int total);
inline QString blocksSentText(BlocksSent b, int total) {
    return blocksSentText(b.confirmed, b.onItsWay, total);
}

// A firmware upgrade whose link to `peer` ("the device") closed or failed: "The connection to
// the device was lost during the firmware upgrade (5 of 128 blocks sent; block 6 may have
// been sent only in part). The upgrade was stopped."
QString upgradeLinkLostText(const QString& peer, BlocksSent b, int total);

}  // namespace qv
