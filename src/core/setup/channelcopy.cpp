/*
 * Copies one channel's modules to another channel. copyModuleOnSide decides which modules a side
 * has, and copyPlan turns the ticked ones into an ordered list of frames read from the source
 * record. setupcopy checks the request, then hands each frame to the copy sender, which stores it
 * and sends it to the target. A frame with eight values is an equaliser property; each frame made
 * by add carries one value.
 */
#include "setup/channelcopy.h"

#include "config/copysender.h"
#include "model/main.h"
#include "security/access.h"

namespace qv {

bool copyModuleOnSide(int module, Int32 side) {
    switch (module) {
        case copyMicGain:
        case copyGeq:
        case copyCompressor:
            return side == 0;
        case copyLimiter:
        case copyMixer:
            return side == 1;
        default:
            // A module that exists on both sides is true for any side; a number outside
            // 0..kCopyModules-1 is false.
            return module >= 0 && module < kCopyModules;
    }
}

QList<CopyFrame> copyPlan(const device& d, const CopySelection& s) {
    const Int32 c = s.srcCh;               // the tables of 8
    // Inputs come first in these tables: output channel 3 (side 1) reads index 3 + 8 = 11, input
    // channel 3 reads index 3.
    const Int32 e = s.srcCh + 8 * s.side;  // the tables of 16
    QList<CopyFrame> plan;
    auto add = [&plan](const char* code, Int32 idx, Int32 value) {
        plan.append({QString::fromLatin1(code), idx, {value}});
    };
    for (int module = 0; module < kCopyModules; ++module) {
        if (!s.ticked[size_t(module)] || !copyModuleOnSide(module, s.side)) continue;
        switch (module) {
            case copyMute:
                add("MUT0", 0, d.mute.at(e) ? 1 : 0);
                break;
            case copyPolarity:
                add("POL0", 0, d.pol.at(e));
                break;
            case copyGain:
                add("LVL0", 0, d.gain.at(e));
                break;
            case copyMicGain:
                add("MIC0", 0, d.mic.at(c));
                break;
            case copyDelay:
                add("DLY3", 0, d.delay.at(e));
                break;
            case copyEq:
                for (const CopySender::EqProperty& p : CopySender::eqProperties(d.peq.at(e)))
                    plan.append({p.code, 0, QList<Int32>(p.bands.begin(), p.bands.end())});
                break;
            case copyGeq:
                add("EQb1", 0, d.geqbp.at(c));
                // The 31 band gains 0..30 follow the bandpass frame, each with its band as the
                // index.
                for (int b = 0; b <= 30; ++b) add("EQL1", b, d.geq.at(c).lvl.at(b));
                break;
            case copyCrossover:
                for (int k = 0; k <= 1; ++k) {
                    // Slope, frequency and type for filter side k; side 0 is complete before side
                    // 1.
                    add("XRS0", k, d.xover.at(e).slope.at(k));
                    add("XRF0", k, d.xover.at(e).freq.at(k));
                    add("XRT0", k, d.xover.at(e).typ.at(k));
                }
                break;
            case copyCompressor:
                add("CMA0", 0, d.cma.at(c));
                add("CMT0", 0, d.cmt.at(c));
                add("CMR0", 0, d.cmr.at(c));
                add("CMX0", 0, d.cmx.at(c));
                break;
            case copyLimiter:
                add("LMT0", 0, d.lmt.at(c));
                add("LMA0", 0, d.lma.at(c));
                add("LMR0", 0, d.lmr.at(c));
                break;
            case copyMixer:
                for (int m = 0; m <= 7; ++m) add("MIX0", m, d.mix.at(c).lvl.at(m));
                break;
        }
    }
    return plan;
}

ChannelCopy::ChannelCopy(Main& main) : main_(main) {}

QString ChannelCopy::notConfiguredMessage(int n) {
    return QStringLiteral("Device %1 is not configured. Nothing was copied.").arg(n);
}

QString ChannelCopy::lockedMessage(int n) {
    return QStringLiteral("Device %1 is password protected. Log on to it before copying to it.")
        .arg(n);
}

ChannelCopy::Outcome ChannelCopy::setupcopy(const CopySelection& s) {
    // Checked before the gate, so a copy onto itself is answered even while a sequence runs.
    if (s.srcDev == s.dstDev && s.srcCh == s.dstCh) return Outcome::SameChannel;
    // A step of the user's like any edit: refused whole, before anything is stored, while a
    // sequence runs or another step's sends wait (a copy's own among them), and held until
    // its last frame has gone.
    const Main::UserStep step(main_);
    if (!step) return Outcome::Busy;
    // Refused before anything is read, stored or sent.
    for (Int32 d : {s.srcDev, s.dstDev}) {
        if (d < 0 || d >= main_.deviceCount()) {
            // Device indexes count from 0 but the message counts from 1: index 2 is shown as
            // device 3.
            main_.prompts().message(notConfiguredMessage(d + 1));
            return Outcome::NotConfigured;
        }
    }
    // Only the target's lock is checked; a locked source is still read.
    if (passwordLocked(main_.dev.at(s.dstDev))) {
        main_.prompts().message(lockedMessage(s.dstDev + 1));
        return Outcome::Locked;
    }

    // The plan is read once, so values that change while frames are being sent do not alter this
    // copy.
    const QList<CopyFrame> plan = copyPlan(main_.dev.at(s.srcDev), s);
    for (const CopyFrame& f : plan) {
        // Fetched for every frame: link propagation may have made the sender meanwhile.
        CopySender& sender = main_.copywin();
        if (f.values.size() == 8) {
            CopySender::EqProperty p{f.code, {}};
            std::copy(f.values.begin(), f.values.end(), p.bands.begin());
            sender.copyEQproperty(p, s.dstDev, s.dstCh, s.side);
        } else {
            // Frames made by add hold exactly one value, so first() never meets an empty list
            // here.
            sender.copydata(f.code, s.dstDev, s.dstCh, s.side, f.idx, 0, f.values.first());
        }
    }

    return Outcome::Copied;
}

}  // namespace qv
