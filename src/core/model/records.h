#pragma once
// The device record and the records nested in it, the link group record and the
// graph switches. Plain values: assigning one copies every field.

#include "model/checked.h"

namespace qv {

using Int32 = qint32;

// The 8 bands of one channel's parametric equaliser.
struct peqstrct {
    Checked<Int32, 7> bp;   // 1 bypassed
    Checked<Int32, 7> bw;   // octaves = value / 100 + 0.02
    Checked<Int32, 7> lvl;  // dB = value / 4 - 30
    Checked<Int32, 7> typ;  // 0 PEQ, 1 LO-SH, 2 HI-SH, 3 AP-1, 4 AP-2
    Checked<Int32, 7> frq;  // Hz = value + 20
    bool operator==(const peqstrct&) const = default;
};

// High-pass (0) and low-pass (1) crossover filters of one channel.
struct xoverstrct {
    Checked<Int32, 1> slope;  // dB/oct = value * 6 + 6
    Checked<Int32, 1> freq;   // Hz = value + 20
    Checked<Int32, 1> typ;    // 0 None, 1 Butwrth, 2 Link-RI, 3 Bessel
    bool operator==(const xoverstrct&) const = default;
};

// The input levels of one output's mixer: 0 off, 1..161 = -40..0 dB.
struct mixstrct {
    Checked<Int32, 7> lvl;
    bool operator==(const mixstrct&) const = default;
};

// The 31-band graphic equaliser of one input (element 31 is spare).
struct geqstrct {
    Checked<Int32, 31> lvl;
    bool operator==(const geqstrct&) const = default;
};

// The FIR filter pair of one output.
struct firstrct {
    Checked<Int32, 1> typ;
    Checked<Int32, 1> freq;
    bool operator==(const firstrct&) const = default;
};

// The six name codes of one channel.
struct namstrct {
    Checked<Int32, 5> name;
    bool operator==(const namstrct&) const = default;
};

// One processor's complete state. Channels 0-7 are inputs, 8-15 outputs.
struct device {
    Checked<Int32, 15> meter;
    Checked<bool, 15> mute;
    Checked<Int32, 7> mic;
    Checked<Int32, 15> gain;
    Checked<Int32, 15> pol;
    Checked<Int32, 15> delay;
    Checked<Int32, 7> geqbp;
    Checked<Int32, 15> metercomp;
    Checked<Int32, 7> cmt;
    Checked<Int32, 7> cma;
    Checked<Int32, 7> cmr;
    Checked<Int32, 7> cmx;
    Checked<Int32, 7> lma;
    Checked<Int32, 7> lmt;
    Checked<Int32, 7> lmr;
    Checked<Int32, 15> dname;
    Checked<peqstrct, 15> peq;
    Checked<xoverstrct, 15> xover;
    Checked<mixstrct, 7> mix;
    Checked<geqstrct, 7> geq;
    Checked<firstrct, 7> fir;
    Checked<namstrct, 15> name;
    Checked<Int32, 7> linmic;
    Checked<Int32, 7> phant;
    Checked<Int32, 3> tap;
    Checked<Int32, 11> ip;
    Checked<Int32, 3> ver;
    Int32 numin = 0;
    Int32 numout = 0;
    Int32 pstnum = 0;
    Checked<Int32, 15> pwd;
    Checked<Int32, 18> lock;
    Int32 hasmic = 0;
    Checked<Int32, 15> prodname;
    Int32 loggedon = 0;
    FixedText<40> msgbar;
    Int32 connected = 0;
    bool operator==(const device&) const = default;
};

// Lock flags of `device::lock`.
enum LockFlag : int {
    lockInMic = 0, lockInSignal, lockInEq, lockInGeq, lockInXover, lockInComp, lockInName,
    lockOutSignal, lockOutEq, lockOutXoverFir, lockOutXover, lockOutLimit, lockOutMix,
    lockOutName, lockPresetRecall, lockPresetStore, lockSystem, lockMute
};

// The 16 characters a link group's name holds.
inline constexpr int kLinkNameLength = 16;

// One link group.
struct lnkstrct {
    FixedText<kLinkNameLength> name;
    Int32 devices = 0;
    Int32 io = 0;
    Int32 modmute = 0;
    Int32 modpol = 0;
    Int32 modgain = 0;
    Int32 moddelay = 0;
    Int32 modeq = 0;
    Int32 modgeq = 0;
    Int32 modxover = 0;
    Int32 modcomp = 0;
    Int32 modlimit = 0;
    Int32 modmix = 0;
    Checked<Int32, 7> dev;   // device 1..16, 0 empty
    Checked<Int32, 7> chan;  // channel 1..8, 0 empty
    Int32 enable = 0;
    bool operator==(const lnkstrct&) const = default;
};

// What the response graph shows.
struct plots {
    bool showmag = false;
    bool showphase = false;
    Checked<bool, 8> chanbl;
    bool showgeq = false;
    bool showpeq = false;
    bool operator==(const plots&) const = default;
};

}  // namespace qv
