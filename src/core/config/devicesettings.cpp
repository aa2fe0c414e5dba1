/*
 * Each class reads the current device's record through Main::cur() for display, and its apply
 * method keeps one order: return refused while Main::refuseEdit holds, return locked under the
 * System lock, check or clamp the input, store it into the record, then send. DeviceSetup sends
 * value by value with writevalue; MicrophoneSetup and FirTaps mark the content out of date and
 * call Main's own senders. All three act on the device Main::curdev names.
 */
#include "config/devicesettings.h"

#include <algorithm>

#include "config/connectionsetup.h"
#include "model/main.h"

namespace qv {

// ---- device name and network settings ----

DeviceSetup::DeviceSetup(Main& main) : main_(main) {}

QString DeviceSetup::name() const {
    QString s;
    // One character per stored code for all 16 codes, then trailing spaces removed, so a short
    // name reads back shorter than 16.
    for (int i = 0; i < kNameLength; ++i) s += Main::numtoasc(main_.cur().dname.at(i));
    return Main::stripendspaces(s);
}

DeviceSetup::Octets DeviceSetup::octets() const {
    Octets out;
    for (int m = 0; m < kOctets; ++m) out[size_t(m)] = QString::number(main_.cur().ip.at(m));
    return out;
}

QString DeviceSetup::networkId() const { return QString::number(main_.curdev); }

bool DeviceSetup::networkEditable() const { return main_.linkType() == 0; }

// n counts from 0 and is shown from 1: curdev 2 gives "device 3".
QString DeviceSetup::octetMessage(int n, const QString& text) {
    return QStringLiteral(
               "The network settings of device %1 are not valid: \"%2\" is not a number "
               "from 0 to 255.")
        .arg(n + 1)
        .arg(text);
}

Applied DeviceSetup::writedevparams(const QString& name, const Octets& octets) {
    // A preset transfer or a firmware upload holds the engine's guard from its start to its
    // end: the gate refuses while one runs.
    if (main_.refuseEdit()) return Applied::refused(main_.refusalText());
    if (main_.locked(lockSystem)) return Applied::locked();
    const bool network = networkEditable();
    std::array<Int32, kOctets> values{};
    // All twelve octets are parsed before anything is stored, so one bad text leaves both name and
    // network unchanged; the first bad one is reported.
    if (network) {
        for (int m = 0; m < kOctets; ++m) {
            const auto v = ConnectionSetup::octet(octets[size_t(m)]);
            if (!v) return Applied::invalid(octetMessage(main_.curdev, octets[size_t(m)]));
            values[size_t(m)] = *v;
        }
    }
    // A name left as the field showed it keeps the stored codes: a code that shows no
    // character (the processor can report one) would otherwise be dropped and the rest of
    // the name moved up. All 16 codes are sent either way.
    const bool edited = name != this->name();
    // Sending lets no events run, but the record is looked up for every store all the same.
    for (int i = 0; i < kNameLength; ++i) {
        // Past the end of a shorter name, mid gives an empty string and asctonum decides that
        // position's code.
        const Int32 code = edited ? Main::asctonum(name.mid(i, 1)) : main_.cur().dname.at(i);
        main_.cur().dname.at(i) = code;
        main_.writevalue(QStringLiteral("%ND0"), 0, 0, i, 0, code);
    }
    if (network) {
        for (int m = 0; m < kOctets; ++m) {
            main_.cur().ip.at(m) = values[size_t(m)];
            main_.writevalue(QStringLiteral("%EN0"), 0, 0, m, 0, values[size_t(m)]);
        }
    }
    // Set only after every send, on the success path.
    main_.mode = modeidle;
    return Applied::done();
}

// ---- microphone inputs ----

MicrophoneSetup::MicrophoneSetup(Main& main) : main_(main) {}

QStringList MicrophoneSetup::typeRows() { return {QStringLiteral("Line"), QStringLiteral("Mic")}; }

QStringList MicrophoneSetup::gainRows() {
    QStringList rows;
    // Row g is 3 * g dB: row 15 reads "45 dB".
    for (int g = 0; g < kGainSteps; ++g) rows << QString::number(3 * g) + QStringLiteral(" dB");
    return rows;
}

MicrophoneSetup::Inputs MicrophoneSetup::inputs() const {
    const device& d = main_.cur();
    Inputs out;
    for (int i = 0; i < kInputs; ++i) {
        // A stored gain of 20 shows as row 15; phantom shows on only for exactly 1, so a stored 2
        // shows off.
        out[size_t(i)].type = std::clamp<int>(d.linmic.at(i), 0, 1);
        out[size_t(i)].gain = std::clamp<int>(d.mic.at(i), 0, kGainSteps - 1);
        out[size_t(i)].phantom = d.phant.at(i) == 1;
    }
    return out;
}

Applied MicrophoneSetup::micsettings(const Inputs& inputs) {
    if (main_.refuseEdit()) return Applied::refused(main_.refusalText());
    if (main_.locked(lockSystem)) return Applied::locked();
    device& d = main_.cur();
    for (int i = 0; i < kInputs; ++i) {
        const Input& in = inputs[size_t(i)];
        // Clamped again on store, so the record never holds a value outside the rows whatever the
        // caller passes.
        d.mic.at(i) = std::clamp(in.gain, 0, kGainSteps - 1);
        d.linmic.at(i) = std::clamp(in.type, 0, 1);
        d.phant.at(i) = in.phantom ? 1 : 0;
    }
    // Marked before the In-Mic check, so a locked result still leaves the stored values flagged.
    main_.markOutOfDate(main_.curdev, Content::mic);
    if (main_.locked(lockInMic)) return Applied::locked();
    main_.sendmic();
    main_.sendphant();
    main_.sendmiclvl();
    return Applied::done();
}

// ---- FIR taps ----

FirTaps::FirTaps(Main& main) : main_(main) {}

QStringList FirTaps::rows() {
    QStringList out;
    for (int k = 0; k < kRows; ++k) out << QString::number(count(k));
    return out;
}

QString FirTaps::totalMessage() { return QStringLiteral("Total taps cannot exceed 1600"); }

bool FirTaps::checkmaxtaps(const Rows& rows) {
    int total = 0;
    // Rows {23, 5, 0, 0} give 1200 + 300 + 50 + 50 = 1600 and pass; {23, 6, 0, 0} give 1650 and
    // fail.
    for (int r : rows) total += count(r);
    return total <= kMaxTotal;
}

FirTaps::Rows FirTaps::taps() const {
    Rows out{};
    for (int p = 0; p < kPairs; ++p)
        out[size_t(p)] = std::clamp<int>(main_.cur().tap.at(p), 0, kRows - 1);
    return out;
}

Applied FirTaps::apply(const Rows& rows) {
    if (main_.refuseEdit()) return Applied::refused(main_.refusalText());
    if (main_.locked(lockSystem)) return Applied::locked();
    Rows held{};
    // Clamped before the total check, so a row of 30 counts as row 23, 1200 taps.
    for (int p = 0; p < kPairs; ++p) held[size_t(p)] = std::clamp(rows[size_t(p)], 0, kRows - 1);
    // A refused total stores nothing and sends nothing.
    if (!checkmaxtaps(held)) return Applied::invalid(totalMessage());
    for (int p = 0; p < kPairs; ++p) main_.cur().tap.at(p) = held[size_t(p)];
    main_.markOutOfDate(main_.curdev, Content::taps);
    main_.sendtaps();
    return Applied::done();
}

}  // namespace qv
