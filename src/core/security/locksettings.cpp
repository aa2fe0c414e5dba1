/*
 * Maps the lock dialog's 17 boxes onto the device's 18 lock flags. It reads the current device's
 * flags into ticks and writes ticks back to both the model and the processor.
 */
#include "security/locksettings.h"

#include "model/main.h"
#include "protocol/fixedframes.h"
#include "security/access.h"

namespace qv {

LockSettings::LockSettings(Main& main) : main_(main) {}

const std::array<QString, LockSettings::kBoxes>& LockSettings::captions() {
    static const std::array<QString, kBoxes> names = {
        QStringLiteral("In-Mic"),       QStringLiteral("In-Signal"),
        QStringLiteral("In-EQ"),        QStringLiteral("In-GEQ"),
        QStringLiteral("In-Xover"),     QStringLiteral("In-Comp"),
        QStringLiteral("In-Name"),      QStringLiteral("Out-signal"),
        QStringLiteral("Out-EQ"),       QStringLiteral("Out-Xover"),
        QStringLiteral("Out-Limit"),    QStringLiteral("Out-Mix"),
        QStringLiteral("Out-Name"),     QStringLiteral("Preset Recall"),
        QStringLiteral("Preset Store"), QStringLiteral("System"),
        QStringLiteral("Mute"),
    };
    return names;
}

// Boxes 0..8 show flags 0..8 and boxes 9..16 show flags 10..17, so flag 9 has no box of its own.
int LockSettings::shownFlag(int box) { return box <= 8 ? box : box + 1; }

// Flag 9 maps to box 9, so on apply it takes the same value as flag 10: ticking Out-Xover sets
// both.
int LockSettings::boxOfFlag(int flag) { return flag <= 9 ? flag : flag - 1; }

LockSettings::Boxes LockSettings::boxes() const {
    Boxes out{};
    if (!main_.dev.inBounds(main_.curdev)) return out;
    const device& d = main_.cur();
    for (int k = 0; k < kBoxes; ++k) out[size_t(k)] = d.lock.at(shownFlag(k)) == 1;
    return out;
}

Applied LockSettings::apply(const Boxes& ticked) {
    if (main_.refuseEdit()) return Applied::refused(main_.refusalText());
    if (!main_.dev.inBounds(main_.curdev) || passwordLocked(main_.cur())) return Applied::locked();
    std::array<int, 18> flags{};
    device& d = main_.cur();
    for (int n = 0; n <= 17; ++n) {
        flags[size_t(n)] = ticked[size_t(boxOfFlag(n))] ? 1 : 0;
        d.lock.at(n) = flags[size_t(n)];
    }
    // lockFlags gives the empty frame when curdev is outside 0..95; the model and the out-of-date
    // mark are updated even then.
    const QByteArray frame = proto::lockFlags(main_.curdev, flags);
    if (!frame.isEmpty()) main_.sendstring(frame);
    main_.markOutOfDate(main_.curdev, Content::device);
    return Applied::done();
}

}  // namespace qv
