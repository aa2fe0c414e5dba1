// Reply parser and value store.
#include <QHash>
#include <QtDebug>

#include "model/main.h"
#include "presets/presettransfer.h"
#include "presets/transferreport.h"
#include "security/access.h"

namespace qv {

namespace {
constexpr char kFrmStart = 1;
constexpr char kFrmEnd = 2;
constexpr unsigned char kFrmMark = 127;

constexpr char kDevTag = 8;
constexpr char kIoTag = 9;
constexpr char kChTag = 10;
constexpr char kIdxTag = 11;
constexpr char kIdx2Tag = 12;
constexpr char kVal1Tag = 16;
constexpr char kVal2Tag = 17;
constexpr char kVal3Tag = 18;
constexpr char kRecEnd = 31;

// Slot of a per-channel field (inputs 0-7, outputs 8-15). A channel outside 0-7 names no
// channel of a side and is refused rather than landing on the other side's slots.
int slot(Int32 ch, Int32 io) {
    if (ch < 0 || ch > 7) throwOutOfRange(ch, 7);
    return io == 0 ? ch : ch + 8;
}

bool sameCode(const QByteArray& a, const char* b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// Every reply code the value store knows, in the order in which they are compared.
enum class Main::Reply : int {
    Unknown,
    SU0,
    SD0,
    NC0,
    NP0,
    NV0,
    nS0,
    nI0,
    nO0,
    nN0,
    PO0,
    IT0,
    PS0,
    PR0,
    PD0,
    PU0,
    Ib0,
    bM0,
    DI0,
    EN0,
    TP0,
    MP0,
    PH0,
    PN0,
    ND0,
    LK0,
    LP0,
    NCH0,
    MTR0,
    MUT0,
    MIC0,
    POL0,
    LVL0,
    MIX0,
    DLY3,
    EQT0,
    EQF0,
    EQB0,
    EQL0,
    EQb1,
    EQL1,
    XRT0,
    XRF0,
    XRS0,
    LMT0,
    LMA0,
    LMR0,
    CMT0,
    CMA0,
    CMR0,
    CMX0,
    XFE0,
    XFF0,
};

Main::Reply Main::replyKind(const QByteArray& code) {
    static const QHash<QByteArray, Reply> table = [] {
        const std::pair<const char*, Reply> codes[] = {
            {"%SU0", Reply::SU0},  {"%SD0", Reply::SD0},  {"%NC0", Reply::NC0},
            {"%NP0", Reply::NP0},  {"%NV0", Reply::NV0},  {"%nS0", Reply::nS0},
            {"%nI0", Reply::nI0},  {"%nO0", Reply::nO0},  {"%nN0", Reply::nN0},
            {"%PO0", Reply::PO0},  {"%IT0", Reply::IT0},  {"%PS0", Reply::PS0},
            {"%PR0", Reply::PR0},  {"%PD0", Reply::PD0},  {"%PU0", Reply::PU0},
            {"%Ib0", Reply::Ib0},  {"%bM0", Reply::bM0},  {"%DI0", Reply::DI0},
            {"%EN0", Reply::EN0},  {"%TP0", Reply::TP0},  {"%MP0", Reply::MP0},
            {"%PH0", Reply::PH0},  {"%PN0", Reply::PN0},  {"%ND0", Reply::ND0},
            {"%LK0", Reply::LK0},  {"%LP0", Reply::LP0},  {"NCH0", Reply::NCH0},
            {"MTR0", Reply::MTR0}, {"MUT0", Reply::MUT0}, {"MIC0", Reply::MIC0},
            {"POL0", Reply::POL0}, {"LVL0", Reply::LVL0}, {"MIX0", Reply::MIX0},
            {"DLY3", Reply::DLY3}, {"EQT0", Reply::EQT0}, {"EQF0", Reply::EQF0},
            {"EQB0", Reply::EQB0}, {"EQL0", Reply::EQL0}, {"EQb1", Reply::EQb1},
            {"EQL1", Reply::EQL1}, {"XRT0", Reply::XRT0}, {"XRF0", Reply::XRF0},
            {"XRS0", Reply::XRS0}, {"LMT0", Reply::LMT0}, {"LMA0", Reply::LMA0},
            {"LMR0", Reply::LMR0}, {"CMT0", Reply::CMT0}, {"CMA0", Reply::CMA0},
            {"CMR0", Reply::CMR0}, {"CMX0", Reply::CMX0}, {"XFE0", Reply::XFE0},
            {"XFF0", Reply::XFF0},
        };
        QHash<QByteArray, Reply> t;
        for (const auto& [text, kind] : codes) t.insert(QByteArray(text).toUpper(), kind);
        return t;
    }();
    return table.value(code.toUpper(), Reply::Unknown);
}

void Main::storevalue(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx, Int32,
                      Int32 value) {
    EngineStep own(*this);  // the store answers the device, as the reply handling does
    storeRecord(replyKind(code.toLatin1()), code, dev, ch, io, idx, value);
}

// Stores one record; false when the code is not one the store knows. Throws OutOfRange,
// touching nothing, when an address lies outside its field.
bool Main::storeRecord(Reply kind, const QString& code, Int32 devno, Int32 ch, Int32 io, Int32 idx,
                       Int32 value) {
    if (kind == Reply::Unknown) return false;
    auto status = [this](const QString& text) { views().setText(Text::window1Status, text); };
    auto d = [this, devno]() -> device& { return dev.at(devno); };

    switch (kind) {
        case Reply::Unknown:
            return false;
        // ---- sequence codes ----
        case Reply::SU0:
            if (value == 1) {
                if (presets_) presets_->stateReportBegins();
                break;
            }
            // A connect read draws its windows as the connection completes.
            if (mode != moderead) markOutOfDate(devno, Content::all);
            status(connectedText());
            if (mode == moderead) {
                mode = modereaddone;
            } else if (mode == modepreset) {
                mode = modepresetdone;
            } else if (mode == modeupload) {
                if (save_1pst) save_1pst();
                if (curpst < 29) {
                    curpst = curpst + 1;
                    writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, curpst);
                    status(transferreport::uploadRecallText(curpst));
                } else {
                    if (save_allpsts) save_allpsts();
                    writevalue(QStringLiteral("%PU0"), 0, 0, 0, 0, 0);
                    mode = modeuploaddone;
                    writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, 0);
                    status(transferreport::recallText());
                }
            }
            break;
        case Reply::SD0:
            if (value == 1) break;
            // The answer that closes a download, or the processor ending one early.
            if (presets_ && presets_->downloadEndAnswered()) break;
            markOutOfDate(devno, Content::all);
            status(transferreport::downloadDoneText());
            mode = modeidle;
            break;
        case Reply::PS0:
            if (mode != modepreset) break;
            status(transferreport::rereadText());
            writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
            break;
        case Reply::PR0:
            // The re-read a recall starts, or none while another sequence has the device.
            if (presets_) presets_->recallAnswered();
            break;
        case Reply::PD0:
            // Before a download's closing command, a "%PD0" is the processor ending it.
            if (presets_ && presets_->downloadAbortAnswered()) break;
            // After it, the answer that starts the closing recall of the first preset. A
            // stray one, while no all-presets download runs, recalls nothing.
            if (!presets_ || !presets_->awaitsDownloadClose()) break;
            writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, 0);
            status(transferreport::recallText());
            break;
        case Reply::PU0:
            // A "%PU0" 0 outside a state report, while an upload still reads presets, is the
            // processor ending it.
            if (value == 0 && presets_) presets_->uploadEndAnswered();
            break;
        // ---- device codes ----
        case Reply::NC0:
        case Reply::nS0:
        case Reply::nN0:
        case Reply::PO0:
        case Reply::IT0:
        case Reply::Ib0:
        case Reply::DI0:
            break;
        case Reply::NP0:
            d().prodname.at(idx) = value;
            break;
        case Reply::NV0:
            d().ver.at(idx) = value;
            break;
        case Reply::nI0:
            d().numin = value;
            break;
        case Reply::nO0:
            d().numout = value;
            break;
        case Reply::bM0:
            d().hasmic = value;
            break;
        case Reply::EN0:
            d().ip.at(idx) = value;
            break;
        case Reply::TP0:
            d().tap.at(idx) = value;
            break;
        case Reply::MP0:
            d().linmic.at(idx) = value;
            break;
        case Reply::PH0:
            d().phant.at(idx) = value;
            break;
        case Reply::PN0:
            if (code == QLatin1String("%PN0"))
                pname.set(ch, idx, value);
            else
                d().pstnum = value;
            break;
        case Reply::ND0:
            if (code == QLatin1String("%ND0"))
                d().dname.at(idx) = value;
            else if (value != curdev)
                tellLater(QStringLiteral("Incorrect device number"));
            break;
        case Reply::LK0:
            d().lock.at(idx) = value;
            break;
        case Reply::LP0:
            d().pwd.at(idx) = value;
            break;
        default:
            return storeChannel(kind, code, devno, ch, io, idx, value);
    }
    return true;
}

// Stores one per-channel parameter into the record of device `devno`; false when the code
// is not a channel parameter. Throws OutOfRange, touching nothing, when an address lies
// outside its field. The reply store and the copy sender both write through here.
bool Main::storeChannelValue(Int32 devno, const QString& code, Int32 ch, Int32 io, Int32 idx,
                             Int32 value) {
    return storeChannel(replyKind(code.toLatin1()), code, devno, ch, io, idx, value);
}

bool Main::storeChannel(Reply kind, const QString& code, Int32 devno, Int32 ch, Int32 io, Int32 idx,
                        Int32 value) {
    auto d = [this, devno]() -> device& { return dev.at(devno); };
    switch (kind) {
        case Reply::NCH0:
            d().name.at(slot(ch, io)).name.at(idx) = value;
            break;
        case Reply::MTR0:
            if (idx == 0)
                d().meter.at(slot(ch, io)) = value;
            else if (idx == 1)
                d().metercomp.at(slot(ch, io)) = value;
            break;
        case Reply::MUT0:
            d().mute.at(slot(ch, io)) = (value & 0xFF) != 0;
            break;
        case Reply::MIC0:
            d().mic.at(ch) = value;
            break;
        case Reply::POL0:
            d().pol.at(slot(ch, io)) = value;
            break;
        case Reply::LVL0:
            d().gain.at(slot(ch, io)) = value;
            break;
        case Reply::MIX0:
            d().mix.at(ch).lvl.at(idx) = value;
            break;
        case Reply::DLY3:
            d().delay.at(slot(ch, io)) = value;
            break;
        case Reply::EQT0:
            d().peq.at(slot(ch, io)).typ.at(idx) = value;
            break;
        case Reply::EQF0:
            d().peq.at(slot(ch, io)).frq.at(idx) = value;
            break;
        case Reply::EQB0:
            if (code == QLatin1String("EQB0"))
                d().peq.at(slot(ch, io)).bw.at(idx) = value;
            else
                d().peq.at(slot(ch, io)).bp.at(idx) = value;
            break;
        case Reply::EQL0:
            d().peq.at(slot(ch, io)).lvl.at(idx) = value;
            break;
        case Reply::EQb1:
            d().geqbp.at(ch) = value;
            break;
        case Reply::EQL1:
            d().geq.at(ch).lvl.at(idx) = value;
            break;
        case Reply::XRT0:
            d().xover.at(slot(ch, io)).typ.at(idx) = value;
            break;
        case Reply::XRF0:
            d().xover.at(slot(ch, io)).freq.at(idx) = value;
            break;
        case Reply::XRS0:
            d().xover.at(slot(ch, io)).slope.at(idx) = value;
            break;
        case Reply::LMT0:
            d().lmt.at(ch) = value;
            break;
        case Reply::LMA0:
            d().lma.at(ch) = value;
            break;
        case Reply::LMR0:
            d().lmr.at(ch) = value;
            break;
        case Reply::CMT0:
            d().cmt.at(ch) = value;
            break;
        case Reply::CMA0:
            d().cma.at(ch) = value;
            break;
        case Reply::CMR0:
            d().cmr.at(ch) = value;
            break;
        case Reply::CMX0:
            d().cmx.at(ch) = value;
            break;
        case Reply::XFE0:
            d().fir.at(ch).typ.at(idx) = value;
            break;
        case Reply::XFF0:
            d().fir.at(ch).freq.at(idx) = value;
            break;
        default:
            return false;
    }
    return true;
}

// Parses the block whose frmstart stands at `pos` (counted from 1) and returns the position
// just after its frmend. The block ends at the first frmend after its start, or at the end
// of the buffer: nothing past either is read. A frmstart before that frmend means the
// block's own end was lost on the line: the cut block is dropped whole, so none of its
// records or the next block's land under its code, and the position of the new frmstart is
// returned for parsing to go on from there. A record with a digit outside 0..95 or an
// address outside its field is dropped; the rest of the block is still stored.
Int32 Main::evaluatestring(const QByteArray& buf, Int32 pos) {
    // A copy (shared, not duplicated) keeps the block steady while storing its records runs
    // code that may empty or grow the receive buffer.
    const QByteArray b = buf;
    const qsizetype n = b.size();
    const qsizetype s = qsizetype(pos) - 1;
    if (s < 0 || s >= n) return pos;
    qsizetype end = b.indexOf(kFrmEnd, s + 1);
    const bool closed = end >= 0;
    if (!closed) end = n;
    // Only up to the block's end: a search past it would read the rest of the buffer again
    // for every block.
    const qsizetype restart = QByteArrayView(b).sliced(s + 1, end - s - 1).indexOf(kFrmStart);
    if (restart >= 0) return Int32(s + 1 + restart + 1);

    qsizetype t = s + 8;
    qsizetype codeAt = s + 4;
    if (s + 4 < end && static_cast<unsigned char>(b[s + 4]) == kFrmMark) {
        codeAt = s + 6;
        t = s + 10;
    }
    const QByteArray code =
        codeAt < end ? b.mid(codeAt, qMin<qsizetype>(4, end - codeAt)) : QByteArray();
    const QString codeText = QString::fromLatin1(code);
    const Reply kind = replyKind(code);
    // While a control is held, the processor's echoes of the values it sent are not stored
    // (see HeldControl); meter answers, system replies and every other value still land.
    const bool holdMayEcho = fadermode != 0 && (mode == modeidle || mode == modeedit) &&
                             !code.startsWith('%') && kind != Reply::MTR0 && kind != Reply::NCH0;

    // Record state, carried from record to record; `bad` marks fields read from a digit that
    // is no base-96 digit.
    Int32 field[5] = {0, 0, 0, 0, 0};  // channel, side, index, second index, value
    unsigned bad = 0;
    enum { Ch, Io, Idx, Idx2, Val };

    while (t < end) {
        const char tag = b[t];
        int width = 0;
        int target = -1;
        switch (tag) {
            case kDevTag:
                width = 1;
                break;
            case kIoTag:
                width = 1;
                target = Io;
                break;
            case kChTag:
                width = 1;
                target = Ch;
                break;
            case kIdxTag:
                width = 1;
                target = Idx;
                break;
            case kIdx2Tag:
                width = 1;
                target = Idx2;
                break;
            case kVal1Tag:
                width = 1;
                target = Val;
                break;
            case kVal2Tag:
                width = 2;
                target = Val;
                break;
            case kVal3Tag:
                width = 3;
                target = Val;
                break;
            default:
                break;
        }
        if (t + width >= end) break;  // a token cut short by the frmend
        if (target >= 0) {
            Int32 v = 0;
            bool ok = true;
            for (int i = 1; i <= width; ++i) {
                const int digit = static_cast<unsigned char>(b[t + i]) - 32;
                if (digit < 0 || digit > 95) ok = false;
                v = v * 96 + digit;
            }
            field[target] = v;
            if (ok)
                bad &= ~(1u << target);
            else
                bad |= 1u << target;
        } else if (tag == kRecEnd) {
            const bool heldEcho =
                holdMayEcho && fadermode.isEcho(code, field[Ch], field[Io], field[Idx]);
            if (bad == 0 && !heldEcho) {
                try {
                    // The device being read is making progress. Only a read counts: records
                    // that follow an edit during the read (meter answers) cannot finish it.
                    if (storeRecord(kind, codeText, curdev, field[Ch], field[Io], field[Idx],
                                    field[Val]) &&
                        serwatch > 0 && !readLinkDown_ && mode == moderead)
                        serwatch = kWatchdogTicks;
                } catch (const OutOfRange& e) {
                    qWarning("reply %s dropped: %s", code.constData(), e.what());
                }
            }
        }
        t += 1 + width;
    }

    afterBlock(code);
    return Int32(closed ? end + 2 : n + 1);
}

void Main::afterBlock(const QByteArray& code) {
    sendcmd = 0;
    ++replyBlocks;
    answerSeen();
    // The current device's meters answer: what they read is shown.
    if (sameCode(code, "MTR0") && dev.inBounds(curdev)) metersLive_.at(size_t(curdev)) = true;
    switch (mode) {
        case modeidle:
        case modeedit:
            // The windows that show what the block changed are drawn again within a frame,
            // however many blocks come meanwhile; the processor's own commands draw nothing.
            if (code.startsWith('%')) {
                mode = modeidle;
                break;
            }
            markOutOfDate(curdev, contentOfCode(code));
            // A meter answer leaves the mode as it is.
            if (!sameCode(code, "MTR0")) mode = modeidle;
            break;
        case modepresetdone:
            mode = modeidle;
            break;
        case modereaddone:
            completeConnection();
            break;
        default:
            break;
    }
}

void Main::showDeviceName(int d) {
    if (!DeviceArray::inBounds(d) || dev.at(d).connected != 1 || notAnswering(d)) return;
    views().devlistRemove(d);
    views().devlistInsert(d, rowConnected(d + 1, listName(d)));
}

QString Main::listName(int d) const {
    QString name;
    for (int i = 0; i <= 13; ++i) {
        const QString c = numtoasc(dev.at(d).dname.at(i));
        if (c != QLatin1String(" ")) name += c;
    }
    return name;
}

// The current device has sent its whole state: list it as connected, apply its password,
// warn about old firmware, and go on with the next device or end the sequence.
void Main::completeConnection() {
    const int d = curdev;
    serwatch = 0;
    views().hide(Win::Window6);
    device& rec = dev.at(d);
    views().devlistRemove(d);
    views().devlistInsert(d, rowConnected(d + 1, listName(d)));

    int set = 0;
    for (int i = 0; i <= 3; ++i)
        if (rec.pwd.at(i) != 0) ++set;
    if (set > 0) {
        setProtectedMenusVisible(views(), false);
        rec.loggedon = 0;
    } else {
        rec.loggedon = 1;
    }
    if ((rec.ver.at(0) - 48) * 10 + (rec.ver.at(1) - 48) < 9)
        tellLater(QStringLiteral(
            "The firmware version is older than v9.xx. Please upgrade the firmware to version "
            "9.xx to ensure compatibility"));

    if (getnextdata()) return;
    finishConnectSequence();
}

}  // namespace qv
