#include "model/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace qv {

namespace {

// Writes all of `bytes`, however many calls the device takes for them; false as soon as one
// call takes nothing.
bool writeAll(QIODevice& out, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QString reasonOf(const QFileDevice& file) {
    // A write that the disk took only in part sets no error of its own.
    if (file.error() == QFileDevice::NoError || file.errorString().isEmpty())
        return QStringLiteral("the disk took only part of it");
    return file.errorString();
}

// Asks the system to put what was written on the disk: empty when it did, else its reason.
QString syncProblem(QFile& file) {
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(file);
#endif
    return {};
}

}  // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Written over directly, a file that does not fit would be cut: never.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return reasonOf(file);
    // commit() replaces the old file even when its own flush fails: both are checked first.
    if (!writeAll(file, bytes) || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = reasonOf(file);
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return reasonOf(file);
    return {};
}

QString overwriteWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return reasonOf(file);
    const qint64 oldSize = file.size();
    const QByteArray old = file.readAll();
    if (old.size() != oldSize) return reasonOf(file);  // not read whole: left untouched

    // The part beyond the old end first: it alone needs new room, and while it is written
    // the old bytes stand. Failing, the file goes back to its old length.
    if (bytes.size() > old.size()) {
        if (!file.seek(old.size()) || !writeAll(file, bytes.mid(old.size()))) {
            const QString why = reasonOf(file);
            file.resize(old.size());
            return why;
        }
    }
    // Then the old bytes' own room, which the file holds already.
    QString why;
    if (!file.seek(0) || !writeAll(file, bytes.left(old.size())) ||
        (bytes.size() < old.size() && !file.resize(bytes.size())))
        why = reasonOf(file);
    else
        why = syncProblem(file);
    if (!why.isEmpty() && file.seek(0) && writeAll(file, old)) file.resize(old.size());
    return why;
}

QString namedFile(const QString& path, FileNaming naming) {
    const QFileInfo file(path);
    return naming == FileNaming::withFolder ? QDir::toNativeSeparators(file.absoluteFilePath())
                                            : file.fileName();
}

QString notWrittenText(const QString& path, const QString& why, FileNaming naming) {
    return QStringLiteral("%1 could not be written: %2.").arg(namedFile(path, naming), why);
}

}  // namespace qv
