#include "presets/presettransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cctype>

#include "model/filetypes.h"
#include "model/main.h"
#include "presets/zdata.h"

namespace qv {

namespace {

// No preset file comes near this; a larger file is not read at all.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// Lines one download step reads at most, so that a step never holds the program for long
// (a whole valid file is far shorter).
constexpr int kLinesPerStep = 100000;

bool at(const QByteArray& line, qsizetype from, const char* text) {
    const QByteArrayView t(text);
    return line.size() >= from + t.size() &&
           QByteArrayView(line).sliced(from, t.size()).compare(t, Qt::CaseInsensitive) == 0;
}

// A channel digit 1..8, as 0..7; -1 for anything else.
int channelDigit(const QByteArray& line, qsizetype pos) {
    if (pos >= line.size()) return -1;
    const char c = line[pos];
    return c >= '1' && c <= '8' ? c - '1' : -1;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

PresetTransfer::PresetTransfer(Main& main) : main_(main) {
    main_.continuesend = [this] { continuesend(); };
    main_.save_1pst = [this] { save_1pst(); };
    main_.save_allpsts = [this] { save_allpsts(); };
    main_.transferwatch = [this] { watch(); };
}

PresetTransfer::~PresetTransfer() = default;

void PresetTransfer::status(const QString& text) {
    main_.views().setText(Text::window1Status, text);
}

bool PresetTransfer::running() const {
    if (textinput_) return true;
    switch (main_.mode) {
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

// A preset flow runs under the engine's sequence guard: it never starts while another
// sequence (a connect read, a device switch, a firmware upload, another preset transfer) has
// the device, and nothing else starts while it runs. Each button takes the guard before its
// questions and dialogs; a flow that starts keeps it until the transfer has ended.
void PresetTransfer::hold(Main::SequenceScope& scope) {
    scope.keep();
    holding_ = true;
}

void PresetTransfer::releaseWhenDone() {
    if (!holding_ || running()) return;
    holding_ = false;
    main_.endSequence(Sequence::presetTransfer);
}

// ---- recall and store ----

void PresetTransfer::recall(Int32 preset) {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    if (preset < 0 || preset > 29 || main_.locked(lockPresetRecall)) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    main_.views().hide(Win::Window5);
    main_.writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, preset);
    status(QStringLiteral("Preset recall in progress..."));
    hold(scope);
}

bool PresetTransfer::rereadAfterRecall() {
    Main::SequenceScope scope(main_, Sequence::presetTransfer, /*quiet=*/true);
    if (!scope) return false;
    main_.mode = modepreset;
    main_.writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    hold(scope);
    return true;
}

void PresetTransfer::store(Int32 preset, const QString& name) {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    if (preset < 0 || preset > 29 || main_.locked(lockPresetStore)) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    main_.views().hide(Win::Window5);
    main_.dumpname(name);
    sendname(preset, name);
    main_.mode = modepreset;
    main_.writevalue(QStringLiteral("%PS0"), 0, 0, 0, 0, preset);
    status(QStringLiteral("Preset store in progress..."));
    hold(scope);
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
    if (!scope) return;
    const QString path = main_.prompts().fileDialog(FileDialogs::sendPresetFile());
    if (!path.isEmpty() && singleDownload(path)) hold(scope);
}

void PresetTransfer::sendAllPresets() {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    const QString path = main_.prompts().fileDialog(FileDialogs::sendAllPresets());
    if (!path.isEmpty() && allDownload(path)) hold(scope);
}

void PresetTransfer::saveAllPresets() {
    if (!main_.dev.inBounds(main_.curdev) || main_.cur().connected != 1) return;
    Main::SequenceScope scope(main_, Sequence::presetTransfer);
    if (!scope) return;
    if (!main_.prompts().askYesNo(
            QStringLiteral("Preset 1 will be recalled after the action. Proceed?")))
        return;
    main_.views().hide(Win::Window5);
    main_.ff = main_.prompts().fileDialog(FileDialogs::saveAllPresets());
    if (!main_.ff.isEmpty() && upload(main_.ff)) hold(scope);
}

bool PresetTransfer::openFile(const QString& path, Kind kind) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        main_.prompts().message(fileName(path) + QStringLiteral(" could not be read."));
        return false;
    }
    if (file->size() > kMaxFileSize) {
        main_.prompts().message(fileName(path) +
                                QStringLiteral(" is too large to be a preset file."));
        return false;
    }
    textinput_ = std::move(file);
    reader_ = std::make_unique<LineReader>(textinput_.get());
    kind_ = kind;
    inChannel_ = inPreset_ = skipPreset_ = false;
    pstring.clear();
    firstcmd = false;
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
    hold(scope);
    return true;
}

bool PresetTransfer::singleDownload(const QString& path) {
    if (!openFile(path, Kind::Single)) return false;
    main_.views().hide(Win::Window5);
    main_.mode = modedownload;
    main_.sendcmd = 0;
    main_.writevalue(QStringLiteral("%SD0"), 0, 0, 0, 0, 1);
    if (main_.cur().connected == 1) status(QStringLiteral("Downsync in Progress..."));
    return true;
}

bool PresetTransfer::allDownload(const QString& path) {
    if (!openFile(path, Kind::All)) return false;
    main_.views().hide(Win::Window5);
    main_.writevalue(QStringLiteral("%PD0"), 0, 0, 0, 0, 1);
    main_.mode = modedownload;
    return true;
}

bool PresetTransfer::upload(const QString& path) {
    main_.ff = path;
    unsaved_ = 0;
    main_.writevalue(QStringLiteral("%PU0"), 0, 0, 0, 0, 1);
    main_.writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, 0);
    status(QStringLiteral("Recall Preset 1"));
    return true;
}

// ---- the download ----

QByteArray PresetTransfer::stripspaces(const QByteArray& line) {
    const qsizetype p = line.indexOf('<');
    return p < 0 ? QByteArray() : line.mid(p);
}

void PresetTransfer::continuesend() {
    if (!reader_) {
        // The file's data has ended but the device's last answer is still awaited: nothing
        // more is read, and the download is over.
        if (main_.mode == modedownload) main_.mode = modeidle;
        releaseWhenDone();
        return;
    }
    for (int n = 0; n < kLinesPerStep; ++n) {
        const std::optional<LineReader::Line> line = reader_->next();
        if (!line) {
            // The file ended without its closing line.
            if (kind_ == Kind::Single)
                endSingle(false);
            else
                endAll(false);
            return;
        }
        ++linesRead_;
        if (line->tooLong) continue;
        if (handle(stripspaces(line->text))) return;
        if (main_.sendcmd == 1) return;
    }
}

// Acts on one line; true when it ended the file's data.
bool PresetTransfer::handle(const QByteArray& l) {
    const bool closesPreset = at(l, 1, "/Preset");
    const bool closesRoot = at(l, 1, "/Root");
    if (skipPreset_ && !closesPreset && !closesRoot) return false;

    if (at(l, 1, "Int_")) {
        if (!inChannel_) return false;
        if (const auto e = presetframes::parseElement(l, main_.ioselect)) sendpreset(*e);
        return false;
    }
    const bool opensIn = at(l, 1, "In");
    if (opensIn || at(l, 1, "Out")) {
        checksend(true);  // what a group left pending without its closing line
        inChannel_ = false;
        const int c = channelDigit(l, opensIn ? 3 : 4);
        if (c < 0 || (kind_ == Kind::All && !inPreset_)) return false;
        main_.chnlselect = c;
        main_.ioselect = opensIn ? 0 : 1;
        firstcmd = true;
        inChannel_ = true;
        status(QStringLiteral("Downsync preset ") + QString::number(qint64(main_.curpst) + 1) +
               (opensIn ? QStringLiteral(" channel In ") : QStringLiteral(" channel Out ")) +
               QChar(c + '1'));
        return false;
    }
    if (at(l, 1, "/Out") || at(l, 1, "/In")) {
        checksend(true);
        inChannel_ = false;
        return false;
    }
    if (at(l, 1, "/Audio")) {
        if (kind_ != Kind::Single) return false;
        endSingle(true);
        return true;
    }
    if (at(l, 1, "Preset")) {
        if (kind_ != Kind::All) return false;
        checksend(true);
        inChannel_ = false;
        const QByteArray nn = l.mid(7, 2);
        const bool digits = nn.size() == 2 && std::isdigit(static_cast<unsigned char>(nn[0])) &&
                            std::isdigit(static_cast<unsigned char>(nn[1]));
        const int p = digits ? nn.toInt() : 0;
        if (p < 1 || p > 30) {
            inPreset_ = false;
            skipPreset_ = true;
            return false;
        }
        main_.curpst = p - 1;
        inPreset_ = true;
        status(QStringLiteral("Downsync preset ") + QString::fromLatin1(nn));
        return false;
    }
    if (closesPreset) {
        if (kind_ != Kind::All) return false;
        const bool store = inPreset_;
        inPreset_ = skipPreset_ = inChannel_ = false;
        if (!store) return false;
        checksend(true);
        main_.writevalue(QStringLiteral("%PS0"), 0, 0, 0, 0, main_.curpst);
        return false;
    }
    if (closesRoot && main_.mode != modeidle) {
        if (kind_ == Kind::All)
            endAll(true);
        else
            endSingle(true);
        return true;
    }
    return false;
}

void PresetTransfer::sendpreset(const presetframes::Element& e) {
    const Int32 d = main_.curdev;
    const Int32 io = main_.ioselect;
    const Int32 ch = main_.chnlselect;
    if (firstcmd)
        pstring = presetframes::elementRecords(e, true, d, io, ch);
    else
        pstring += presetframes::elementRecords(e, false, d, io, ch);
    const int kept = presetframes::storedSlots(e.code);
    const QString code = QString::fromLatin1(e.code);
    for (int k = 0; k < kept; ++k)
        main_.storeChannelValue(d, code, ch, io, k, k < e.values.size() ? e.values[k] : 0);
    checksend(false);
}

void PresetTransfer::checksend(bool force) {
    if (pstring.size() > presetframes::kFlushLength || force) {
        firstcmd = true;
        // A forced flush with nothing pending sends nothing: a bare frame might never be
        // answered and the download would wait for ever.
        if (!pstring.isEmpty()) {
            main_.sendstring(pstring);
            pstring.clear();
        }
    } else {
        firstcmd = false;
    }
}

namespace {
const QString kIncomplete = QStringLiteral(
    "The preset file ends before its closing line: it may be incomplete. What it held was "
    "sent.");
}

void PresetTransfer::endSingle(bool complete) {
    closeFile();
    checksend(true);
    inChannel_ = false;
    main_.writevalue(QStringLiteral("%SD0"), 0, 0, 0, 0, 0);
    main_.mode = modeidle;
    if (main_.cur().connected != 1) {
        main_.closewindows();
        main_.views().showAt(Win::window1, 230, 38);
    }
    releaseWhenDone();
    if (!complete) main_.prompts().message(kIncomplete);
}

void PresetTransfer::endAll(bool complete) {
    checksend(true);
    inChannel_ = inPreset_ = skipPreset_ = false;
    main_.writevalue(QStringLiteral("%PD0"), 0, 0, 0, 0, 0);
    closeFile();
    main_.curpst = 0;
    if (!complete) main_.prompts().message(kIncomplete);
}

// ---- a device that stops answering ----

void PresetTransfer::watch() {
    releaseWhenDone();
    const bool waiting = main_.mode == modedownload || main_.mode == modepreset ||
                         main_.mode == modepresetdone || main_.mode == modeupload ||
                         main_.mode == modeuploaddone;
    if (!waiting) {
        seenMode_ = -1;
        return;
    }
    const qint64 now = main_.clock().ticks();
    if (main_.mode != seenMode_ || main_.replyBlocks != seenBlocks_ || linesRead_ != seenLines_) {
        seenMode_ = main_.mode;
        seenBlocks_ = main_.replyBlocks;
        seenLines_ = linesRead_;
        lastProgress_ = now;
        return;
    }
    if (now - lastProgress_ >= answerLimit) stop();
}

void PresetTransfer::stop() {
    closeFile();
    pstring.clear();
    firstcmd = false;
    inChannel_ = inPreset_ = skipPreset_ = false;
    seenMode_ = -1;
    main_.mode = modeidle;
    main_.sendcmd = 0;
    main_.clearInbuf();
    releaseWhenDone();
    status(QStringLiteral("Preset transfer stopped: the device does not answer"));
    main_.prompts().message(
        QStringLiteral("The device does not answer. The preset transfer was stopped."));
}

// ---- the current data ----

bool PresetTransfer::savepst(const zdata::Selection& sel) {
    const QString path = main_.prompts().fileDialog(FileDialogs::savePresetFile());
    if (path.isEmpty()) return false;
    QSaveFile out(path);
    if (!main_.dev.inBounds(main_.curdev) || !out.open(QIODevice::WriteOnly) ||
        out.write(zdata::singlePresetFile(main_.cur(), sel)) < 0 || !out.commit()) {
        main_.prompts().message(fileName(path) + QStringLiteral(" could not be written."));
        return false;
    }
    return true;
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
    const QString path = presetFilePath(main_.curpst + 1);
    QSaveFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly) ||
        out.write(zdata::singlePresetFile(main_.cur())) < 0 || !out.commit())
        ++unsaved_;
}

void PresetTransfer::save_allpsts() {
    std::array<QList<QByteArray>, 30> groups;
    for (int p = 1; p <= 30; ++p) {
        QFile in(presetFilePath(p));
        if (!in.open(QIODevice::ReadOnly)) continue;  // a missing file gives an empty group
        LineReader lines(&in);
        QList<QByteArray>& g = groups[static_cast<size_t>(p - 1)];
        for (int n = 1;; ++n) {
            const auto line = lines.next();
            if (!line || line->text == zdata::kAudioEnd) break;
            if (n > 5 && !line->tooLong) g << line->text;
        }
    }
    QSaveFile out(main_.ff);
    const bool written = !main_.ff.isEmpty() && out.open(QIODevice::WriteOnly) &&
                         out.write(zdata::allPresetsFile(groups)) >= 0 && out.commit();
    if (!written)
        main_.prompts().message(fileName(main_.ff) + QStringLiteral(" could not be written."));
    if (unsaved_ > 0)
        main_.prompts().message(
            QStringLiteral("%1 of the 30 preset files could not be written in %2.")
                .arg(unsaved_)
                .arg(QDir::toNativeSeparators(QFileInfo(main_.ff).absolutePath())));
    unsaved_ = 0;
}

}  // namespace qv
