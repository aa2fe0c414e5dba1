#pragma once
// A home of the test program's own: HOME names an empty temporary folder for the whole run
// (the folders that default to places in it follow it), so nothing a test does, nor a program
// it starts, reaches the home of the user who runs the tests. After each test that folder must
// be empty again: a test that needs a home makes one of its own (TemporaryHome). What a test
// left there fails that test, naming it, and is removed before the next.
//
// The folder for the user's runtime files (XDG_RUNTIME_DIR) is one of the run's own too: where
// the environment names none, Qt would make "runtime-<user>" in the temporary folder and leave
// it there.
//
// Made first thing in main(), before the application object, and appended to gtest's
// listeners; taken back and deleted after the run, which removes both folders.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace qv::test {

class ProgramHome : public ::testing::EmptyTestEventListener {
  public:
    ProgramHome() {
        // Without its folders the run has no home of its own: it stops at once, before a test
        // could reach the user's home, or take the working folder for its home and clear it.
        for (const QTemporaryDir* dir : {&home_, &runtime_}) {
            if (!dir->isValid()) {
                std::fprintf(stderr, "no temporary home folder could be made: %s\n",
                             qPrintable(dir->errorString()));
                std::abort();
            }
        }
        qputenv("HOME", home_.path().toLocal8Bit());
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qunsetenv(name);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());  // made for the owner alone
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        QDir home(home_.path());
        const QStringList left =
            home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (left.isEmpty()) return;
        ADD_FAILURE() << "the test left in the home folder: " << left.join(", ").toStdString();
        for (const QString& name : left) {
            const QString path = home.filePath(name);
            if (!QDir(path).removeRecursively()) QFile::remove(path);
        }
    }

  private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

}  // namespace qv::test
