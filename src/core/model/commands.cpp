// The two command builders of Main: fillvalue returns a frame for any device,
// writerqst queues one for the current device. The bytes come from the code table.
#include "model/main.h"
#include "presets/transferreport.h"  // the upload's status as its recall frame is built
#include "protocol/codes.h"
#include "protocol/frame.h"

namespace qv {

namespace {

// The six name codes of channel ch on side io of one device record.
std::array<int, 6> channelName(const device& d, Int32 ch, Int32 io) {
    const long long k = static_cast<long long>(io) * 8 + ch;
    if (k < 0 || k > 15) throwOutOfRange(k, 15);
    const namstrct& n = d.name.at(static_cast<int>(k));
    std::array<int, 6> out{};
    for (int i = 0; i < 6; ++i) out[static_cast<size_t>(i)] = n.name.at(i);
    return out;
}

}  // namespace

QByteArray Main::fillvalue(Int32 d, const QString& code, Int32 ch, Int32 io, Int32 idx, Int32,
                           Int32 value) {
    const proto::CodeRow* row = proto::findCode(code, true);
    if (!row) return {};
    proto::CommandArgs a{d, ch, io, idx, value, {}};
    if (row->names) a.names = channelName(dev.at(d), ch, io);

    const QByteArray frame = proto::buildCommand(*row, code, a);
    // A command whose address its fields cannot carry is not built and has no effect.
    if (frame.isEmpty()) return {};
    switch (row->effect) {
        case proto::Effect::Read:
            if (mode != modepreset && mode != modeupload) mode = moderead;
            break;
        case proto::Effect::Preset:
            if (mode == modeupload) {
                curpst = value;
                views().setText(Text::window1Status, transferreport::upsyncingText(curpst));
            } else {
                mode = modepreset;
            }
            break;
        case proto::Effect::Upload:
            mode = modeupload;
            break;
        case proto::Effect::Idle:
            mode = modeidle;
            break;
        case proto::Effect::Firmware:
            mode = modefirmware;
            inbuf.clear();
            break;
        default:
            break;
    }
    return frame;
}

bool Main::writerqst(const QString& code, Int32 ch, Int32 io, Int32 idx, Int32 nolink,
                     Int32 value) {
    const ParameterCommand command{code, ch, io, idx, value};
    const std::vector<bool> queued = writerqstTogether({&command, 1});
    if (queued.empty()) return false;
    if (nolink == 0 && fadermode == 0) checklinks(code, ch, io, idx, value);
    return queued.front();
}

std::vector<bool> Main::writerqstTogether(std::span<const ParameterCommand> commands) {
    // A running upload is never ended by an edit (the user's is refused by the gate).
    if (refuseEdit() || mode == modefirmware) return {};
    if (mode != modedownload && mode != modepreset && mode != modeupload) mode = modeedit;
    std::vector<bool> queued;
    std::vector<proto::PendingRequest::Queued> group;
    for (const ParameterCommand& c : commands) {
        QByteArray frame;
        if (const proto::CodeRow* row = proto::findCode(c.code, false)) {
            proto::CommandArgs a{curdev, c.ch, c.io, c.idx, c.value, {}};
            if (row->names) a.names = channelName(dev.at(curdev), c.ch, c.io);
            frame = proto::buildCommand(*row, c.code, a);
        }
        queued.push_back(!frame.isEmpty());
        if (!frame.isEmpty())
            group.push_back({{curdev, proto::ParameterId(c.code.toLatin1(), c.ch, c.io, c.idx)},
                             frame});
    }
    if (!group.empty()) {
        if (!rqststr.fits(group)) sendPending();
        rqststr.put(group);
    }
    for (const ParameterCommand& c : commands) changedByUser(c.code, c.ch, c.io, c.idx);
    return queued;
}

void Main::changedByUser(const QString& code, Int32 ch, Int32 io, Int32 idx) {
    const QByteArray c = code.toLatin1();
    markOutOfDate(curdev, contentOfCode(c));
    if (fadermode != 0) fadermode.noteSent(c, ch, io, idx);
}

Int32 Main::checksum(const QByteArray& s) { return proto::checksum(s); }

}  // namespace qv
