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

// "5, 6, 7 and 3 more": the first ones named, and how many more were counted.
QString named(const QStringList& first, qint64 count) {
    const qint64 more = count - first.size();
    return first.join(QStringLiteral(", ")) +
           (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
}
QString named(const QList<qint64>& first, qint64 count) {
    QStringList numbers;
    for (qint64 n : first) numbers << QString::number(n);
    return named(numbers, count);
}

// Runs of numbers that follow each other, as "1 to 4, 7": `label` names one number.
QString runs(const QList<int>& numbers, const std::function<QString(int)>& label,
             const std::function<bool(int, int)>& follows) {
    QStringList out;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && follows(numbers[j], numbers[j + 1])) ++j;
        out << (j == i ? label(numbers[i])
                       : QStringLiteral("%1 to %2").arg(label(numbers[i]), label(numbers[j])));
        i = j + 1;
    }
    return out.join(QStringLiteral(", "));
}

// Channel groups (side * 8 + channel): "In 1 to In 6, Out 2".
QString channelText(int c) {
    return (c < 8 ? QStringLiteral("In %1") : QStringLiteral("Out %1")).arg(c % 8 + 1);
}
QString channelRuns(const QList<int>& channels) {
    return runs(channels, channelText, [](int a, int b) { return b == a + 1 && a / 8 == b / 8; });
}

// Presets (0..29): "Presets 1 to 4, 7", "Preset 3".
QString presetRuns(const QList<int>& presets) {
    return (presets.size() == 1 ? QStringLiteral("Preset ") : QStringLiteral("Presets ")) +
           runs(
               presets, [](int p) { return QString::number(p + 1); },
               [](int a, int b) { return b == a + 1; });
}

const QString kIncomplete = QStringLiteral(
    "The preset file ends before its closing line: it may be incomplete. What it held was "
    "sent.");

}  // namespace

PresetTransfer::PresetTransfer(Main& main) : main_(main) {
    main_.continuesend = [this] { continuesend(); };
    main_.save_1pst = [this] { save_1pst(); };
    main_.save_allpsts = [this] { save_allpsts(); };
    main_.transferwatch = [this] { watch(); };
    // The current device's link going down ends a transfer on it at once.
    auto linkDown = [this] {
        Main::guarded("preset transfer", [this] {
            if (running() && wasConnected_) end(End::linkClosed);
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
    flow_ = flow;
    closing_ = fileCut_ = reread_ = false;
    wasConnected_ = main_.dev.inBounds(main_.curdev) && main_.cur().connected == 1;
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
    const bool onReplies = flow_ == Flow::recall || flow_ == Flow::store ||
                           flow_ == Flow::upload || (flow_ == Flow::all && closing_);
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
    // Named while the transfer's state still stands.
    const QString stopped = stopText(flow_, how);
    const Flow flow = flow_;
    flow_ = Flow::none;
    closing_ = false;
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
    const bool download = flow == Flow::single || flow == Flow::all;
    // A download's end draws every window of the device again, and the status line shows the
    // device's own status unless a text below says how the transfer ended.
    if (how == End::finished && download) {
        main_.markOutOfDate(main_.curdev, Content::all);
        main_.showDeviceStatus();
    }
    const QString report = download ? fileReport() : QString();
    switch (how) {
        case End::finished:
            if (download && fileCut_)
                status(QStringLiteral("Downsync ended early: the preset file is incomplete"));
            else if (flow == Flow::single && !wasConnected_)
                status(QStringLiteral(
                    "Preset file loaded: the device is off line, nothing was sent"));
            else if (download && !report.isEmpty())
                status(QStringLiteral("Downsync done: the preset file was not sent as written"));
            else if (flow == Flow::single)
                status(QStringLiteral("Downsync OK"));
            break;
        case End::byDevice:
            status(QStringLiteral("Downsync ended by the device"));
            break;
        case End::silent:
            status(QStringLiteral("Preset transfer stopped: the device does not answer"));
            break;
        case End::linkClosed:
            status(QStringLiteral("Preset transfer stopped: the connection to the device was lost"));
            break;
        case End::quit:
            return;
    }
    // One message for the end: how it stopped and what the processor now holds, then what
    // the file did not carry as written.
    QStringList told;
    if (!stopped.isEmpty()) told << stopped;
    if (!report.isEmpty()) told << report;
    if (!told.isEmpty()) notes_ << told.join(QLatin1Char('\n'));
}

QString PresetTransfer::stopText(Flow flow, End how) const {
    QString why;
    switch (how) {
        case End::silent:
            why = QStringLiteral("The device does not answer. The preset transfer was stopped.");
            break;
        case End::linkClosed:
            why = QStringLiteral(
                "The connection to the device was lost. The preset transfer was stopped.");
            break;
        case End::byDevice:
            why = QStringLiteral("The device ended the preset transfer.");
            break;
        case End::finished:
        case End::quit:
            return {};
    }
    if (!wasConnected_) return {};
    switch (flow) {
        case Flow::none:
            return {};
        case Flow::recall:
        case Flow::store:
            // Nothing of a file: a recall or store that the device leaves unanswered.
            return how == End::silent ? why : QString();
        case Flow::single: {
            if (closing_)
                return why + QStringLiteral(" The whole preset file %1 was sent.").arg(fileName_);
            const int part = channelAwaited_ >= 0 ? channelAwaited_
                             : channelWritten_    ? channelOpen_
                                                  : -1;
            if (channelsSent_.isEmpty() && part < 0)
                return why + QStringLiteral(
                                 " Nothing of the preset file %1 was sent. The device "
                                 "keeps its own values.")
                                 .arg(fileName_);
            QString held = channelsSent_.isEmpty()
                               ? QStringLiteral(" No channel of the preset file %1 was sent whole")
                                     .arg(fileName_)
                               : QStringLiteral(" %1 of the preset file %2 %3 sent")
                                     .arg(channelRuns(channelsSent_), fileName_,
                                          channelsSent_.size() == 1 ? QStringLiteral("was")
                                                                    : QStringLiteral("were"));
            if (part >= 0)
                held +=
                    QStringLiteral("; %1 may have been sent only in part").arg(channelText(part));
            return why + held + QStringLiteral(". The device keeps its own values for the rest.");
        }
        case Flow::all: {
            const QString stored =
                presetsStored_.isEmpty()
                    ? QStringLiteral(" No preset of the presets file %1 was stored on the device")
                          .arg(fileName_)
                    : QStringLiteral(" %1 of the presets file %2 %3 stored on the device")
                          .arg(presetRuns(presetsStored_), fileName_,
                               presetsStored_.size() == 1 ? QStringLiteral("was")
                                                          : QStringLiteral("were"));
            if (closing_)
                return why + stored +
                       QStringLiteral(
                           "; the recall of preset 1 that ends the transfer did not finish, so "
                           "the device's current settings may not be those of preset 1.");
            QString held = stored;
            if (storeAwaited_ >= 0)
                held += QStringLiteral(
                            "; preset %1 was sent, but whether the device stored it "
                            "is not known")
                            .arg(storeAwaited_ + 1);
            else if (presetWritten_)
                held += QStringLiteral("; preset %1 was sent only in part and not stored")
                            .arg(presetOpen_ + 1);
            return why + held +
                   (presetsStored_.isEmpty()
                        ? QStringLiteral(". The device keeps its presets as they were.")
                        : QStringLiteral(". The device keeps its other presets as they were."));
        }
        case Flow::upload: {
            if (main_.mode != modeupload)
                return why + QStringLiteral(
                                 " All 30 presets were read; the recall of preset 1 that ends "
                                 "the transfer did not finish, so the device may not be on "
                                 "preset 1.");
            const QString read =
                presetsRead_ == 0 ? QStringLiteral(" No preset was read")
                : presetsRead_ == 1
                    ? QStringLiteral(" Preset 1 was read")
                    : QStringLiteral(" Presets 1 to %1 were read").arg(presetsRead_);
            QString text =
                why + read + QStringLiteral("; %1 was not written.").arg(fileName(main_.ff));
            if (!unsaved_.isEmpty())
                text += QStringLiteral(" These preset files could not be written: %1.")
                            .arg(unsaved_.join(QStringLiteral(", ")));
            const Int32 on = main_.curpst + 1;
            return text + (on == 1 ? QStringLiteral(" The device's presets are unchanged.")
                                   : QStringLiteral(" The device's presets are unchanged; it may "
                                                    "be left on preset %1 instead of preset 1.")
                                         .arg(on));
        }
    }
    return {};
}

QString PresetTransfer::fileReport() const {
    // Off line the file only fills the record: nothing goes to the device.
    const QString sent = wasConnected_ ? QStringLiteral("sent") : QStringLiteral("loaded");
    QStringList lines;
    if (heldToRange_ == 1)
        lines << QStringLiteral(
                     "1 value of the preset file lay outside its range: it was %1 as the "
                     "nearest value in range.")
                     .arg(sent);
    else if (heldToRange_ > 1)
        lines << QStringLiteral(
                     "%1 values of the preset file lay outside their range: each was %2 as "
                     "the nearest value in range.")
                     .arg(heldToRange_)
                     .arg(sent);
    if (notNumbers_ == 1)
        lines << QStringLiteral(
                     "1 value of the preset file was not a number: it was %1 as the number its "
                     "text begins with (0 when none), held to its range.")
                     .arg(sent);
    else if (notNumbers_ > 1)
        lines << QStringLiteral(
                     "%1 values of the preset file were not numbers: each was %2 as the "
                     "number its text begins with (0 when none), held to its range.")
                     .arg(notNumbers_)
                     .arg(sent);
    if (!lines_) return lines.join(QLatin1Char('\n'));
    if (const qint64 n = lines_->shortLines(); n > 0) {
        const QString which = named(lines_->firstShortLines(), n);
        lines << (n == 1 ? QStringLiteral("1 line of the preset file carried fewer values than "
                                          "its element has: only those were %1, the others "
                                          "were left as they were: line %2.")
                               .arg(sent, which)
                         : QStringLiteral("%1 lines of the preset file carried fewer values than "
                                          "their elements have: only those were %2, the others "
                                          "were left as they were: lines %3.")
                               .arg(n)
                               .arg(sent, which));
    }
    if (const qint64 n = lines_->respelledLines(); n > 0) {
        const QString which = named(lines_->firstRespelledLines(), n);
        lines << (n == 1 ? QStringLiteral("1 line of the preset file wrote its element's code in "
                                          "another letter case: it was %1 under the code's own "
                                          "spelling: line %2.")
                               .arg(sent, which)
                         : QStringLiteral("%1 lines of the preset file wrote their element codes "
                                          "in another letter case: each was %2 under the code's "
                                          "own spelling: lines %3.")
                               .arg(n)
                               .arg(sent, which));
    }
    if (const qint64 n = lines_->unclosedGroups(); n > 0) {
        QStringList groups;
        for (const zdata::Reader::OpenGroup& g : lines_->firstUnclosedGroups())
            groups << QStringLiteral("Preset%1_ at line %2")
                          .arg(QString::fromLatin1(g.tag))
                          .arg(g.line);
        const QString which = named(groups, n);
        lines << (n == 1 ? QStringLiteral("1 preset group of the file has no closing line: it was "
                                          "left out, and the device keeps that preset as it "
                                          "was: %1.")
                               .arg(which)
                         : QStringLiteral("%1 preset groups of the file have no closing line: "
                                          "they were left out, and the device keeps those "
                                          "presets as they were: %2.")
                               .arg(n)
                               .arg(which));
    }
    const qint64 unusable = lines_->unusable();
    if (unusable > 0) {
        const QString which = named(lines_->firstUnusable(), unusable);
        lines << (unusable == 1
                      ? QStringLiteral(
                            "1 line of the preset file could not be used and was not %1: "
                            "line %2.")
                            .arg(sent, which)
                      : QStringLiteral("%1 lines of the preset file could not be used and were "
                                       "not %2: lines %3.")
                            .arg(unusable)
                            .arg(sent, which));
    }
    return lines.join(QLatin1Char('\n'));
}

void PresetTransfer::quit() { end(End::quit); }

QString PresetTransfer::busyText() const {
    switch (flow_) {
        case Flow::none:
            break;
        case Flow::recall:
            return reread_ ? QStringLiteral("Reading the device's current data: please wait")
                           : QStringLiteral("Preset recall in progress: please wait");
        case Flow::store:
            return QStringLiteral("Preset store in progress: please wait");
        case Flow::single:
        case Flow::all:
            return QStringLiteral("Downsync in progress: please wait");
        case Flow::upload:
            return QStringLiteral("Upsync in progress: please wait");
    }
    return {};
}

QString PresetTransfer::runningText() const {
    if (!wasConnected_) return {};
    if (flow_ == Flow::upload && main_.mode == modeupload) {
        const Int32 p = main_.curpst + 1;
        return QStringLiteral(
                   "The presets are being read from the device into %1 (preset %2 of 30). "
                   "Quitting now writes no all-presets file and leaves the device on preset %2 "
                   "instead of preset 1.")
            .arg(fileName(main_.ff))
            .arg(p);
    }
    if (!downloading() || closing_ || !textinput_ || !reader_) return {};
    const QString name = fileName(textinput_->fileName());
    if (flow_ == Flow::all)
        return QStringLiteral(
                   "The presets file %1 is being sent to the device (at preset %2 of 30). "
                   "Quitting now leaves the presets of the device partly replaced.")
            .arg(name)
            .arg(main_.curpst + 1);
    const qint64 size = textinput_->size();
    const qint64 percent =
        size > 0 ? qBound(qint64(0), reader_->position() * 100 / size, qint64(100)) : 0;
    return QStringLiteral(
               "The preset file %1 is being sent to the device (%2% sent). Quitting now leaves "
               "the device with only part of the preset.")
        .arg(name)
        .arg(percent);
}

void PresetTransfer::stopAsLinkLost() {
    if (running()) end(End::linkClosed);
}

bool PresetTransfer::downloadEndAnswered() {
    if (!running()) return false;
    if (flow_ == Flow::single)
        end(closing_ ? End::finished : End::byDevice);
    else if (flow_ == Flow::all && !closing_)
        end(End::byDevice);
    // Anything else runs on: a recall, a store or an upload has no download to end.
    return true;
}

bool PresetTransfer::downloadAbortAnswered() {
    if (!downloading()) return false;
    // The answer to the closing "%PD0" 0 starts the closing recall.
    if (flow_ == Flow::all && closing_) return false;
    if (!closing_) end(End::byDevice);
    return true;
}

// Refuses a flow that the current device's password or locks keep from it (the buttons stay
// enabled; the flow itself checks).
bool PresetTransfer::refused(Flow flow) {
    if (!main_.dev.inBounds(main_.curdev)) return false;
    QString why;
    if (passwordLocked(main_.cur())) {
        why = QStringLiteral("The device is password protected: log on to it first.");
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
                why = LockSettings::captions()[static_cast<size_t>(LockSettings::boxOfFlag(f))] +
                      QStringLiteral(" is locked on the device.");
                break;
            }
    }
    if (why.isEmpty()) return false;
    main_.prompts().message(why + QStringLiteral(" Nothing was sent."));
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
    status(QStringLiteral("Preset recall in progress..."));
    keepGuard(scope);
}

bool PresetTransfer::rereadAfterRecall() {
    Main::SequenceScope scope(main_, Sequence::presetTransfer, /*quiet=*/true);
    if (!scope) return false;
    // A flow like a recall's: it holds the guard until the device has been read (or the
    // watch gives it up), and ends through end().
    begin(Flow::recall);
    reread_ = true;
    main_.mode = modepreset;
    main_.writevalue(QStringLiteral("%SU0"), 0, 0, 0, 0, 0);
    keepGuard(scope);
    return true;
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
    status(QStringLiteral("Preset store in progress..."));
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
    if (!main_.prompts().askYesNo(
            QStringLiteral("Preset 1 will be recalled after the action. Proceed?")))
        return;
    main_.views().hide(Win::Window5);
    main_.ff = main_.prompts().fileDialog(FileDialogs::saveAllPresets());
    if (!main_.ff.isEmpty() && upload(main_.ff)) keepGuard(scope);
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
    QList<qint64> leftOpen;
    // The whole file is looked through first: one with nothing the processor would keep
    // (empty, binary, no element in a channel group, no preset group that ends) sends
    // nothing at all, not even the opening and closing commands.
    {
        // An all-presets file is looked through to its end: a preset group left open is
        // found before anything is sent, and none of it is sent then.
        LineReader scan(file.get());
        zdata::Reader look(kind == Kind::All);
        while (!look.ended() && (kind == Kind::All || !look.holdsData()))
            if (const auto line = scan.next())
                look.take(line->text, line->tooLong);
            else
                break;
        look.endOfFile();
        if (!look.holdsData()) {
            main_.tellLater(fileName(path) +
                            QStringLiteral(" holds no preset data. Nothing was sent."));
            return false;
        }
        leftOpen = look.unclosedGroupLines();
    }
    if (!file->seek(0)) {  // a pipe, read once already
        main_.tellLater(fileName(path) + QStringLiteral(" could not be read."));
        return false;
    }
    textinput_ = std::move(file);
    reader_ = std::make_unique<LineReader>(textinput_.get());
    lines_ = std::make_unique<zdata::Reader>(kind == Kind::All);
    lines_->leaveOutGroupsAt(leftOpen);
    kind_ = kind;
    pstring.clear();
    firstcmd = false;
    heldToRange_ = notNumbers_ = 0;
    fileName_ = fileName(path);
    channelsSent_.clear();
    presetsStored_.clear();
    channelAwaited_ = channelOpen_ = storeAwaited_ = presetOpen_ = -1;
    channelWritten_ = presetWritten_ = false;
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
    if (main_.cur().connected == 1) status(QStringLiteral("Downsync in Progress..."));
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
    unsaved_.clear();
    groups_ = {};
    presetsRead_ = 0;
    begin(Flow::upload);
    main_.writevalue(QStringLiteral("%PU0"), 0, 0, 0, 0, 1);
    main_.writevalue(QStringLiteral("%PR0"), 0, 0, 0, 0, 0);
    status(QStringLiteral("Recall Preset 1"));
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
            channelOpen_ = l.io * 8 + l.ch;
            channelWritten_ = false;
            main_.chnlselect = l.ch;
            main_.ioselect = l.io;
            firstcmd = true;
            status(QStringLiteral("Downsync preset ") + QString::number(qint64(main_.curpst) + 1) +
                   (l.io == 0 ? QStringLiteral(" channel In ") : QStringLiteral(" channel Out ")) +
                   QChar(l.ch + '1'));
            break;
        case zdata::Reader::Line::Act::openPreset:
            channelDone();
            presetOpen_ = l.preset;
            presetWritten_ = false;
            main_.curpst = l.preset;
            status(QStringLiteral("Downsync preset ") + QString::fromLatin1(l.tag));
            break;
        case zdata::Reader::Line::Act::closePreset:
            channelDone();
            main_.writevalue(QStringLiteral("%PS0"), 0, 0, 0, 0, main_.curpst);
            if (main_.sendcmd == 1) storeAwaited_ = main_.curpst;
            presetOpen_ = -1;
            presetWritten_ = false;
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
    heldToRange_ += presetframes::holdToRange(e);
    notNumbers_ += presetframes::notNumbers(e);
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
    if (channelOpen_ < 0) return;
    if (main_.sendcmd == 1)
        channelAwaited_ = channelOpen_;
    else
        channelsSent_ << channelOpen_;
    channelOpen_ = -1;
    channelWritten_ = false;
}

void PresetTransfer::answered() {
    if (channelAwaited_ >= 0) channelsSent_ << std::exchange(channelAwaited_, -1);
    if (storeAwaited_ >= 0) presetsStored_ << std::exchange(storeAwaited_, -1);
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
            channelWritten_ = channelOpen_ >= 0;
            presetWritten_ = presetOpen_ >= 0;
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
    fileCut_ = !complete;
    if (!complete) notes_ << kIncomplete;
    restoreSelection();
    if (kind_ == Kind::All) {
        main_.writevalue(QStringLiteral("%PD0"), 0, 0, 0, 0, 0);
        main_.curpst = 0;
    } else {
        main_.writevalue(QStringLiteral("%SD0"), 0, 0, 0, 0, 0);
    }
    closing_ = true;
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
        if (wasConnected_ && !linkUp) {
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
                            : QStringLiteral("no device is current");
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
    ++presetsRead_;
    groups_[static_cast<size_t>(p - 1)] = zdata::channelGroups(d);
    const QString path = presetFilePath(p);
    if (path.isEmpty() || !writeWholeFile(path, zdata::singlePresetFile(d)).isEmpty())
        unsaved_ << zdata::presetFileName(main_.pname, p);
}

// The all-presets file is built from the presets as they were read, not from the per-preset
// files: one that could not be written (or was changed since) cannot put an old or empty
// preset into it.
void PresetTransfer::save_allpsts() {
    const QString why = writeWholeFile(main_.ff, zdata::allPresetsFile(groups_));
    if (!why.isEmpty()) notes_ << notWrittenText(main_.ff, why);
    if (!unsaved_.isEmpty()) {
        const QString lost =
            QStringLiteral("%1 of the 30 preset files could not be written in %2: %3.")
                .arg(unsaved_.size())
                .arg(QDir::toNativeSeparators(QFileInfo(main_.ff).absolutePath()))
                .arg(unsaved_.join(QStringLiteral(", ")));
        notes_ << (why.isEmpty() ? lost + QStringLiteral(" %1 holds their presets all the same.")
                                              .arg(fileName(main_.ff))
                                 : lost);
    }
    unsaved_.clear();
    groups_ = {};
}

}  // namespace qv
