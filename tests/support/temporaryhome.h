#pragma once
// An account of the test's own for the span of a test: HOME names a new empty folder, with a
// Documents folder in it or, as on a fresh account, without one. The variable that could
// point the system's folder names elsewhere is unset. Both are put back at the end.
//
// Qt's own state (a file dialog writes its folder and history into .config/QtProject.conf
// when it closes) goes into this home too, and back to the home before it at the end, before
// the folder is removed. Qt fixes where its settings go at their first use in a process, so
// a change of HOME alone would leave them in the first temporary home of the run, written
// again after that folder is gone.

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <utility>

namespace qv::test {

class TemporaryHome {
  public:
    explicit TemporaryHome(bool withDocuments) {
        for (auto& [name, value] : saved_) {
            value.first = qEnvironmentVariableIsSet(name);
            value.second = qgetenv(name);
        }
        qputenv("HOME", home_.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        followHome();
        if (withDocuments) QDir(home_.path()).mkdir(QStringLiteral("Documents"));
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            if (value.first)
                qputenv(name, value.second);
            else
                qunsetenv(name);
        }
        followHome();  // the folder goes only after this (home_ is destroyed after the body)
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return home_.path(); }
    QString documents() const { return QDir(home_.path()).filePath(QStringLiteral("Documents")); }

  private:
    // Qt's settings go where the environment now says.
    static void followHome() {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder);
    }

    QTemporaryDir home_;
    std::array<std::pair<const char*, std::pair<bool, QByteArray>>, 2> saved_{
        {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}}};
};

}  // namespace qv::test
