// Files are replaced whole or not at all: on a disk that runs full at any point of the write
// the old file stays byte for byte, nothing else is left in its folder, and a reason is given.
#include "model/wholefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "support/fulldisk.h"

using namespace qv;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `n` bytes of numbered text lines, so a cut shows mid-line.
QByteArray lines(int n, char mark) {
    QByteArray out;
    for (int i = 0; out.size() < n; ++i)
        out += QByteArray(1, mark) + " line " + QByteArray::number(i) + " of the settings\r\n";
    return out.left(n);
}

}  // namespace

TEST(WholeFile, ADiskThatRunsFullKeepsTheOldFile) {
    enum How { newFile, inPlace };
    struct Case {
        const char* name;
        How how;
        int newSize;
        std::optional<rlim_t> room;  // none: the disk has room
    };
    const int oldSize = 5000;
    const Case cases[] = {
        {"no room at all", newFile, 2403, 0},
        {"room for part of it", newFile, 8000, 4096},
        // larger than the device's own buffer: the write itself fails, not only the flush
        {"a large text, no room", newFile, 100000, 0},
        {"in place, growing where the file cannot grow", inPlace, 8000, oldSize},
        {"in place, no room at all", inPlace, 6000, 0},
        {"in place, room for part of the old bytes", inPlace, 6000, 4096},
        {"with room", newFile, 3000, std::nullopt},
        {"in place with room, longer", inPlace, 8000, std::nullopt},
        {"in place with room, shorter", inPlace, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("quorvane.ini");
        const QByteArray old = lines(oldSize, 'o');
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(old), old.size());
        }
        const QByteArray text = lines(c.newSize, 'n');
        QString why;
        {
            std::optional<test::FullDisk> full;
            if (c.room) full.emplace(*c.room);
            why = c.how == newFile ? writeWholeFile(path, text) : overwriteWholeFile(path, text);
        }
        EXPECT_EQ(fileBytes(path), c.room ? old : text);
        EXPECT_EQ(why.isEmpty(), !c.room) << why.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"quorvane.ini"});
    }
}

TEST(WholeFile, AFileThatCannotBeMadeIsReportedWithItsName) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("no such folder/show.zdat");
    const QString why = writeWholeFile(path, "text");
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(notWrittenText(path, why), "show.zdat could not be written: " + why + ".");
    EXPECT_FALSE(overwriteWholeFile(path, "text").isEmpty());  // in place: never created
    EXPECT_FALSE(QFile::exists(path));
}
