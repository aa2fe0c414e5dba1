#pragma once
// Channel copies as tests state them: every module of a side, and the record a copy must
// leave behind, written out family by family.

#include "model/records.h"
#include "setup/channelcopy.h"

namespace qv::test {

inline CopySelection everyModule(Int32 side, Int32 srcDev, Int32 srcCh, Int32 dstDev, Int32 dstCh) {
    CopySelection s{side, srcDev, srcCh, dstDev, dstCh, {}};
    s.ticked.fill(true);
    return s;
}

// `target` with channel dstCh of `side` set to channel srcCh of `source` in every family
// that side has.
inline device copiedChannel(device target, const device& source, int side, int srcCh, int dstCh) {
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

}  // namespace qv::test
