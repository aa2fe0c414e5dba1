#include "config/settingsfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "model/wholefile.h"

namespace qv {

namespace {

const QString kFileName = QStringLiteral("quorvane.ini");

QString userFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }

}  // namespace

SettingsPlace::SettingsPlace(QString programDir, std::function<bool(const QString&)> writable)
    : dir_(std::move(programDir)), writable_(std::move(writable)) {
    if (dir_.isEmpty())
        dir_ = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                            : QDir::currentPath();
}

bool SettingsPlace::mayWrite(const QString& path) const {
    return writable_ ? writable_(path) : QFileInfo(path).isWritable();
}

QString SettingsPlace::besideTheProgram() const { return QDir(dir_).filePath(kFileName); }

QString SettingsPlace::path() const {
    const QString beside = besideTheProgram();
    if (QFileInfo::exists(beside) ? mayWrite(beside) : mayWrite(dir_)) return beside;
    return QDir(userFolder()).filePath(kFileName);
}

QString SettingsPlace::readPath() const {
    const QString written = path();
    const QString beside = besideTheProgram();
    if (!QFileInfo::exists(written) && QFileInfo::exists(beside)) return beside;
    return written;
}

bool SettingsPlace::writtenInPlace() const {
    // (path() is the file beside the program, as it exists and may be written.)
    const QString beside = besideTheProgram();
    return QFileInfo::exists(beside) && mayWrite(beside) && !mayWrite(dir_);
}

QString SettingsPlace::lockPath() const {
    const QString written = path();
    if (!writtenInPlace()) return written + QStringLiteral(".lock");
    // No lock can be made beside a file written in place: it goes to the user's configuration
    // folder, where every program started on that file looks for it, under a name of its
    // own (the file's full path, links resolved, is the same for each of them).
    QString full = QFileInfo(written).canonicalFilePath();
    if (full.isEmpty()) full = QFileInfo(written).absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha256).left(8).toHex();
    return QDir(userFolder())
        .filePath(kFileName + u'.' + QString::fromLatin1(digest) + QStringLiteral(".lock"));
}

SettingsLock::SettingsLock(SettingsPlace place) : place_(std::move(place)) {}

SettingsLock::~SettingsLock() = default;

bool SettingsLock::held() const { return lock_ && lock_->isLocked(); }

QString SettingsLock::take() {
    if (held()) return {};
    const QString lockPath = place_.lockPath();
    QDir().mkpath(QFileInfo(lockPath).absolutePath());  // the user's folder may not exist yet
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Held for as long as the program runs: never stale for its age, only once the program
    // that made it has gone (crashed, or killed); QLockFile then takes it over, one program
    // at a time.
    lock->setStaleLockTime(0);
    bool taken = lock->tryLock(0);
    qint64 pid = 0;
    QString host, app;
    if (!taken && lock->error() == QLockFile::LockFailedError &&
        !lock->getLockInfo(&pid, &host, &app)) {
        // A lock that names no program was left by one that ended while it made it, or is
        // being made this moment: once older than a moment it is stale, and QLockFile takes
        // it over as it does any stale lock.
        constexpr int kUnnamedLockMs = 5000;
        lock->setStaleLockTime(kUnnamedLockMs);
        taken = lock->tryLock(0);
    }
    if (taken) {
        lock_ = std::move(lock);
        return {};
    }
    // No lock can be made where the settings are: neither can their file be written.
    if (lock->error() != QLockFile::LockFailedError) return {};
    return QStringLiteral(
               "Quorvane is already running with the settings in %1. Only one copy "
               "of the program can use them at a time: this one ends without reading or "
               "writing them.")
        .arg(namedFile(place_.readPath(), FileNaming::withFolder));
}

}  // namespace qv
