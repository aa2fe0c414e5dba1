// The settings file "quorvane.ini" (beside the program, or in the user's configuration folder
// when the program's folder is closed to the user) and the configuration files of the
// Configure menu. Files are replaced whole or not at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "model/filetypes.h"
#include "model/main.h"

namespace qv {

namespace {

const QString kMissing = QStringLiteral("quorvane.ini does not exist.");

QString notWritten(const QString& path) {
    return QFileInfo(path).fileName() + QStringLiteral(" could not be written.");
}

QString notRead(const QString& path) {
    return QFileInfo(path).fileName() + QStringLiteral(" could not be read.");
}

}  // namespace

// Writes the whole configuration to path, replacing the file only when every byte is down.
// `inPlace`: a file that may be written in a folder that may not is written over directly.
static bool writeWhole(Main& m, const QString& path, bool inPlace = false) {
    QSaveFile file(path);
    file.setDirectWriteFallback(inPlace);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!m.savefile(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Reads a configuration file; false when it cannot be opened (nothing is changed then).
static bool readWhole(Main& m, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m.readconfigfile(file);
    return true;
}

void Main::setWritableCheck(std::function<bool(const QString&)> check) {
    writable_ = std::move(check);
}

static QString besideTheProgram(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("quorvane.ini"));
}

QString Main::settingsPath() const {
    const auto writable = [this](const QString& path) {
        return writable_ ? writable_(path) : QFileInfo(path).isWritable();
    };
    const QString beside = besideTheProgram(settingsDir_);
    if (QFileInfo::exists(beside) ? writable(beside) : writable(settingsDir_)) return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("quorvane.ini"));
}

void Main::readconfig() {
    QString path = settingsPath();
    // Until the user's own settings file exists, a read-only one beside the program (the
    // settings an installation ships) is read.
    const QString beside = besideTheProgram(settingsDir_);
    if (!QFileInfo::exists(path) && QFileInfo::exists(beside)) path = beside;
    if (!QFileInfo::exists(path)) {
        prompts().message(kMissing);
        return;
    }
    if (!readWhole(*this, path)) prompts().message(notRead(path));
}

void Main::writeconfig() {
    // A missing settings file is created: the settings in memory are never dropped.
    const QString path = settingsPath();
    const bool beside = path == besideTheProgram(settingsDir_);
    if (!beside) QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeWhole(*this, path, beside)) prompts().message(notWritten(path));
}

void Main::saveconfigfile() {
    const QString path = prompts().fileDialog(FileDialogs::saveConfig());
    if (path.isEmpty()) return;
    if (!writeWhole(*this, path)) prompts().message(notWritten(path));
}

bool Main::_ConfigureOpen_Action() {
    // Loading replaces the connection settings: never under a running sequence. The guard
    // is held through the dialog, whose wait lets other events run.
    SequenceScope scope(*this, Sequence::configureOpen);
    if (!scope) return true;
    const QString path = prompts().fileDialog(FileDialogs::loadConfig());
    if (path.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompts().message(notRead(path));
        return true;
    }
    // Only a configuration replaces the settings: any other file changes nothing.
    const auto before = deviceAddresses();
    const QString problem = readcheckedconfig(file);
    dropMovedDevices(before);
    if (!problem.isEmpty())
        prompts().message(QStringLiteral("%1 cannot be loaded:\nit is not a configuration "
                                         "file (%2).\nNothing was changed.")
                              .arg(QFileInfo(path).fileName(), problem));
    return true;
}

bool Main::_ConfigureSave_Action() {
    saveconfigfile();
    return true;
}

}  // namespace qv
