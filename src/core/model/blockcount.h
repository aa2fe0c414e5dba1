#pragma once
// How far a transfer of blocks got. A boot loader asks for each block once it holds the one
// before, and a panel acknowledges each: a block is confirmed when the request or
// acknowledgement after it came, and the last block sent without one was on its way when the
// transfer stopped. The texts that say it are units/blocktransfertext.h.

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

}  // namespace qv
