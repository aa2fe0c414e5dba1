// Fixed multi-record requests and the preset name sender. The frames come from the
// pure builders; these read the current device's record and hand them to sendstring.
#include <algorithm>

#include "model/main.h"
#include "protocol/fixedframes.h"

namespace qv {

namespace {

// A reset moves the engine into editing, but never breaks off a preset transfer or a
// firmware upload that is under way.
Int32 modeAfterReset(Int32 mode) {
    switch (mode) {
        case modedownload:
        case modepreset:
        case modeupload:
        case modefirmware:
            return mode;
        default:
            return modeedit;
    }
}

// Per-input values of the current device: inputs 0..numin-1, never past the table's
// eight entries, and at least input 0.
QList<int> perInput(const device& d, const Checked<Int32, 7>& table) {
    const int n = std::clamp<int>(d.numin, 1, Checked<Int32, 7>::count);
    QList<int> out;
    for (int i = 0; i < n; ++i) out << table.at(i);
    return out;
}

}  // namespace

void Main::askmeters() {
    const QByteArray frame = proto::meterRequest(curdev);
    if (!frame.isEmpty()) sendstring(frame);
}

void Main::cleargeq(Int32 ch) {
    if (refuseEdit()) return;
    mode = modeAfterReset(mode);
    const QByteArray frame = proto::geqReset(curdev, ch);
    if (!frame.isEmpty()) sendstring(frame);
    markOutOfDate(curdev, Content::channel);
}

void Main::clearpeq(Int32 ch) {
    if (refuseEdit()) return;
    const QByteArray frame = proto::peqReset(curdev, ch);
    mode = modeAfterReset(mode);
    if (!frame.isEmpty()) sendstring(frame);
    markOutOfDate(curdev, Content::channel);
}

void Main::sendmic() {
    const QByteArray frame = proto::inputSwitches("%MP0", curdev, perInput(cur(), cur().linmic));
    if (!frame.isEmpty()) sendstring(frame);
}

void Main::sendphant() {
    const QByteArray frame = proto::inputSwitches("%PH0", curdev, perInput(cur(), cur().phant));
    if (!frame.isEmpty()) sendstring(frame);
}

void Main::sendmiclvl() {
    const QByteArray frame = proto::micLevels(curdev, perInput(cur(), cur().mic));
    if (!frame.isEmpty()) sendstring(frame);
}

void Main::sendtaps() {
    const device& d = cur();
    const QByteArray frame =
        proto::firTaps(curdev, {d.tap.at(0), d.tap.at(1), d.tap.at(2), d.tap.at(3)});
    if (!frame.isEmpty()) sendstring(frame);
}

void Main::dumpname(const QString& name) {
    for (int p = 0; p < 13; ++p)
        writevalue(QStringLiteral("%PN0"), 0, 0, p, 0, asctonum(name.mid(p, 1)));
}

}  // namespace qv
