// The settings file "quorvane.ini" beside the program and the configuration files of the
// Configure menu. Files are replaced whole or not at all.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
static bool writeWhole(Main& m, const QString& path) {
    QSaveFile file(path);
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

void Main::readconfig() {
    const QString path = settingsPath();
    if (!QFileInfo::exists(path)) {
        prompts().message(kMissing);
        return;
    }
    if (!readWhole(*this, path)) prompts().message(notRead(path));
}

void Main::writeconfig() {
    // A missing settings file is created: the settings in memory are never dropped.
    const QString path = settingsPath();
    if (!writeWhole(*this, path)) prompts().message(notWritten(path));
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
    if (!readWhole(*this, path)) prompts().message(notRead(path));
    return true;
}

bool Main::_ConfigureSave_Action() {
    saveconfigfile();
    return true;
}

}  // namespace qv
