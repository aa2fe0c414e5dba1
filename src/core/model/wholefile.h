#pragma once
// Writing a file the program keeps: the settings, configurations, preset files and the wall
// panel's setup file. A file is replaced whole or not at all: every write and the flush are
// checked before the new text takes the old one's place, so a full disk or a lost folder
// leaves the old file byte for byte as it was, and the caller names the file to the user.

#include <QByteArray>
#include <QString>

namespace qv {

// Writes `bytes` as the file at `path` through a new file beside it, which replaces the old
// one only once all of it is down; on any failure the new file is removed and the old one
// stays. Empty on success, else the system's reason.
[[nodiscard]] QString writeWholeFile(const QString& path, const QByteArray& bytes);

// For an existing file that may be written in a folder that may not (no new file can be made
// beside it): writes `bytes` over the file itself. What needs new room on the disk (the part
// beyond the old end) is written first and the old bytes only then, so a full disk leaves
// the old file whole; a failure after that puts the old bytes back. Empty on success, else
// the system's reason.
[[nodiscard]] QString overwriteWholeFile(const QString& path, const QByteArray& bytes);

// How a message names a file: by its name alone, for a file the user has just chosen; with
// its folder, for one the program finds by itself (the settings file, which may lie beside
// the program or in the user's configuration folder, and its backups), so that the user can
// find it.
enum class FileNaming { name, withFolder };
QString namedFile(const QString& path, FileNaming naming);

// What the user is told when a file could not be written: the file and the reason.
QString notWrittenText(const QString& path, const QString& why,
                       FileNaming naming = FileNaming::name);

}  // namespace qv
