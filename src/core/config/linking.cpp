// Passing a change on to the channels of its link groups.
#include <QtDebug>

#include "model/main.h"

namespace qv {

namespace {

// Which flag of a link group carries a code, and whether the change's index travels with it
// (the channel strip codes have none and pass 0).
struct Family {
    Int32 lnkstrct::*flag;
    bool keepsIndex;
};

std::optional<Family> familyOf(const QString& code) {
    const QString c = code.toUpper();  // "EQB0" and "EQb0" both belong to the equaliser
    if (c == u"MUT0") return Family{&lnkstrct::modmute, false};
    if (c == u"LVL0") return Family{&lnkstrct::modgain, false};
    if (c == u"POL0") return Family{&lnkstrct::modpol, false};
    if (c == u"DLY3") return Family{&lnkstrct::moddelay, false};
    if (c == u"EQT0" || c == u"EQL0" || c == u"EQF0" || c == u"EQB0")
        return Family{&lnkstrct::modeq, true};
    if (c == u"EQL1" || c == u"EQB1") return Family{&lnkstrct::modgeq, true};
    if (c == u"LMR0" || c == u"LMA0" || c == u"LMT0") return Family{&lnkstrct::modlimit, true};
    if (c == u"CMT0" || c == u"CMA0" || c == u"CMR0" || c == u"CMX0")
        return Family{&lnkstrct::modcomp, true};
    if (c == u"XRF0" || c == u"XRT0" || c == u"XRS0") return Family{&lnkstrct::modxover, true};
    if (c == u"MIX0") return Family{&lnkstrct::modmix, true};
    return std::nullopt;  // microphone, names, FIR and system codes are never linked
}

}  // namespace

CopySender& Main::copywin() {
    if (!copywin_) copywin_ = std::make_unique<CopySender>(*this);
    return *copywin_;
}

void Main::checklinks(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 value) {
    const std::optional<Family> family = familyOf(code);
    if (!family || ch < 0 || ch > 7 || io < 0 || io > 1) return;
    const Int32 index = family->keepsIndex ? idx : 0;
    // Read once: a send to the current device waits and lets other events run meanwhile.
    const Int32 self = curdev + 1;
    const Int32 channel = ch + 1;

    auto send = [&](Int32 d, Int32 c) {
        // Only configured devices are targets.
        if (d > deviceCount()) return;
        try {
            copywin().copydata(code, d - 1, c - 1, io, index, 0, value);
        } catch (const OutOfRange& e) {
            qWarning("link propagation of %s skipped: %s", qPrintable(code), e.what());
        }
    };

    for (int i = 0; i <= 31; ++i) {
        const lnkstrct group = lnk[i];  // a copy: the groups may be edited during a send
        if (group.enable != 1 || group.io != io || group.*(family->flag) != 1) continue;
        if (group.devices == 1) {
            // The same channel on every listed device but the current one.
            for (int j = 0; j <= 7; ++j) {
                const Int32 d = group.dev[j];
                if (d >= 1 && d != self) send(d, channel);
            }
            continue;
        }
        bool member = false;
        for (int j = 0; j <= 7; ++j)
            member = member || (group.dev[j] == self && group.chan[j] == channel);
        if (!member) continue;
        for (int j = 0; j <= 7; ++j) {
            const Int32 d = group.dev[j];
            const Int32 c = group.chan[j];
            if (d < 1 || c < 1 || c > 8 || (d == self && c == channel)) continue;
            send(d, c);
        }
    }
}

}  // namespace qv
