/*
 * Writes one parameter value, or one equaliser property of eight bands, into a configured device's
 * record and sends that device the matching frame at once. copydata checks the target, stores the
 * value through Main, marks the content out of date, then builds the frame with fillvalue and
 * closes it with a checksum and end byte. The equaliser path maps each property code to a peqstrct
 * member through kEqFields: copyEQdata reads the source channel's five properties and hands each
 * to copyEQproperty. Every finished frame leaves through deliver.
 */
#include "config/copysender.h"

#include <QtDebug>

#include "model/main.h"
#include "protocol/frame.h"
#include "security/access.h"

namespace qv {

CopySender::CopySender(Main& main) : main_(main) {}

void CopySender::setSink(Sink sink) { sink_ = std::move(sink); }

void CopySender::copydata(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx,
                          Int32 nolink, Int32 value) {
    // Checked before any range test, so while edits are refused even out-of-range arguments return
    // quietly instead of throwing.
    if (main_.refuseEdit()) return;
    // Only configured devices.
    const int devices = main_.deviceCount();
    // With no configured devices the upper bound is reported as -1 and every dev throws.
    if (dev < 0 || dev >= devices) throwOutOfRange(dev, devices - 1);
    if (ch < 0 || ch > 7) throwOutOfRange(ch, 7);
    if (io < 0 || io > 1) throwOutOfRange(io, 1);
    // A device that is password-protected and not logged on takes no change from another.
    if (passwordLocked(main_.dev.at(dev))) {
        qInfo("copy of %s to device %d skipped: not logged on", qPrintable(code), dev + 1);
        return;
    }
    // A false result (for example a code without a field) leaves nothing marked and nothing sent.
    if (!main_.storeChannelValue(dev, code, ch, io, idx, value)) return;
    main_.markOutOfDate(dev, contentOfCode(code.toLatin1()));

    QByteArray frame = main_.fillvalue(dev, code, ch, io, idx, nolink, value);
    if (frame.isEmpty()) return;
    // The checksum is taken over the frame before it is appended, so it covers neither itself nor
    // the trailing byte.
    frame.append(char(Main::checksum(frame)));
    frame.append('\x02');
    deliver(dev, frame);
}

void CopySender::deliver(Int32 dev, const QByteArray& frame) {
    if (sink_)
        sink_(dev, frame);
    else
        main_.senddevicestring(dev, frame);
}

// ---- the equaliser, eight bands to a frame ----

namespace {

struct EqField {
    const char* code;
    // Selects one of peqstrct's five band arrays, so one loop body serves every property.
    Checked<Int32, 7> peqstrct::*member;
    int bandWidth;  // value digits of the records of bands 1-7
};

// Bandwidth goes out with two digits in its band 0 command and three in its band records.
constexpr EqField kEqFields[5] = {
    {"EQT0", &peqstrct::typ, 1}, {"EQL0", &peqstrct::lvl, 2}, {"EQF0", &peqstrct::frq, 3},
    {"EQB0", &peqstrct::bw, 3},  {"EQb0", &peqstrct::bp, 1},
};

// Exact: "EQB0" is the bandwidth, "EQb0" the bypass.
const EqField& eqField(const QString& code) {
    // Case-sensitive linear search; an unknown code throws, and in copyEQproperty this happens
    // before the target record is touched.
    for (const EqField& f : kEqFields)
        if (code == QLatin1String(f.code)) return f;
    throw OutOfRange("not an equaliser property: " + code.toStdString());
}

}  // namespace

std::array<CopySender::EqProperty, 5> CopySender::eqProperties(const peqstrct& peq) {
    std::array<EqProperty, 5> out{};
    // Entry k of the result follows entry k of kEqFields, which fixes the copy order.
    for (size_t k = 0; k < out.size(); ++k) {
        out[k].code = QString::fromLatin1(kEqFields[k].code);
        const Checked<Int32, 7>& bands = peq.*(kEqFields[k].member);
        for (int b = 0; b < 8; ++b) out[k].bands[size_t(b)] = bands[b];
    }
    return out;
}

void CopySender::checkTarget(Int32 dev, Int32 ch, Int32 io) const {
    const int devices = main_.deviceCount();
    if (dev < 0 || dev >= devices) throwOutOfRange(dev, devices - 1);
    if (ch < 0 || ch > 7) throwOutOfRange(ch, 7);
    if (io < 0 || io > 1) throwOutOfRange(io, 1);
}

void CopySender::copyEQdata(Int32 dev, Int32 ch, Int32 io, Int32 srcdev, Int32 srcch) {
    checkTarget(dev, ch, io);
    checkTarget(srcdev, srcch, io);
    // Sides are stored as two banks of eight: channel 3 on side 1 is entry 11. The source is
    // copied first, so writes to the target cannot change what is still to be copied.
    const peqstrct source = main_.dev.at(srcdev).peq.at(srcch + 8 * io);
    for (const EqProperty& p : eqProperties(source)) copyEQproperty(p, dev, ch, io);
}

void CopySender::copyEQproperty(const EqProperty& property, Int32 dev, Int32 ch, Int32 io) {
    checkTarget(dev, ch, io);
    if (passwordLocked(main_.dev.at(dev))) {
        qInfo("copy of %s to device %d skipped: not logged on", qPrintable(property.code), dev + 1);
        return;
    }
    const EqField& field = eqField(property.code);
    Checked<Int32, 7>& target = main_.dev.at(dev).peq.at(ch + 8 * io).*(field.member);
    for (int b = 0; b < 8; ++b) target[b] = property.bands[size_t(b)];
    // Every equaliser property marks the whole channel content, whichever field changed.
    main_.markOutOfDate(dev, Content::channel);

    // If fillvalue returns nothing, the bands stay stored but no frame is sent.
    QByteArray frame = main_.fillvalue(dev, property.code, ch, io, 0, 0, property.bands[0]);
    if (frame.isEmpty()) return;
    for (int b = 1; b < 8; ++b) {
        // A band record: no command mark, code, device or channel; the processor takes
        // them from the frame's first record.
        frame.append(proto::idx2tag).append(char(32));
        // Band numbers travel offset by 32, so band 3 goes out as character 35.
        frame.append(proto::idxtag).append(char(b + 32));
        frame.append(proto::iotag).append(char(io + 32));
        // The tag carries the digit count: a frequency record (width 3) uses val1tag + 2.
        frame.append(char(proto::val1tag + field.bandWidth - 1));
        proto::appendValueDigits(frame, property.bands[size_t(b)], field.bandWidth);
        frame.append(proto::recend);
    }
    deliver(dev, proto::withTrailer(frame));
}

}  // namespace qv
