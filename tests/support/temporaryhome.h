#pragma once
// An account of the test's own for the span of a test: HOME names a new empty folder, with a
// Documents folder in it or, as on a fresh account, without one. The variable that could
// point the system's folder names elsewhere is unset. Both are put back at the end.

#include <QByteArray>
#include <QDir>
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
        if (withDocuments) QDir(home_.path()).mkdir(QStringLiteral("Documents"));
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            if (value.first)
                qputenv(name, value.second);
            else
                qunsetenv(name);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return home_.path(); }
    QString documents() const { return QDir(home_.path()).filePath(QStringLiteral("Documents")); }

  private:
    QTemporaryDir home_;
    std::array<std::pair<const char*, std::pair<bool, QByteArray>>, 2> saved_{
        {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}}};
};

}  // namespace qv::test
