#include "config/copysender.h"

#include "model/main.h"

namespace qv {

CopySender::CopySender(Main& main) : main_(main) {}

void CopySender::setSink(Sink sink) { sink_ = std::move(sink); }

bool CopySender::store(device& d, const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 value) {
    const QString c = code.toUpper();
    const int k = ch + 8 * io;
    // Every `at` checks its bounds before the assignment, so a bad index changes nothing.
    if (c == u"MUT0")
        d.mute.at(k) = (value & 0xFF) != 0;
    else if (c == u"POL0")
        d.pol.at(k) = value;
    else if (c == u"LVL0")
        d.gain.at(k) = value;
    else if (c == u"MIC0")
        d.mic.at(ch) = value;
    else if (c == u"DLY3")
        d.delay.at(k) = value;
    else if (c == u"EQL0")
        d.peq.at(k).lvl.at(idx) = value;
    else if (c == u"EQB0") {
        // Bandwidth and band bypass differ only in letter case.
        if (code == u"EQB0")
            d.peq.at(k).bw.at(idx) = value;
        else
            d.peq.at(k).bp.at(idx) = value;
    } else if (c == u"EQT0")
        d.peq.at(k).typ.at(idx) = value;
    else if (c == u"EQF0")
        d.peq.at(k).frq.at(idx) = value;
    else if (c == u"EQB1")
        d.geqbp.at(ch) = value;
    else if (c == u"EQL1")
        d.geq.at(ch).lvl.at(idx) = value;
    else if (c == u"XRS0")
        d.xover.at(k).slope.at(idx) = value;
    else if (c == u"XRF0")
        d.xover.at(k).freq.at(idx) = value;
    else if (c == u"XRT0")
        d.xover.at(k).typ.at(idx) = value;
    else if (c == u"CMA0")
        d.cma.at(ch) = value;
    else if (c == u"CMT0")
        d.cmt.at(ch) = value;
    else if (c == u"CMR0")
        d.cmr.at(ch) = value;
    else if (c == u"CMX0")
        d.cmx.at(ch) = value;
    else if (c == u"LMT0")
        d.lmt.at(ch) = value;
    else if (c == u"LMA0")
        d.lma.at(ch) = value;
    else if (c == u"LMR0")
        d.lmr.at(ch) = value;
    else if (c == u"MIX0")
        d.mix.at(ch).lvl.at(idx) = value;
    else
        return false;
    return true;
}

void CopySender::copydata(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx,
                          Int32 nolink, Int32 value) {
    // Only configured devices that have a record: the count can run ahead of the records
    // until the next synchronisation.
    const int devices = std::min<int>(main_.numdevices, main_.dev.size());
    if (dev < 0 || dev >= devices) throwOutOfRange(dev, devices - 1);
    if (ch < 0 || ch > 7) throwOutOfRange(ch, 7);
    if (io < 0 || io > 1) throwOutOfRange(io, 1);
    if (!store(main_.dev.at(dev), code, ch, io, idx, value)) return;

    QByteArray frame = main_.fillvalue(dev, code, ch, io, idx, nolink, value);
    if (frame.isEmpty()) return;
    frame.append(char(Main::checksum(frame)));
    frame.append('\x02');
    if (sink_)
        sink_(dev, frame);
    else
        main_.senddevicestring(dev, frame);
}

}  // namespace qv
