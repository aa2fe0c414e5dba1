#pragma once
// Where the settings file "quorvane.ini" lies, and the lock that keeps it to one program at a
// time. Both follow from the program's folder alone, so that a program that is refused and the
// program that runs come to the same files.

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace qv {

class SettingsPlace {
  public:
    // `programDir`: the program's folder (beside the program when empty). `writable`: whether
    // a file or folder may be written; the system's answer when empty (tests replace it: as
    // root every folder can be written).
    explicit SettingsPlace(QString programDir = {},
                           std::function<bool(const QString& path)> writable = {});

    QString programDir() const { return dir_; }
    std::function<bool(const QString&)> writableCheck() const { return writable_; }
    // "quorvane.ini" beside the program.
    QString besideTheProgram() const;
    // The settings file that is written: the one beside the program, unless the program's
    // folder cannot be written (where no file is) or the file there is read-only; then
    // "quorvane.ini" in the user's configuration folder (QStandardPaths::AppConfigLocation).
    // A writable file beside the program always wins.
    QString path() const;
    // The settings file read at start, the one the program uses until it writes path(): path()
    // when it exists; else, until the user's own file exists, a (read-only) file beside the
    // program, the settings an installation ships; else path().
    QString readPath() const;
    // Whether path() is a file that may be written in a folder that may not: it is written
    // over in place, as no new file can be made beside it.
    bool writtenInPlace() const;
    // The lock file that guards path(): path() + ".lock" beside it; for a file written in
    // place, "quorvane.ini.<16 hex digits>.lock" in the user's configuration folder, the digits
    // made from the file's full path, so that each such file has a lock of its own.
    QString lockPath() const;
    // Whether `path` may be written.
    bool mayWrite(const QString& path) const;

  private:
    QString dir_;
    std::function<bool(const QString&)> writable_;
};

// Holds the settings file of a place for this program, from take() until it goes.
class SettingsLock {
  public:
    explicit SettingsLock(SettingsPlace place);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // Takes the lock. Empty when this program may go on (also when no lock can be made at
    // all: nothing of the settings can be written then either); else the message that another
    // program runs with these settings, naming the settings file that program uses. A lock
    // left by a program that no longer runs is taken over, by one program only when several
    // start at once.
    QString take();
    bool held() const;

  private:
    SettingsPlace place_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace qv
