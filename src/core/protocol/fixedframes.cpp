/*
 * Builds fixed multi-record frames with FrameWriter: the meter request, the graphic and parametric
 * EQ resets, and batches of switch, mic level, FIR tap, unlock, password and lock flag values. The
 * first record of a batch writes its address fields, and later records write only the fields they
 * change. Each function returns everything written as one frame.
 */
#include "protocol/fixedframes.h"

#include "protocol/frame.h"

namespace qv::proto {

// A full record for input 0, then records for inputs 1..7 and outputs 0..7: sixteen channels in
// all.
QByteArray meterRequest(int dev) {
    FrameWriter w;
    w.command("MTR0").field(devtag, dev).field(iotag, 0).field(chtag, 0);
    w.field(idxtag, 0).field(idx2tag, 0).end();
    for (int c = 1; c <= 7; ++c) w.field(iotag, 0).field(chtag, c).end();
    for (int c = 0; c <= 7; ++c) w.field(iotag, 1).field(chtag, c).end();
    return w.take();
}

// Sets the 31 graphic EQ bands 0..30 of channel ch, always on the input side, to kResetLevel, then
// writes 0 to EQb1 index 0.
QByteArray geqReset(int dev, int ch) {
    FrameWriter w;
    w.command("EQL1").field(devtag, dev).field(iotag, 0).field(chtag, ch);
    w.field(idxtag, 0).value(2, kResetLevel).end();
    for (int b = 1; b <= 30; ++b) w.field(idxtag, b).value(2, kResetLevel).end();
    w.command("EQb1").field(devtag, dev).field(iotag, 0).field(chtag, ch);
    w.field(idxtag, 0).value(1, 0).end();
    return w.take();
}

QByteArray peqReset(int dev, int ch) {
    // A channel box 0..15 is split into side and channel, so 10 gives side 1, channel 2.
    const int side = ch > 7 ? 1 : 0;
    const int channel = ch > 7 ? ch - 8 : ch;
    struct Part {
        const char* code;
        int width;
        int value;
    };
    static constexpr Part kParts[] = {
        {"EQL0", 2, kResetLevel},
        {"EQF0", 2, kResetFrequency},
        {"EQB0", 1, kResetBandwidth},
        {"EQT0", 1, 0},
        {"EQb0", 1, 0},
    };
    FrameWriter w;
    // Each of the five parametric parameters gets a full address record for band 0, then bands
    // 1..7, all at its reset value.
    for (const Part& p : kParts) {
        w.command(p.code).field(devtag, dev).field(iotag, side).field(chtag, channel);
        w.field(idxtag, 0).value(p.width, p.value).end();
        for (int b = 1; b <= 7; ++b) w.field(idxtag, b).value(p.width, p.value).end();
    }
    return w.take();
}

QByteArray inputSwitches(const char* code, int dev, const QList<int>& values) {
    FrameWriter w;
    w.command(code).field(devtag, dev).field(iotag, 0).field(chtag, 0).field(idxtag, 0);
    // values.value(0) yields 0 for an empty list, so an empty list still sends one record with
    // value 0; each later entry i goes to index i.
    w.value(1, values.value(0)).end();
    for (int i = 1; i < values.size(); ++i)
        w.command(code).field(idxtag, i).value(1, values.at(i)).end();
    return w.take();
}

QByteArray micLevels(int dev, const QList<int>& values) {
    FrameWriter w;
    // Like inputSwitches, but later entries step the channel field instead of the index.
    w.command("MIC0").field(devtag, dev).field(idxtag, 0).field(chtag, 0).field(iotag, 0);
    w.value(1, values.value(0)).end();
    for (int i = 1; i < values.size(); ++i)
        w.command("MIC0").field(chtag, i).value(1, values.at(i)).end();
    return w.take();
}

QByteArray firTaps(int dev, const std::array<int, 4>& taps) {
    FrameWriter w;
    w.command("%TP0").field(devtag, dev).field(iotag, 1).field(chtag, 0).field(idxtag, 0);
    w.value(1, taps[0]).end();
    for (int i = 1; i <= 3; ++i) {
        // Taps 1..3 go to output channels 2, 4 and 6 with indices 1..3; tap 0 is written to
        // channel 0.
        w.command("%TP0").field(iotag, 1).field(chtag, 2 * i).field(idxtag, i);
        w.value(1, taps[static_cast<size_t>(i)]).end();
    }
    return w.take();
}

QByteArray unlock(int dev) {
    FrameWriter w;
    w.command("%Lb0").field(devtag, dev).value(1, 0).end();
    return w.take();
}

QByteArray password(int dev, const std::array<int, 4>& codes) {
    FrameWriter w;
    for (int i = 0; i < 4; ++i)
        w.command("%LP0").field(devtag, dev).field(idxtag, i).value(1, codes[size_t(i)]).end();
    return w.take();
}

QByteArray lockFlags(int dev, const std::array<int, 18>& flags) {
    FrameWriter w;
    w.command("%LK0").field(devtag, dev).field(idxtag, 0).value(1, flags[0]).end();
    // Eighteen flags in all, at indices 0..17.
    for (int n = 1; n <= 17; ++n)
        w.command("%LK0").field(idxtag, n).value(1, flags[size_t(n)]).end();
    return w.take();
}

}  // namespace qv::proto
