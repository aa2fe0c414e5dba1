// The settings file "quorvane.ini" (where SettingsPlace says) and the configuration files of
// the Configure menu. Files are replaced whole or not at all.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/configfiles.h"
#include "model/filetypes.h"
#include "model/main.h"
#include "model/wholefile.h"

namespace qv {

namespace {

// Messages name the settings file and its backups with their folder: the file may lie beside
// the program or in the user's configuration folder.
QString settingsNamed(const QString& path) { return namedFile(path, FileNaming::withFolder); }

// What follows a start that cannot use the settings file `read`: the defaults, and where they
// go at quit: into `written`, named when that is another file than the one the message names
// (the program may not write that one).
QString defaultsFollow(const QString& read, const QString& written) {
    QString text = QStringLiteral("The default settings are used, and will be written to %1 when "
                                  "Quorvane quits")
                       .arg(settingsNamed(written));
    if (written != read)
        text += QStringLiteral(", as Quorvane may not write %1").arg(settingsNamed(read));
    return text + u'.';
}

// Backups of an unusable settings file: NAME.bak, then NAME.bak2, NAME.bak3, … up to this.
constexpr int kMaxBackups = 9999;

QString backupName(const QString& path, int n) {
    return path + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
}

// The first backup name that no file or folder has yet, so that no backup is written over;
// empty when every one is taken.
QString freeBackupName(const QString& path) {
    for (int n = 1; n <= kMaxBackups; ++n) {
        const QString name = backupName(path, n);
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink()) return name;
    }
    return {};
}

}  // namespace

QByteArray ConfigFiles::configText() {
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    savefile(text);
    return text.data();
}

void ConfigFiles::setSettingsDir(const QString& dir) {
    place_ = SettingsPlace(dir, place_.writableCheck());
}

void ConfigFiles::setWritableCheck(std::function<bool(const QString&)> check) {
    place_ = SettingsPlace(place_.programDir(), std::move(check));
}

void ConfigFiles::readconfig() {
    // Until the user's own settings file exists, a read-only one beside the program (the
    // settings an installation ships) is read. Every message says what follows: the defaults,
    // and which file the quit writes them to, or that it writes none and why.
    const QString path = place_.readPath();
    const QString written = settingsPath();
    if (!QFileInfo::exists(path)) {
        main_.prompts().message(QStringLiteral("%1 does not exist. %2")
                                    .arg(settingsNamed(path), defaultsFollow(path, written)));
        return;
    }
    QFile file(path);
    // Read no further than a settings file can reach: one byte more says it is longer.
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(kMaxSettingsBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        // What the file holds is not known: it is never written over.
        QString message = QStringLiteral("%1 could not be read (%2). ")
                              .arg(settingsNamed(path), file.errorString());
        if (path == written) {
            notWrittenWhy_ = QStringLiteral("what it holds could not be read");
            message += QStringLiteral("The default settings are used, and will not be written "
                                      "over it when Quorvane quits, as %1.")
                           .arg(notWrittenWhy_);
        } else {
            message += defaultsFollow(path, written);
        }
        main_.prompts().message(message);
        return;
    }
    file.close();
    // An empty file holds no settings yet: the start goes on with the defaults.
    if (bytes.isEmpty()) return;
    const bool whole = bytes.size() <= kMaxSettingsBytes;
    QString problem;
    if (whole) {
        QBuffer text;
        text.setData(bytes);
        text.open(QIODevice::ReadOnly);
        problem = readcheckedconfig(text);
    } else {
        problem = QStringLiteral("the file is more than %1 bytes long, longer than any "
                                 "settings file")
                      .arg(kMaxSettingsBytes);
    }
    if (problem.isEmpty()) return;
    // Nothing of the file was taken: the settings stay as they were, the display settings
    // as the program ships them. Before the settings are next written the user's file is
    // kept beside it, so what it held can still be mended by hand. A backup already there is
    // the user's too: the copy takes the next free name. A file too long to be read is moved
    // aside instead of copied. A file the program may not write stays as it is.
    QString message = QStringLiteral("%1 cannot be used:\n%2.\n").arg(settingsNamed(path), problem);
    if (path != written) {
        main_.prompts().message(message + defaultsFollow(path, written));
        return;
    }
    const QString bak = freeBackupName(path);
    QString why;
    if (bak.isEmpty())
        why = QStringLiteral("every name up to %1 is taken")
                  .arg(namedFile(backupName(path, kMaxBackups), FileNaming::name));
    else if (whole)
        why = writeWholeFile(bak, bytes);
    else if (!file.rename(bak))
        why = file.errorString();
    const QString shown = settingsNamed(bak.isEmpty() ? backupName(path, 1) : bak);
    if (why.isEmpty()) {
        message += defaultsFollow(path, written) +
                   QStringLiteral(" Your file is kept as %1.").arg(shown);
    } else {
        notWrittenWhy_ = QStringLiteral("it holds settings that could not be read, and no "
                                        "copy of them could be kept");
        message += QStringLiteral("The default settings are used. Your file could not be kept "
                                  "as %1 (%2), so the settings will not be written over it "
                                  "when Quorvane quits.")
                       .arg(shown, why);
    }
    main_.prompts().message(message);
}

void ConfigFiles::writeconfig() {
    // A missing settings file is created: the settings in memory are never dropped.
    const QString path = settingsPath();
    if (!notWrittenWhy_.isEmpty()) {
        main_.prompts().message(notWrittenText(path, notWrittenWhy_, FileNaming::withFolder));
        return;
    }
    if (path != place_.besideTheProgram()) QDir().mkpath(QFileInfo(path).absolutePath());
    // A file that may be written in a folder that may not is written over in place.
    const bool inPlace = place_.writtenInPlace();
    const QByteArray text = configText();
    const QString why = inPlace ? overwriteWholeFile(path, text) : writeWholeFile(path, text);
    if (!why.isEmpty()) main_.prompts().message(notWrittenText(path, why, FileNaming::withFolder));
}

void ConfigFiles::saveconfigfile() {
    const QString path = main_.prompts().fileDialog(FileDialogs::saveConfig());
    if (path.isEmpty()) return;
    const QString why = writeWholeFile(path, configText());
    if (!why.isEmpty()) main_.prompts().message(notWrittenText(path, why));
}

bool ConfigFiles::_ConfigureOpen_Action() {
    // Loading replaces the connection settings: never under a running sequence. The guard
    // is held through the dialog, whose wait lets other events run.
    Main::SequenceScope scope(main_, Sequence::configureOpen);
    if (!scope) return true;
    const QString path = main_.prompts().fileDialog(FileDialogs::loadConfig());
    if (path.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        main_.prompts().message(namedFile(path, FileNaming::name) +
                                QStringLiteral(" could not be read."));
        return true;
    }
    // Only a configuration replaces the settings: any other file changes nothing.
    const auto before = main_.deviceAddresses();
    const QString problem = readcheckedconfig(file);
    main_.dropMovedDevices(before);
    if (!problem.isEmpty()) {
        main_.prompts().message(QStringLiteral("%1 cannot be loaded:\n%2.\nNothing was changed.")
                                    .arg(namedFile(path, FileNaming::name), problem));
        return true;
    }
    // The open windows show the loaded delay unit, graph range and colours, as windows
    // opened now do. (The device list follows the devices that a changed address dropped;
    // the link groups and connection settings show only in dialogs that cannot be open
    // meanwhile, and read them when shown.)
    main_.markDisplayOutOfDate();
    return true;
}

bool ConfigFiles::_ConfigureSave_Action() {
    saveconfigfile();
    return true;
}

}  // namespace qv
