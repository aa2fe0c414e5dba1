#include "presets/presettransfer.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "model/filetypes.h"
#include "model/main.h"
#include "model/wholefile.h"
#include "presets/zdata.h"
#include "security/access.h"
#include "security/locksettings.h"

namespace qv {

namespace {

// No preset file comes near this; a larger file is not read at all.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// Lines one download step reads at most, so that a step never holds the program for long
// (a whole valid file is far shorter).
constexpr int kLinesPerStep = 100000;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// The modes in which a recall's or an upload's replies are still awaited.
bool awaitsDevice(Int32 mode) {
    switch (mode) {
        case modedownload:
        case modepreset:
        case modepresetdone:
        case modeupload:
        case modeuploaddone:
            return true;
        default:
            return false;
    }
}

}  // namespace

PresetTransfer::PresetTransfer(Main& main) : main_(main) {
    main_.continuesend = [this] { continuesend(); };
    main_.save_1pst = [this] { save_1pst(); };
    main_.save_allpsts = [this] { save_allpsts(); };
    main_.transferwatch = [this] { watch(); };
    // The current device's link going down ends a transfer on it at once.
    auto linkDown = [this] {
        Main::guarded("preset transfer", [this] {
            if (running() && progress_.wasConnected) end(End::linkClosed);
        });
    };
    QObject::connect(&main_.TCPSocket1, &TcpLink::disconnected, &linkWatch_, linkDown);
    QObject::connect(&main_.TCPSocket1, &TcpLink::failed, &linkWatch_, linkDown);
    QObject::connect(&main_.Serial1, &SerialLink::failed, &linkWatch_, linkDown);
}

PresetTransfer::~PresetTransfer() = default;

void PresetTransfer::status(const QString& text) {
    main_.views().setText(Text::window1Status, text);
}

// A preset flow runs under the engine's sequence guard: it never starts while another
// sequence (a connect read, a device switch, a firmware upload, another preset transfer) has
// the device, and nothing else starts while it runs. Each button takes the guard before its
// questions and dialogs; a flow that starts keeps it until the transfer has ended.
void PresetTransfer::keepGuard(Main::SequenceScope& scope) {
    if (!running()) return;  // it has ended already: the scope lets go
    scope.keep();
    ownsGuard_ = true;
}

void PresetTransfer::begin(Flow flow) {
    progress_.flow = flow;
    inReport_ = false;
    progress_.closing = progress_.fileCut = progress_.reread = false;
    progress_.afterUploadEnded = false;
    recallOwed_ = false;
    endedUploadAt_ = -1;
    progress_.wasConnected = main_.dev.inBounds(main_.curdev) && main_.cur().connected == 1;
    seenMode_ = -1;
    if (flow == Flow::single || flow == Flow::all) {
        savedChannel_ = main_.chnlselect;
        savedSide_ = main_.ioselect;
        selectionSaved_ = true;
    }
}

void PresetTransfer::releaseWhenDone() {
    if (!running()) {
        if (ownsGuard_) {
            ownsGuard_ = false;
            main_.endSequence(Sequence::presetTransfer);
        }
        return;
    }
    // A recall, a store, an upload and the closing recall of an all-presets download end
    // when the device has been read again and the engine is back at rest.
    const bool onReplies = progress_.flow == Flow::recall || progress_.flow == Flow::store ||
                           progress_.flow == Flow::upload ||
                           (progress_.flow == Flow::all && progress_.closing);
    if (onReplies && !awaitsDevice(main_.mode)) end(End::finished);
}

// The user's channel, which the download's channel lines moved, back as it was; the windows
// that show it are drawn again.
void PresetTransfer::restoreSelection() {
    if (!selectionSaved_) return;
    selectionSaved_ = false;
    main_.chnlselect = savedChannel_;
    main_.ioselect = savedSide_;
    main_.markOutOfDate(main_.curdev, Content::all);
    main_.showDeviceStatus();
}

// Every way a transfer ends comes here: the file is closed, nothing is left pending, the
// user's channel is back, the engine is at rest, the guard is free, and the status line says
// how it ended.
void PresetTransfer::end(End how) {
    if (!running()) return;
    // Told from the transfer's state as it stands before the end clears it.
    const TransferProgress ended = progress();
    const Flow flow = progress_.flow;
    // An upload the device ended while its recall awaited an answer: that answer comes next,
    // and the re-read it starts belongs to this end (see recallAnswered).
    endedUploadAt_ = flow == Flow::upload && how == End::byDevice && recallOwed_
                         ? qint64(main_.replyBlocks)
                         : -1;
    recallOwed_ = false;
    progress_.flow = Flow::none;
    progress_.closing = false;
    closeFile();
    pstring.clear();
    firstcmd = false;
    seenMode_ = -1;
    main_.mode = modeidle;
    if (how != End::finished) main_.sendcmd = 0;
    // The preset number belongs to the transfer that ends: the next one starts from preset 1
    // (a single-preset download names it in its progress), however this one ended.
    if (flow == Flow::all || flow == Flow::upload) main_.curpst = 0;
    restoreSelection();
    if (ownsGuard_) {
        ownsGuard_ = false;
        main_.endSequence(Sequence::presetTransfer);
    }
    // A download's end draws every window of the device again, and the status line shows the
    // device's own status unless a text below says how the transfer ended.
    if (how == End::finished && ended.downloading()) {
        main_.markOutOfDate(main_.curdev, Content::all);
        main_.showDeviceStatus();
    }
    if (const QString text = transferreport::endStatus(ended, how); !text.isEmpty()) status(text);
    // One message for the end: how it stopped and what the processor now holds, then what
    // the file did not carry as written.
    if (const QString told = transferreport::endMessage(ended, how); !told.isEmpty())
        notes_ << told;
}

void PresetTransfer::quit() { end(End::quit); }

QString PresetTransfer::busyText() const { return transferreport::busyText(progress_); }

QString PresetTransfer::runningText() const { return transferreport::runningText(progress()); }

QString PresetTransfer::heldText() const { return transferreport::heldText(progress()); }

TransferProgress PresetTransfer::progress() const {
    TransferProgress p = progress_;
    p.fileOpen = textinput_ && reader_;
    if (p.fileOpen) {
        const qint64 size = textinput_->size();
        p.percentRead =
            size > 0
                ? static_cast<int>(qBound(qint64(0), reader_->position() * 100 / size, qint64(100)))
                : 0;
    }
    if (lines_) p.file = lines_->findings();
    p.preset = main_.curpst;
    p.uploadFile = fileName(main_.ff);
    p.reading = main_.mode == modeupload;
    return p;
}

void PresetTransfer::stopAsLinkLost() {
    if (running()) end(End::linkClosed);
}

bool PresetTransfer::downloadEndAnswered() {
    if (!running()) return false;
    if (progress_.flow == Flow::single)
        end(progress_.closing ? End::finished : End::byDevice);
    else if (progress_.flow == Flow::all && !progress_.closing)
        end(End::byDevice);
    // Anything else runs on: a recall, a store or an upload has no download to end.
    return true;
}

bool PresetTransfer::downloadAbortAnswered() {
    if (!downloading()) return false;
    // The answer to the closing "%PD0" 0 starts the closing recall.
    if (progress_.flow == Flow::all && progress_.closing) return false;
    if (!progress_.closing) end(End::byDevice);
    return true;
}

void PresetTransfer::uploadEndAnswered() {
    if (progress_.flow == Flow::upload && main_.mode == modeupload && !inReport_)
        end(End::byDevice);
}

void PresetTransfer::stateReportBegins() { inReport_ = progress_.flow == Flow::upload; }

// Refuses a flow that the current device's password or locks keep from it (the buttons stay
// enabled; the flow itself checks).
bool PresetTransfer::refused(Flow flow) {
    if (!main_.dev.inBounds(main_.curdev)) return false;
    QString why;
    if (passwordLocked(main_.cur())) {
        why = transferreport::passwordRefusal();
    } else {
        QList<int> needed;
        if (flow == Flow::all) needed = {lockPresetStore};
        if (flow == Flow::upload) needed = {lockPresetRecall};
        if (flow == Flow::single) {
            for (int f = lockInMic; f <= lockOutName; ++f) needed << f;
            needed << lockMute;
        }
        for (int f : needed)
            if (main_.locked(f)) {
                why = transferreport::lockRefusal(
                    LockSettings::captions()[static_cast<size_t>(LockSettings::boxOfFlag(f))]);
                break;
            }
    }
    if (why.isEmpty()) return false;
    main_.prompts().message(why);
    return true;
}

// ---- recall and store ----

void PresetTransfer::recall(Int32 preset) {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    if (preset < 0 || preset > 29 || main_.locked(lockPresetRecall)) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    main_.views().hide(Win::Window5);
    begin(Flow::recall);
    main_.writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, preset);
    status(transferreport::recallText());
    keepGuard(scope);
}

bool PresetTransfer::rereadAfterRecall() {
    Main::SequenceScope scope(main_, Sequence::presetTransfer, /*quiet=*/true);
    if (!scope) return false;
    // A flow like a recall's: it holds the guard until the device has been read (or the
    // watch gives it up), and ends through end().
    begin(Flow::recall);
    progress_.reread = true;
    main_.mode = modepreset;
    main_.writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    status(transferreport::rereadText());
    keepGuard(scope);
    return true;
}

void PresetTransfer::recallAnswered() {
    recallOwed_ = false;
    // The block right after the one that ended an upload, while the upload's recall awaited
    // its answer: this is that answer.
    const bool afterUploadEnded =
        endedUploadAt_ >= 0 && qint64(main_.replyBlocks) == endedUploadAt_ + 1;
    endedUploadAt_ = -1;
    switch (main_.sequence()) {
        case Sequence::none:
            // A recall that nothing here waits for (made on the processor itself, answered
            // after the watch gave up, or owed to an upload the device ended): its re-read
            // runs as a recall's, under the guard, and never as the end of a connect read.
            if (rereadAfterRecall()) progress_.afterUploadEnded = afterUploadEnded;
            break;
        case Sequence::presetTransfer:
            // The answer to a recall of the transfer's own: the device is read again.
            status(transferreport::rereadText());
            main_.writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
            break;
        default:
            break;  // another sequence has the device: the answer changes nothing
    }
}

void PresetTransfer::store(Int32 preset, const QString& name) {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    if (preset < 0 || preset > 29 || main_.locked(lockPresetStore)) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    main_.views().hide(Win::Window5);
    begin(Flow::store);
    main_.dumpname(name);
    sendname(preset, name);
    main_.mode = modepreset;
    main_.writevalue(QStringLiteral("%PS0"), 0, 0, 0, 0, preset);
    status(transferreport::storeText());
    keepGuard(scope);
}

void PresetTransfer::sendname(Int32 preset, const QString& name) {
    if (preset < 0 || preset > 29) return;
    for (int i = 0; i <= 12; ++i) {
        const Int32 c = Main::asctonum(name.mid(i, 1));
        main_.pname.set(preset, i, c);
        main_.writevalue(QStringLiteral("%PN0"), 0, 0, i, 0, c);
    }
}

// ---- starting the transfers ----

void PresetTransfer::sendOnePreset() {
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope || refused(Flow::single)) return;
    const QString path = main_.prompts().fileDialog(FileDialogs::sendPresetFile());
    if (!path.isEmpty() && singleDownload(path)) keepGuard(scope);
}

void PresetTransfer::sendAllPresets() {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope || refused(Flow::all)) return;
    const QString path = main_.prompts().fileDialog(FileDialogs::sendAllPresets());
    if (!path.isEmpty() && allDownload(path)) keepGuard(scope);
}

void PresetTransfer::saveAllPresets() {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope || refused(Flow::upload)) return;
    if (!main_.prompts().askYesNo(transferreport::uploadQuestion())) return;
    main_.views().hide(Win::Window5);
    main_.ff = main_.prompts().fileDialog(FileDialogs::saveAllPresets());
    if (!main_.ff.isEmpty() && upload(main_.ff)) keepGuard(scope);
}

bool PresetTransfer::openFile(const QString& path, Kind kind) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        main_.prompts().message(transferreport::unreadableText(fileName(path)));
        return false;
    }
    if (file->size() > kMaxFileSize) {
        main_.prompts().message(transferreport::tooLargeText(fileName(path)));
        return false;
    }
    QList<qint64> leftOpen, replaced;
    int presets = 0;
    // The whole file is looked through first: one with nothing the processor would keep
    // (empty, binary, no element in a channel group, no preset group that ends) sends
    // nothing at all, not even the opening and closing commands.
    {
        // An all-presets file is looked through to its end: a preset group left open, and the
        // earlier groups of a preset given more than once, are found before anything is sent,
        // and none of them is sent then.
        LineReader scan(file.get());
        zdata::Reader look(kind == Kind::All);
        while (!look.ended() && (kind == Kind::All || !look.holdsData()))
            if (const auto line = scan.next())
                look.take(line->text, line->tooLong);
            else
                break;
        look.endOfFile();
        if (!look.holdsData()) {
            main_.tellLater(transferreport::noPresetDataText(fileName(path)));
            return false;
        }
        leftOpen = look.unclosedGroupLines();
        replaced = look.replacedGroupLines();
        presets = look.presetsGiven();
    }
    if (!file->seek(0)) {  // a pipe, read once already
        main_.tellLater(transferreport::unreadableText(fileName(path)));
        return false;
    }
    textinput_ = std::move(file);
    reader_ = std::make_unique<LineReader>(textinput_.get());
    lines_ = std::make_unique<zdata::Reader>(kind == Kind::All);
    lines_->leaveOutGroupsAt(leftOpen, replaced);
    kind_ = kind;
    pstring.clear();
    firstcmd = false;
    progress_ = {};  // nothing runs yet: the flow begins once the file is open
    progress_.fileName = fileName(path);
    progress_.filePresets = presets;
    return true;
}

void PresetTransfer::closeFile() {
    reader_.reset();
    textinput_.reset();
}

bool PresetTransfer::startSingleDownload(const QString& path) {
    return startWith([&] { return singleDownload(path); });
}

bool PresetTransfer::startAllDownload(const QString& path) {
    return startWith([&] { return allDownload(path); });
}

bool PresetTransfer::startUpload(const QString& path) {
    return startWith([&] { return upload(path); });
}

bool PresetTransfer::startWith(const std::function<bool()>& start) {
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope || !start()) return false;
    keepGuard(scope);
    return true;
}

// The flows check the device's password and locks again after their dialogs: what ran
// during a dialog may have changed them.
bool PresetTransfer::singleDownload(const QString& path) {
    if (refused(Flow::single) || !openFile(path, Kind::Single)) return false;
    begin(Flow::single);
    main_.views().hide(Win::Window5);
    main_.mode = modedownload;
    main_.sendcmd = 0;
    main_.writevalue(QStringLiteral("%SD0"), 0, 0, 0, 0, 1);
    if (main_.cur().connected == 1) status(transferreport::downloadText());
    return true;
}

bool PresetTransfer::allDownload(const QString& path) {
    if (refused(Flow::all) || !openFile(path, Kind::All)) return false;
    begin(Flow::all);
    main_.views().hide(Win::Window5);
    main_.writevalue(QStringLiteral("%PD0"), 0, 0, 0, 0, 1);
    main_.mode = modedownload;
    return true;
}

bool PresetTransfer::upload(const QString& path) {
    if (refused(Flow::upload)) return false;
    main_.ff = path;
    progress_ = {};
    groups_ = {};
    begin(Flow::upload);
    main_.writevalue(QStringLiteral("%PU0"), 0, 0, 0, 0, 1);
    main_.writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, 0);
    recallOwed_ = true;
    status(transferreport::uploadRecallText(0));
    return true;
}

// ---- the download ----

void PresetTransfer::continuesend() {
    if (!reader_) {
        // The file's data has ended and the device's closing answer is awaited (the watch
        // ends a wait that lasts); with no download at all, the engine goes back to rest.
        if (!downloading() && main_.mode == modedownload) main_.mode = modeidle;
        return;
    }
    answered();  // a step runs once the device has answered the frame before
    for (int n = 0; n < kLinesPerStep; ++n) {
        const std::optional<LineReader::Line> line = reader_->next();
        if (!line) {
            // The file ended, or could no longer be read, before its closing line.
            fileDone(false);
            return;
        }
        ++linesRead_;
        if (handle(*line)) return;
        if (main_.sendcmd == 1) return;
    }
}

// Acts on one line; true when it ended the file's data.
bool PresetTransfer::handle(const LineReader::Line& line) {
    const zdata::Reader::Line l = lines_->take(line.text, line.tooLong);
    if (l.flush) checksend(true);
    switch (l.act) {
        case zdata::Reader::Line::Act::none:
            break;
        case zdata::Reader::Line::Act::element:
            sendpreset(l.element);
            break;
        case zdata::Reader::Line::Act::closeChannel:
            channelDone();
            break;
        case zdata::Reader::Line::Act::openChannel:
            channelDone();  // a group before it without its closing line
            progress_.channelOpen = l.io * 8 + l.ch;
            progress_.channelWritten = false;
            main_.chnlselect = l.ch;
            main_.ioselect = l.io;
            firstcmd = true;
            status(transferreport::downloadChannelText(main_.curpst, l.io, l.ch));
            break;
        case zdata::Reader::Line::Act::openPreset:
            channelDone();
            progress_.presetOpen = l.preset;
            progress_.presetWritten = false;
            main_.curpst = l.preset;
            status(transferreport::downloadPresetText(l.tag));
            break;
        case zdata::Reader::Line::Act::closePreset:
            channelDone();
            main_.writevalue(QStringLiteral("%PS0"), 0, 0, 0, 0, main_.curpst);
            if (main_.sendcmd == 1) progress_.storeAwaited = main_.curpst;
            progress_.presetOpen = -1;
            progress_.presetWritten = false;
            break;
        case zdata::Reader::Line::Act::end:
            channelDone();
            fileDone(true);
            return true;
    }
    return false;
}

void PresetTransfer::sendpreset(const presetframes::Element& element) {
    presetframes::Element e = element;
    progress_.heldToRange += presetframes::holdToRange(e);
    progress_.notNumbers += presetframes::notNumbers(e);
    const Int32 d = main_.curdev;
    const Int32 io = main_.ioselect;
    const Int32 ch = main_.chnlselect;
    if (firstcmd)
        pstring = presetframes::elementRecords(e, true, d, io, ch);
    else
        pstring += presetframes::elementRecords(e, false, d, io, ch);
    // Only the slots the line carries: the processor keeps the others as they are, and so
    // does the record.
    const qsizetype kept = std::min<qsizetype>(presetframes::storedSlots(e.code), e.values.size());
    const QString code = QString::fromLatin1(e.code);
    for (int k = 0; k < kept; ++k) main_.storeChannelValue(d, code, ch, io, k, e.values[k]);
    checksend(false);
}

// The open channel group has been sent: done once the device has answered its last frame.
void PresetTransfer::channelDone() {
    if (progress_.channelOpen < 0) return;
    if (main_.sendcmd == 1)
        progress_.channelAwaited = progress_.channelOpen;
    else
        progress_.channelsSent << progress_.channelOpen;
    progress_.channelOpen = -1;
    progress_.channelWritten = false;
}

void PresetTransfer::answered() {
    if (progress_.channelAwaited >= 0)
        progress_.channelsSent << std::exchange(progress_.channelAwaited, -1);
    if (progress_.storeAwaited >= 0)
        progress_.presetsStored << std::exchange(progress_.storeAwaited, -1);
}

void PresetTransfer::checksend(bool force) {
    if (pstring.size() > presetframes::kFlushLength || force) {
        firstcmd = true;
        // A forced flush with nothing pending sends nothing: a bare frame might never be
        // answered and the download would wait for ever.
        if (!pstring.isEmpty()) {
            if (frameWatch) frameWatch(pstring);
            main_.sendstring(pstring);
            pstring.clear();
            progress_.channelWritten = progress_.channelOpen >= 0;
            progress_.presetWritten = progress_.presetOpen >= 0;
        }
    } else {
        firstcmd = false;
    }
}

// The file's data is done (`complete` when its closing line was read): what is pending goes
// out with the closing command, and the user's channel is given back. A single-preset
// download then waits for the device's "%SD0" answer, an all-presets download for its "%PD0"
// answer and the closing recall; off line nothing is awaited and the download ends here.
void PresetTransfer::fileDone(bool complete) {
    // What follows the closing line is read too, to be told when it is more than a line end.
    if (complete && reader_)
        while (const auto line = reader_->next()) lines_->take(line->text, line->tooLong);
    if (!complete) lines_->endOfFile();
    closeFile();
    checksend(true);
    progress_.fileCut = !complete;
    if (!complete) notes_ << transferreport::incompleteText();
    restoreSelection();
    if (kind_ == Kind::All) {
        main_.writevalue(QStringLiteral("%PD0"), 0, 0, 0, 0, 0);
        main_.curpst = 0;
    } else {
        main_.writevalue(QStringLiteral("%SD0"), 0, 0, 0, 0, 0);
    }
    progress_.closing = true;
    const bool connected = main_.dev.inBounds(main_.curdev) && main_.cur().connected == 1;
    if (connected) return;
    if (kind_ == Kind::Single) {
        main_.closewindows();
        main_.views().showAt(Win::window1, 230, 38);
    }
    end(End::finished);
}

// ---- a device that stops answering, a link that goes away ----

void PresetTransfer::watch() {
    releaseWhenDone();
    if (running()) {
        const bool linkUp = main_.dev.inBounds(main_.curdev) && main_.cur().connected == 1 &&
                            (main_.linkType() != 1 || main_.TCPSocket1.isConnected());
        if (progress_.wasConnected && !linkUp) {
            end(End::linkClosed);
        } else {
            const qint64 now = main_.clock().ticks();
            if (main_.mode != seenMode_ || main_.replyBlocks != seenBlocks_ ||
                linesRead_ != seenLines_) {
                seenMode_ = main_.mode;
                seenBlocks_ = main_.replyBlocks;
                seenLines_ = linesRead_;
                lastProgress_ = now;
            } else if (now - lastProgress_ >= answerLimit) {
                main_.clearInbuf();
                end(End::silent);
            }
        }
    }
    // What an ended transfer has to tell, after the tick rather than inside the reply
    // handling that ended it.
    const QStringList notes = std::exchange(notes_, {});
    for (const QString& n : notes) main_.tellLater(n);
}

// ---- the current data ----

bool PresetTransfer::savepst(const zdata::Selection& sel) {
    const QString path = main_.prompts().fileDialog(FileDialogs::savePresetFile());
    if (path.isEmpty()) return false;
    const QString why = main_.dev.inBounds(main_.curdev)
                            ? writeWholeFile(path, zdata::singlePresetFile(main_.cur(), sel))
                            : transferreport::noDeviceText();
    if (!why.isEmpty()) main_.prompts().message(notWrittenText(path, why));
    return why.isEmpty();
}

// ---- the upload's files ----

QString PresetTransfer::presetFilePath(int p) const {
    if (main_.ff.isEmpty() || p < 1 || p > 30) return {};
    const QString folder = QFileInfo(main_.ff).absolutePath();
    const QString path = QDir(folder).filePath(zdata::presetFileName(main_.pname, p));
    // The name can hold no separator, so this only guards the rule.
    if (QFileInfo(path).absolutePath() != folder) return {};
    return path;
}

void PresetTransfer::save_1pst() {
    const int p = main_.curpst + 1;
    if (p < 1 || p > 30 || !main_.dev.inBounds(main_.curdev)) return;
    const device& d = main_.cur();
    inReport_ = false;
    recallOwed_ = true;  // the engine recalls the next preset once this one is written
    ++progress_.presetsRead;
    const QList<QByteArray>& groups = groups_[static_cast<size_t>(p - 1)] =
        zdata::channelGroups(d);
    const QString path = presetFilePath(p);
    if (path.isEmpty() || !writeWholeFile(path, zdata::singlePresetFile(groups)).isEmpty())
        progress_.unsaved << zdata::presetFileName(main_.pname, p);
}

// The all-presets file is built from the presets as they were read, not from the per-preset
// files: one that could not be written (or was changed since) cannot put an old or empty
// preset into it.
void PresetTransfer::save_allpsts() {
    const QString why = writeWholeFile(main_.ff, zdata::allPresetsFile(groups_));
    if (!why.isEmpty()) notes_ << notWrittenText(main_.ff, why);
    if (const QString lost = transferreport::unsavedText(
            progress(), QFileInfo(main_.ff).absolutePath(), why.isEmpty());
        !lost.isEmpty())
        notes_ << lost;
    progress_.unsaved.clear();
    groups_ = {};
}

}  // namespace qv
