/*
 * Defines the five file kinds as function-local statics and the dialog specs that refer to them,
 * so every spec and the allFileTypes table share one object per kind. Prompts::fileDialog passes
 * an Open straight to openFile. A Save loops through saveFile and savedFile until a name is
 * settled or the dialog is cancelled. withExtension gives the typed name its kind's extension, and
 * savedFile asks before replacing a file that the added extension now names.
 */
#include "model/filetypes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "model/prompts.h"

namespace qv {

// The kind's name and extension fill Qt's "name (*ext)" filter form, so Zpl gives "zpl (*.zpl)".
QString FileType::filter() const { return QStringLiteral("%1 (*%2)").arg(name, extension); }

bool FileType::matches(const QString& path) const {
    return path.endsWith(extension, Qt::CaseInsensitive);
}

QString withExtension(const QString& path, const QString& extension) {
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive)) return path;
    // A name typed with a dot and no extension after it takes the extension's own.
    if (path.endsWith(u'.') && extension.startsWith(u'.')) return path + extension.mid(1);
    return path + extension;
}

namespace {
const QString kText = QStringLiteral("text");
const QString kAnyCreator = QStringLiteral("????");
}  // namespace

namespace FileTypes1 {
// Each getter builds its kind once, on first call, so the references held by FileDialogSpec::type
// and by allFileTypes stay valid for the whole run.
const FileType& Zdat() {
    static const FileType t{QStringLiteral("zdat"), QStringLiteral(".zdat"), kText, kAnyCreator};
    return t;
}
const FileType& Zpdt() {
    static const FileType t{QStringLiteral("zpdt"), QStringLiteral(".zpdt"), kText, kAnyCreator};
    return t;
}
}  // namespace FileTypes1

namespace FileTypes2 {
const FileType& Zconfig() {
    static const FileType t{QStringLiteral("zconfig"), QStringLiteral(".zcfg"), kText, kAnyCreator};
    return t;
}
const FileType& Image() {
    static const FileType t{QStringLiteral("image"), QStringLiteral(".img"), kText, kAnyCreator};
    return t;
}
}  // namespace FileTypes2

namespace FileTypes3 {
const FileType& Zpl() {
    static const FileType t{QStringLiteral("zpl"), QStringLiteral(".zpl"), kText, kAnyCreator};
    return t;
}
}  // namespace FileTypes3

const FileType* const* allFileTypes() {
    // kFileTypeCount sizes this table: a count larger than the list leaves trailing null entries,
    // and a smaller one fails to compile, so the two change together.
    static const FileType* const all[kFileTypeCount] = {&FileTypes1::Zdat(), &FileTypes1::Zpdt(),
                                                        &FileTypes2::Zconfig(),
                                                        &FileTypes2::Image(), &FileTypes3::Zpl()};
    return all;
}

namespace FileDialogs {
namespace {
const QString kSelect = QStringLiteral("select a file");
const QString kGive = QStringLiteral("Give filename");
}  // namespace

const FileDialogSpec& sendPresetFile() {
    static const FileDialogSpec d{FileDialogSpec::Open, QStringLiteral("Send preset file"), kSelect,
                                  QStringLiteral("quorvane.zdat"), FileTypes1::Zdat()};
    return d;
}
const FileDialogSpec& savePresetFile() {
    static const FileDialogSpec d{FileDialogSpec::Save, QStringLiteral("Save preset file"), kGive,
                                  QStringLiteral("quorvane.zdat"), FileTypes1::Zdat()};
    return d;
}
const FileDialogSpec& sendAllPresets() {
    static const FileDialogSpec d{FileDialogSpec::Open, QStringLiteral("Send all presets"), kSelect,
                                  QStringLiteral("quorvane.zpdt"), FileTypes1::Zpdt()};
    return d;
}
const FileDialogSpec& saveAllPresets() {
    static const FileDialogSpec d{FileDialogSpec::Save, QStringLiteral("Save all presets"), kGive,
                                  QStringLiteral("quorvane.zpdt"), FileTypes1::Zpdt()};
    return d;
}
const FileDialogSpec& saveAllPresetsFile() {
    static const FileDialogSpec d{FileDialogSpec::Save, QStringLiteral("Save preset file"), kGive,
                                  QStringLiteral("quorvane.zpdt"), FileTypes1::Zpdt()};
    return d;
}
const FileDialogSpec& loadConfig() {
    static const FileDialogSpec d{FileDialogSpec::Open, QStringLiteral("Load config file"), kSelect,
                                  QStringLiteral("quorvane.zcfg"), FileTypes2::Zconfig()};
    return d;
}
const FileDialogSpec& saveConfig() {
    static const FileDialogSpec d{FileDialogSpec::Save, QStringLiteral("Save config file"), kGive,
                                  QStringLiteral("quorvane.zcfg"), FileTypes2::Zconfig()};
    return d;
}
// Unlike the other specs, this one suggests the bare extension as its name and has its own prompt.
const FileDialogSpec& loadFirmware() {
    static const FileDialogSpec d{FileDialogSpec::Open, QStringLiteral("Load firmware file"),
                                  QStringLiteral("select an image file"), QStringLiteral(".img"),
                                  FileTypes2::Image()};
    return d;
}
const FileDialogSpec& loadZplate() {
    static const FileDialogSpec d{FileDialogSpec::Open, QStringLiteral("Load Zplate setup file"),
                                  kSelect, QStringLiteral("zplate.zpl"), FileTypes3::Zpl()};
    return d;
}
const FileDialogSpec& saveZplate() {
    static const FileDialogSpec d{FileDialogSpec::Save, QStringLiteral("Save zplate file"), kGive,
                                  QStringLiteral("zplate.zpl"), FileTypes3::Zpl()};
    return d;
}
}  // namespace FileDialogs

QString dialogFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer or a Documents path that is not an existing folder falls back to the home
    // folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString Prompts::fileDialog(const FileDialogSpec& d) {
    // Only a Save is checked further; an Open returns whatever openFile gives, an empty string
    // included.
    if (d.kind == FileDialogSpec::Open)
        return openFile(d.title, d.filter(), d.prompt, d.suggestedName);
    // Whatever dialog answers, the file written carries its kind's extension.
    QString offered = d.suggestedName;
    // The loop ends on a settled name or on a cancel (an empty typed name). A refused replace
    // gives an empty result with a non-empty typed name, so the dialog opens again. For example,
    // "hall" with hall.zcfg already present and the answer No offers "hall" once more.
    for (;;) {
        const QString typed = saveFile(d.title, offered, d.filter(), d.prompt);
        const QString saved = savedFile(typed, d.type.extension);
        if (!saved.isEmpty() || typed.isEmpty()) return saved;
        offered = typed;  // not replaced: the name typed stays, to be changed
    }
}

QString Prompts::savedFile(const QString& typed, const QString& extension) {
    const QString saved = withExtension(typed, extension);
    // When nothing was added, saved equals typed and is returned without a question here. A name
    // that gained the extension but names no existing file also passes straight through.
    if (saved == typed || !QFileInfo::exists(saved)) return saved;
    // The dialog asked about the name as typed, if at all: this is the file that is written.
    const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(saved).fileName());
    // A No returns an empty string, which fileDialog reads as a refusal to replace and answers by
    // reopening the dialog.
    return askYesNo(question) ? saved : QString();
}

}  // namespace qv
