// The settings file beside the program and the configuration files of the Configure menu.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/main.h"
#include "support/doubles.h"

using namespace qv;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray textOf(Main& m) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    m.savefile(buf);
    return buf.data();
}

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    Main m;
    QString ini;

    void SetUp() override {
        m.setPrompts(&prompts);
        m.setSettingsDir(dir.path());
        ini = dir.filePath("quorvane.ini");
        m.numdevices = 3;
        m.comtyp = 1;
        m.plotmin = -40;
        m.plotmax = 20;
        m.lnk[4].name.set("Delays");
        m.lnk[4].enable = 1;
    }
};

using SettingsFile = Fixture;
using ConfigureMenu = Fixture;

}  // namespace

TEST_F(SettingsFile, MissingAtStartIsReportedAndChangesNothing) {
    m.readconfig();
    EXPECT_EQ(prompts.messages, QStringList{"quorvane.ini does not exist."});
    EXPECT_EQ(m.numdevices, 3);
    EXPECT_EQ(m.plotmin, -40);
    EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(SettingsFile, MissingWhenWritingIsCreatedWithTheSettings) {
    m.writeconfig();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(fileBytes(ini), textOf(m));

    Main next;
    next.setSettingsDir(dir.path());
    next.readconfig();
    EXPECT_EQ(next.numdevices, 3);
    EXPECT_EQ(next.lnk[4].name.get(), "Delays");
}

TEST_F(SettingsFile, WritingReplacesTheWholeFile) {
    putFile(ini, QByteArray(10000, 'x'));
    m.writeconfig();
    EXPECT_EQ(fileBytes(ini), textOf(m));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"quorvane.ini"});
}

TEST_F(SettingsFile, FailedWriteIsReportedAndKeepsSettingsAndOldFile) {
    // A settings "file" that is a folder cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("quorvane.ini"));
    m.writeconfig();
    EXPECT_EQ(prompts.messages, QStringList{"quorvane.ini could not be written."});
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_EQ(m.numdevices, 3);

    m.readconfig();  // exists, but cannot be read as a file
    EXPECT_EQ(prompts.messages.last(), "quorvane.ini could not be read.");
    EXPECT_EQ(m.numdevices, 3);
    EXPECT_EQ(m.plotmin, -40);
}

TEST_F(SettingsFile, ReadAtStartFillsTheSettings) {
    Main other;
    other.numdevices = 5;
    other.plotmin = -70;
    putFile(ini, textOf(other));
    m.readconfig();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(m.numdevices, 5);
    EXPECT_EQ(m.plotmin, -70);
}

TEST_F(ConfigureMenu, SaveWritesTheChosenFileAndCancelWritesNothing) {
    m._ConfigureSave_Action();  // cancelled
    EXPECT_EQ(prompts.dialogs, QStringList{"Save config file"});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    const QString path = dir.filePath("live.zcfg");
    putFile(path, "old content that is longer than nothing");
    prompts.files = {path};
    EXPECT_TRUE(m._ConfigureSave_Action());
    EXPECT_EQ(fileBytes(path), textOf(m));
    EXPECT_FALSE(QFile::exists(ini));  // the settings file is not touched
    EXPECT_TRUE(prompts.messages.isEmpty());

    prompts.files = {dir.filePath("no/such/folder/x.zcfg")};
    m._ConfigureSave_Action();
    EXPECT_EQ(prompts.messages, QStringList{"x.zcfg could not be written."});
}

TEST_F(ConfigureMenu, OpenLoadsIntoMemoryOnly) {
    Main other;
    other.numdevices = 8;
    other.comtyp = 0;
    other.lnk[4].name.set("Other");
    const QString path = dir.filePath("big.zcfg");
    putFile(path, textOf(other));
    m.dev[2].gain[0] = 77;

    m._ConfigureOpen_Action();  // cancelled
    EXPECT_EQ(prompts.dialogs, QStringList{"Load config file"});
    EXPECT_EQ(prompts.dialogCalls.at(0).prompt, "select a file");
    EXPECT_EQ(prompts.dialogCalls.at(0).suggestedName, "quorvane.zcfg");
    EXPECT_EQ(m.numdevices, 3);

    prompts.files = {path};
    EXPECT_TRUE(m._ConfigureOpen_Action());
    EXPECT_EQ(m.numdevices, 8);
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_EQ(m.lnk[4].name.get(), "Other");
    EXPECT_EQ(m.dev[2].gain[0], 77);  // the records stay as they are until Synchronize
    EXPECT_FALSE(QFile::exists(ini));

    prompts.files = {dir.filePath("gone.zcfg")};
    m._ConfigureOpen_Action();
    EXPECT_EQ(prompts.messages, QStringList{"gone.zcfg could not be read."});
    EXPECT_EQ(m.numdevices, 8);
}
