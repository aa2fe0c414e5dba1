// The settings file beside the program and the configuration files of the Configure menu.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

#include "config/connectionsetup.h"
#include "config/settingsfile.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fulldisk.h"
#include "support/temporaryhome.h"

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
    m.configFiles().savefile(buf);
    return buf.data();
}

// A written configuration with `count` in place of its device count (line 6).
QByteArray withDeviceCount(QByteArray text, const char* count) {
    const QByteArray open = "<Int_DevMax>";
    const qsizetype from = text.indexOf(open) + open.size();
    return text.replace(from, text.indexOf("</Int_DevMax>") - from, count);
}

// Tests run as root, who may write anywhere: the owner's write bits decide instead.
bool ownerMayWrite(const QString& path) {
    return bool(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
}

// The user's configuration folder of a test run, in a home of the test's own.
struct UserFolder {
    test::TemporaryHome home{false};
};

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    Main m;
    QString ini;

    void SetUp() override {
        m.setPrompts(&prompts);
        m.configFiles().setSettingsDir(dir.path());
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
    m.configFiles().readconfig();
    EXPECT_EQ(prompts.messages,
              QStringList{ini + " does not exist. The default settings are used, and will be "
                                "written to " + ini + " when Quorvane quits."});
    EXPECT_EQ(m.numdevices, 3);
    EXPECT_EQ(m.plotmin, -40);
    EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(SettingsFile, MissingWhenWritingIsCreatedWithTheSettings) {
    m.configFiles().writeconfig();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(fileBytes(ini), textOf(m));

    Main next;
    next.configFiles().setSettingsDir(dir.path());
    next.configFiles().readconfig();
    EXPECT_EQ(next.numdevices, 3);
    EXPECT_EQ(next.lnk[4].name.get(), "Delays");
}

TEST_F(SettingsFile, WritingReplacesTheWholeFile) {
    ASSERT_NO_FATAL_FAILURE(putFile(ini, QByteArray(10000, 'x')));
    m.configFiles().writeconfig();
    EXPECT_EQ(fileBytes(ini), textOf(m));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"quorvane.ini"});
}

TEST_F(SettingsFile, FailedWriteIsReportedAndKeepsSettingsAndOldFile) {
    // A settings "file" that is a folder cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("quorvane.ini"));
    m.configFiles().writeconfig();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(ini + " could not be written: "))
        << prompts.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_EQ(m.numdevices, 3);

    m.configFiles().readconfig();  // exists, but cannot be read as a file
    EXPECT_TRUE(prompts.messages.last().startsWith(ini + " could not be read ("))
        << prompts.messages.last().toStdString();
    EXPECT_EQ(m.numdevices, 3);
    EXPECT_EQ(m.plotmin, -40);
}

TEST_F(SettingsFile, ReadAtStartFillsTheSettings) {
    Main other;
    other.numdevices = 5;
    other.plotmin = -70;
    ASSERT_NO_FATAL_FAILURE(putFile(ini, textOf(other)));
    m.configFiles().readconfig();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(m.numdevices, 5);
    EXPECT_EQ(m.plotmin, -70);
}

// A settings file that cannot be used is refused whole at start: the start goes on with the
// defaults, the message names the file and what is wrong, and the user's file is kept beside
// it before the settings are first written.
TEST_F(SettingsFile, AnUnusableFileAtStartIsNamedKeptAsBakAndTheDefaultsUsed) {
    Main hostile;
    hostile.numdevices = 5;
    const QByteArray written = textOf(hostile);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"a device count of 99999", withDeviceCount(written, "99999"),
         R"(line 6 (Int_DevMax) holds "99999", not a number from 1 to 16)"},
        {"binary", QByteArray("\x00\xff\x13\x37PK\x03\x04", 8).repeated(100),
         R"(it is not a configuration file (line 1 is not <?xml version='1.0'?>))"},
        {"cut short", written.left(written.indexOf("<Int_CommIP2>")),
         "it is not a configuration file (line 11 is not <Int_CommIP2>…</Int_CommIP2>)"},
    };
    const QString bak = ini + ".bak";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(putFile(ini, c.bytes));
        QFile::remove(bak);
        test::ScriptedPrompts startPrompts;
        Main start;
        start.setPrompts(&startPrompts);
        start.configFiles().setSettingsDir(dir.path());
        const QByteArray defaults = textOf(start);
        start.configFiles().readconfig();
        EXPECT_EQ(startPrompts.messages,
                  QStringList{QString("%1 cannot be used:\n%2.\nThe default settings are "
                                      "used, and will be written to %1 when Quorvane quits. "
                                      "Your file is kept as %3.")
                                  .arg(ini, QString::fromUtf8(c.problem), bak)});
        EXPECT_EQ(textOf(start), defaults);
        EXPECT_EQ(fileBytes(bak), c.bytes);
        // Quitting writes the settings in use; the kept file stays as it was.
        start.configFiles().writeconfig();
        EXPECT_EQ(fileBytes(ini), defaults);
        EXPECT_EQ(fileBytes(bak), c.bytes);
        EXPECT_EQ(startPrompts.messages.size(), 1);
    }
}

// A device count below 1, empty or without digits is one device, and the rest of the file is
// taken as it stands, in the settings file at start and in a configuration file alike. A
// count above 16, or one with other text beside its digits, refuses the file as before.
TEST_F(SettingsFile, ADeviceCountBelowOneOrWithoutDigitsIsOneDeviceInEitherFile) {
    Main source;
    source.numdevices = 5;
    source.comtyp = 1;
    source.online[3] = 1;
    for (int d = 0; d < 16; ++d) {
        source.ip1[d] = 10;
        source.ip4[d] = 20 + d;
    }
    source.lnk[6].name.set("Delays L/R");
    source.lnk[6].enable = 1;
    source.lnk[6].dev[0] = 2;
    source.lnk[6].chan[0] = 4;
    const QByteArray written = textOf(source);
    auto withCount = [&written](const char* count) { return withDeviceCount(written, count); };
    struct Case {
        const char* count;
        const char* problem;  // nullptr: taken as one device
    } cases[] = {
        {"0", nullptr},
        {"-0", nullptr},
        {"-1", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"17", R"(line 6 (Int_DevMax) holds "17", not a number from 1 to 16)"},
        {"3x", R"(line 6 (Int_DevMax) holds "3x", not a number from 1 to 16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QByteArray file = withCount(c.count);
        const QString problem = c.problem ? QString::fromUtf8(c.problem) : QString();

        // The settings file, read at start.
        QTemporaryDir programDir;
        ASSERT_NO_FATAL_FAILURE(putFile(QDir(programDir.path()).filePath("quorvane.ini"), file));
        test::ScriptedPrompts startPrompts;
        Main start;
        start.setPrompts(&startPrompts);
        start.configFiles().setSettingsDir(programDir.path());
        const QByteArray defaults = textOf(start);
        start.configFiles().readconfig();
        if (c.problem) {
            ASSERT_EQ(startPrompts.messages.size(), 1);
            EXPECT_TRUE(startPrompts.messages[0].contains(problem))
                << startPrompts.messages[0].toStdString();
            EXPECT_EQ(textOf(start), defaults);
        } else {
            EXPECT_EQ(startPrompts.messages, QStringList{});
            EXPECT_EQ(start.numdevices, 1);
            EXPECT_EQ(textOf(start), withCount("1"));  // link groups, addresses: all kept
            EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files),
                      QStringList{"quorvane.ini"});  // nothing set aside
        }

        // A configuration file, opened from the Configure menu.
        const QString path = dir.filePath("count.zcfg");
        ASSERT_NO_FATAL_FAILURE(putFile(path, file));
        test::ScriptedPrompts openPrompts;
        Main opened;
        opened.setPrompts(&openPrompts);
        opened.configFiles().setSettingsDir(dir.path());
        opened.numdevices = 3;
        const QByteArray before = textOf(opened);
        openPrompts.files = {path};
        EXPECT_TRUE(opened.configFiles()._ConfigureOpen_Action());
        if (c.problem) {
            EXPECT_EQ(openPrompts.messages,
                      QStringList{QString("count.zcfg cannot be loaded:\n%1.\nNothing was changed.")
                                      .arg(problem)});
            EXPECT_EQ(textOf(opened), before);
        } else {
            EXPECT_EQ(openPrompts.messages, QStringList{});
            EXPECT_EQ(opened.numdevices, 1);
            EXPECT_EQ(textOf(opened), withCount("1"));
        }
    }
}

// A backup the user has already is never written over: the new copy takes the next free
// name, and the message names the file it wrote.
TEST_F(SettingsFile, AnOlderBackupIsKeptAndTheNewCopyTakesTheNextFreeName) {
    const QByteArray older = "the backup of an earlier start\r\n";
    ASSERT_NO_FATAL_FAILURE(putFile(ini + ".bak", older));
    // A gap: the next free name is taken, not the last.
    ASSERT_NO_FATAL_FAILURE(putFile(ini + ".bak3", older + "3"));
    const QByteArray bad[] = {"not settings, first\r\n", "not settings, second\r\n",
                              "not settings, third\r\n"};
    const char* keptAs[] = {"quorvane.ini.bak2", "quorvane.ini.bak4", "quorvane.ini.bak5"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(keptAs[i]);
        ASSERT_NO_FATAL_FAILURE(putFile(ini, bad[i]));
        test::ScriptedPrompts startPrompts;
        Main start;
        start.setPrompts(&startPrompts);
        start.configFiles().setSettingsDir(dir.path());
        start.configFiles().readconfig();
        ASSERT_EQ(startPrompts.messages.size(), 1);
        EXPECT_TRUE(startPrompts.messages[0].endsWith(
            QString(" when Quorvane quits. Your file is kept as %1.")
                .arg(dir.filePath(keptAs[i]))))
            << startPrompts.messages[0].toStdString();
        EXPECT_EQ(fileBytes(dir.filePath(keptAs[i])), bad[i]);
    }
    EXPECT_EQ(fileBytes(ini + ".bak"), older);
    EXPECT_EQ(fileBytes(ini + ".bak2"), bad[0]);
    EXPECT_EQ(fileBytes(ini + ".bak3"), older + "3");
}

// The settings file is read only up to its limit, far above what the program ever writes:
// a larger file is not read whole but named, kept beside and replaced by the defaults.
TEST_F(SettingsFile, AFileLargerThanAnySettingsFileIsNamedKeptAndTheDefaultsUsed) {
    Main other;
    other.numdevices = 5;
    const QByteArray settings = textOf(other);
    // What follows the last line is not read: a file of exactly the limit is taken.
    QByteArray atLimit = settings;
    atLimit.append(QByteArray(ConfigFiles::kMaxSettingsBytes - settings.size(), 'x'));
    QByteArray over = atLimit + 'x';
    struct Case {
        const char* what;
        QByteArray bytes;
        bool taken;
    } cases[] = {{"at the limit", atLimit, true}, {"one byte over", over, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        ASSERT_NO_FATAL_FAILURE(putFile(ini, c.bytes));
        test::ScriptedPrompts startPrompts;
        Main start;
        start.setPrompts(&startPrompts);
        start.configFiles().setSettingsDir(dir.path());
        const QByteArray defaults = textOf(start);
        start.configFiles().readconfig();
        if (c.taken) {
            EXPECT_EQ(startPrompts.messages, QStringList{});
            EXPECT_EQ(start.numdevices, 5);
            continue;
        }
        EXPECT_EQ(startPrompts.messages,
                  QStringList{QString("%1 cannot be used:\nthe file is more than %2 bytes long, "
                                      "longer than any settings file.\nThe default settings are "
                                      "used, and will be written to %1 when Quorvane quits. Your "
                                      "file is kept as %1.bak.")
                                  .arg(ini)
                                  .arg(ConfigFiles::kMaxSettingsBytes)});
        EXPECT_EQ(textOf(start), defaults);
        EXPECT_TRUE(fileBytes(ini + ".bak") == c.bytes);
        start.configFiles().writeconfig();
        EXPECT_EQ(fileBytes(ini), defaults);
        EXPECT_TRUE(fileBytes(ini + ".bak") == c.bytes);
    }
}

TEST_F(SettingsFile, AnEmptyFileAtStartHoldsNoSettingsYet) {
    ASSERT_NO_FATAL_FAILURE(putFile(ini, ""));
    Main start;
    start.setPrompts(&prompts);
    start.configFiles().setSettingsDir(dir.path());
    const QByteArray defaults = textOf(start);
    start.configFiles().readconfig();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(textOf(start), defaults);
    EXPECT_FALSE(QFile::exists(ini + ".bak"));
}

namespace {

// The settings the program ships (resources/quorvane.ini), as the program writes a settings
// file: lines ended by CR LF.
QByteArray shippedSettings() {
    QByteArray text = fileBytes(QStringLiteral(QUORVANE_SHIPPED_SETTINGS));
    if (!text.contains('\r')) text.replace("\n", "\r\n");
    return text;
}

}  // namespace

// Where no usable settings file gives them, the display settings are the ones the program
// ships (the delay's temperature and unit, the graph's range and its colours, so the curves
// can be seen), and the quit writes them. The connection settings stay those of a start
// without settings: device 1 is not on line, so nothing is connected unasked.
TEST(DefaultSettings, AStartWithoutAUsableFileTakesTheShippedDisplaySettingsAndWritesThem) {
    const QByteArray shipped = shippedSettings();
    ASSERT_TRUE(shipped.contains("<Int_CommOnline>1,0,"));
    QByteArray written = shipped;  // at quit: the shipped settings with no device on line
    written.replace("<Int_CommOnline>1,0,", "<Int_CommOnline>0,0,");
    // The user's own file, with settings of its own, refused for its device count.
    Main user;
    user.Timer1.stop();
    user.numdevices = 5;
    user.dlytmp = 30;
    user.dlyunit = "ft";
    user.plotmin = -60;
    user.plotmax = 40;
    user.col.set(0, 1, 200);
    const QByteArray usersFile = textOf(user);
    const struct {
        const char* what;
        QByteArray file;  // none when empty
        const char* said;
    } cases[] = {
        {"missing", {}, " does not exist."},
        {"a device count of 17", withDeviceCount(usersFile, "17"), " cannot be used:\nline 6"},
        {"a device count of 3x", withDeviceCount(usersFile, "3x"), " cannot be used:\nline 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString ini = QDir(dir.path()).filePath("quorvane.ini");
        if (!c.file.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(putFile(ini, c.file));
        }
        test::ScriptedPrompts prompts;  // "Do you want to connect to the device(s)?": No
        test::RecordingViews views;
        test::ManualClock clock;
        Main start;
        start.Timer1.stop();
        start.setPrompts(&prompts);
        start.setViews(&views);
        start.setClock(&clock);
        start.configFiles().setSettingsDir(dir.path());
        start.Event_Open();
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(ini + c.said))
            << prompts.messages[0].toStdString();
        EXPECT_EQ(start.dlyunit, "ms");
        EXPECT_EQ(start.plotmin, -30);
        EXPECT_EQ(start.plotmax, 15);
        EXPECT_EQ(start.deviceListRows(), QStringList{"Device 1: - [Off Line]"});
        // The quit that the close asks for is taken by an event loop of the test's own.
        start.Event_Close();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(fileBytes(ini), written);
        EXPECT_EQ(prompts.messages.size(), 1);
    }
}

TEST_F(SettingsFile, AnUnusableFileThatCannotBeKeptIsNeverWrittenOver) {
    const QByteArray junk = "not settings\r\n";
    ASSERT_NO_FATAL_FAILURE(putFile(ini, junk));
    Main start;
    start.setPrompts(&prompts);
    start.configFiles().setSettingsDir(dir.path());
    {
        test::FullDisk full;  // no copy can be made
        start.configFiles().readconfig();
    }
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("Your file could not be kept as " + ini + ".bak ("))
        << prompts.messages[0].toStdString();
    EXPECT_TRUE(prompts.messages[0].endsWith(
        "so the settings will not be written over it when Quorvane quits."));
    start.configFiles().writeconfig();
    EXPECT_EQ(fileBytes(ini), junk);
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_TRUE(prompts.messages[1].startsWith(ini + " could not be written: it holds settings "
                                                     "that could not be read"))
        << prompts.messages[1].toStdString();
}

// Every message about the settings file at start says what follows: the default settings are
// used, and the quit writes them to the file it names with its folder (saying so when that is
// another file than the one the program may not write), or it writes none and says why. The
// quit then does as the start said, and no file the program could not read is written over.
TEST(SettingsMessages, EachSaysTheDefaultsAreUsedAndWhereTheQuitWritesThem) {
    enum class Beside { missing, folder, notSettings };
    enum class WrittenTo { beside, usersFolder, none };
    const struct {
        const char* what;
        Beside beside;
        bool closed;         // the file beside the program may not be written
        const char* opens;   // after the file beside the program
        const char* follows; // %1 the file beside the program, %2 the user's own
        WrittenTo writtenTo;
    } cases[] = {
        {"missing", Beside::missing, false, " does not exist. ",
         "The default settings are used, and will be written to %1 when Quorvane quits.",
         WrittenTo::beside},
        {"unreadable", Beside::folder, false, " could not be read (",
         "The default settings are used, and will not be written over it when Quorvane quits, "
         "as what it holds could not be read.",
         WrittenTo::none},
        {"unreadable and closed to the user", Beside::folder, true, " could not be read (",
         "The default settings are used, and will be written to %2 when Quorvane quits, as "
         "Quorvane may not write %1.",
         WrittenTo::usersFolder},
        {"not settings and closed to the user", Beside::notSettings, true, " cannot be used:\n",
         "The default settings are used, and will be written to %2 when Quorvane quits, as "
         "Quorvane may not write %1.",
         WrittenTo::usersFolder},
    };
    const QByteArray junk = "not settings\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolder userFolder;
        const QString own =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                .filePath("quorvane.ini");
        QTemporaryDir programDir;
        const QString ini = QDir(programDir.path()).filePath("quorvane.ini");
        if (c.beside == Beside::folder) {
            ASSERT_TRUE(QDir().mkdir(ini));
        }
        if (c.beside == Beside::notSettings) {
            ASSERT_NO_FATAL_FAILURE(putFile(ini, junk));
        }
        if (c.closed) {
            ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const auto opened = qScopeGuard([&] {
            if (c.beside != Beside::missing)
                QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        });
        test::ScriptedPrompts prompts;
        Main start;
        start.setPrompts(&prompts);
        start.configFiles().setSettingsDir(programDir.path());
        start.configFiles().setWritableCheck(ownerMayWrite);
        start.configFiles().readconfig();
        ASSERT_EQ(prompts.messages.size(), 1);
        const QString said = prompts.messages[0];
        EXPECT_TRUE(said.startsWith(ini + c.opens)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QString::fromUtf8(c.follows).arg(ini, own))) << said.toStdString();

        start.configFiles().writeconfig();  // at quit
        switch (c.writtenTo) {
            case WrittenTo::beside:
                EXPECT_EQ(fileBytes(ini), textOf(start));
                EXPECT_EQ(prompts.messages.size(), 1);
                break;
            case WrittenTo::usersFolder:
                EXPECT_EQ(fileBytes(own), textOf(start));
                EXPECT_EQ(prompts.messages.size(), 1);
                break;
            case WrittenTo::none:
                EXPECT_FALSE(QFile::exists(own));
                ASSERT_EQ(prompts.messages.size(), 2);
                EXPECT_EQ(prompts.messages[1],
                          ini + " could not be written: what it holds could not be read.");
                break;
        }
        // What lay beside the program is as it was.
        if (c.beside == Beside::folder) {
            EXPECT_TRUE(QFileInfo(ini).isDir());
        }
        if (c.beside == Beside::notSettings) {
            EXPECT_EQ(fileBytes(ini), junk);
        }
    }
}

TEST_F(ConfigureMenu, OpenOfAFileWithAValueOutOfRangeNamesItAndChangesNothing) {
    Main other;
    other.numdevices = 4;
    other.ip1[0] = 10;
    QByteArray text = textOf(other);
    text.replace("<Int_CommIP1>10,", "<Int_CommIP1>999,");
    const QString path = dir.filePath("hostile.zcfg");
    ASSERT_NO_FATAL_FAILURE(putFile(path, text));
    const QByteArray before = textOf(m);
    prompts.files = {path};
    EXPECT_TRUE(m.configFiles()._ConfigureOpen_Action());
    EXPECT_EQ(prompts.messages,
              QStringList{"hostile.zcfg cannot be loaded:\nline 10 (Int_CommIP1) item 1 holds "
                          "\"999\", not a number from 0 to 255.\nNothing was changed."});
    EXPECT_EQ(textOf(m), before);
}

TEST_F(ConfigureMenu, SaveWritesTheChosenFileAndCancelWritesNothing) {
    m.configFiles()._ConfigureSave_Action();  // cancelled
    EXPECT_EQ(prompts.dialogs, QStringList{"Save config file"});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    const QString path = dir.filePath("live.zcfg");
    ASSERT_NO_FATAL_FAILURE(putFile(path, "old content that is longer than nothing"));
    prompts.files = {path};
    EXPECT_TRUE(m.configFiles()._ConfigureSave_Action());
    EXPECT_EQ(fileBytes(path), textOf(m));
    EXPECT_FALSE(QFile::exists(ini));  // the settings file is not touched
    EXPECT_TRUE(prompts.messages.isEmpty());

    prompts.files = {dir.filePath("no/such/folder/x.zcfg")};
    m.configFiles()._ConfigureSave_Action();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith("x.zcfg could not be written: "))
        << prompts.messages[0].toStdString();
}

// The name saved is decided once, whatever the dialog: "hall" is saved as hall.zcfg, and where
// hall.zcfg exists the program asks about that file before it replaces it. No shows the dialog
// again with the name typed; a name typed with the extension is left to the dialog's own
// question.
TEST_F(ConfigureMenu, SaveAsksAboutTheFileWithItsExtensionBeforeReplacingIt) {
    const QString hall = dir.filePath("hall.zcfg");
    const QString asked = "hall.zcfg already exists.\nDo you want to replace it?";
    struct Case {
        const char* typed;
        std::deque<bool> answers;
        QStringList questions;
        int dialogs;
        bool replaced;
    } cases[] = {
        {"hall", {true}, {asked}, 1, true},
        {"hall", {false}, {asked}, 2, false},  // the second dialog is cancelled
        {"hall.zcfg", {}, {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.replaced ? ", replaced" : ", kept"));
        ASSERT_NO_FATAL_FAILURE(putFile(hall, "kept"));
        prompts.files = {dir.filePath(c.typed)};
        prompts.answers = c.answers;
        prompts.questions.clear();
        prompts.dialogCalls.clear();
        EXPECT_TRUE(m.configFiles()._ConfigureSave_Action());
        EXPECT_EQ(prompts.questions, c.questions);
        ASSERT_EQ(prompts.dialogCalls.size(), c.dialogs);
        if (c.dialogs == 2) {
            EXPECT_EQ(prompts.dialogCalls[1].suggestedName, dir.filePath(c.typed));
        }
        EXPECT_EQ(fileBytes(hall), c.replaced ? textOf(m) : QByteArray("kept"));
    }
    // Where no such file is, nothing is asked.
    prompts.files = {dir.filePath("stage")};
    prompts.questions.clear();
    EXPECT_TRUE(m.configFiles()._ConfigureSave_Action());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(fileBytes(dir.filePath("stage.zcfg")), textOf(m));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Every way the settings or a configuration reach the disk, on a disk that is full: the old
// file stays byte for byte, the user is told which file was not written, and the settings in
// memory are written once there is room again.
TEST_F(SettingsFile, OnAFullDiskEachWriteKeepsTheOldFileAndSaysWhich) {
    FixedSerialPorts ports{{"/dev/ttyS0"}};
    m.setSerialPorts(&ports);
    ConnectionSetup setup{m};
    const QString zcfg = dir.filePath("show.zcfg");
    struct Case {
        const char* name;
        QString path;
        std::function<void()> save;
        QString named;  // how the message names the file
    };
    const Case cases[] = {
        {"at quit", ini,
         [&] {
             // The quit that the close asks for is taken by an event loop of the test's own.
             m.Event_Close();
             QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
             EXPECT_EQ(QCoreApplication::exec(), 0);
         },
         ini},
        {"at the connection set-up's OK", ini,
         [&] {
             ConnectionDetails d;
             d.octets = {"10", "0", "0", "7"};
             EXPECT_EQ(setup.apply(0, 3, d, 1), Applied::done());
         },
         ini},
        {"Configure > Save", zcfg,
         [&] {
             prompts.files = {zcfg};
             m.configFiles()._ConfigureSave_Action();
         },
         "show.zcfg"},
    };
    Main other;
    other.numdevices = 7;
    const QByteArray old = textOf(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(putFile(c.path, old));
        prompts.messages.clear();
        {
            test::FullDisk full;
            c.save();
        }
        EXPECT_EQ(fileBytes(c.path), old);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(c.named + " could not be written: "))
            << prompts.messages[0].toStdString();
        for (const QString& left : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(left == "quorvane.ini" || left == "show.zcfg") << left.toStdString();
        // With room again, what is in memory is written (a quit runs only once).
        if (std::string(c.name) == "at quit")
            m.configFiles().writeconfig();
        else
            c.save();
        EXPECT_EQ(fileBytes(c.path), textOf(m));
    }
}

TEST_F(ConfigureMenu, OpenLoadsIntoMemoryOnly) {
    Main other;
    other.numdevices = 8;
    other.comtyp = 0;
    other.lnk[4].name.set("Other");
    const QString path = dir.filePath("big.zcfg");
    ASSERT_NO_FATAL_FAILURE(putFile(path, textOf(other)));
    m.dev[2].gain[0] = 77;

    m.configFiles()._ConfigureOpen_Action();  // cancelled
    EXPECT_EQ(prompts.dialogs, QStringList{"Load config file"});
    EXPECT_EQ(prompts.dialogCalls.at(0).prompt, "select a file");
    EXPECT_EQ(prompts.dialogCalls.at(0).suggestedName, "quorvane.zcfg");
    EXPECT_EQ(m.numdevices, 3);

    prompts.files = {path};
    EXPECT_TRUE(m.configFiles()._ConfigureOpen_Action());
    EXPECT_EQ(m.numdevices, 8);
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_EQ(m.lnk[4].name.get(), "Other");
    EXPECT_EQ(m.dev[2].gain[0], 77);  // the records stay as they are until Synchronize
    EXPECT_FALSE(QFile::exists(ini));

    prompts.files = {dir.filePath("gone.zcfg")};
    m.configFiles()._ConfigureOpen_Action();
    EXPECT_EQ(prompts.messages, QStringList{"gone.zcfg could not be read."});
    EXPECT_EQ(m.numdevices, 8);
}

TEST_F(ConfigureMenu, OpenOfAnEmptyOrForeignFileChangesNothing) {
    const QByteArray before = textOf(m);
    ASSERT_NO_FATAL_FAILURE(putFile(ini, before));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"empty.zcfg", "", "line 1 is not <?xml version='1.0'?>"},
        {"notes.zcfg", "Stage left: 2 units\r\nStage right: 2 units\r\n",
         "line 1 is not <?xml version='1.0'?>"},
        {"preset.zcfg",
         "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n<Format>ZData</Format>\r\n",
         "line 2 is not <Root xmlns:id='ZConfig_v1.00'>"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_NO_FATAL_FAILURE(putFile(path, c.bytes));
        prompts.files = {path};
        prompts.messages.clear();
        EXPECT_TRUE(m.configFiles()._ConfigureOpen_Action());
        EXPECT_EQ(prompts.messages,
                  QStringList{QString("%1 cannot be loaded:\nit is not a configuration file "
                                      "(%2).\nNothing was changed.")
                                  .arg(c.name, QString::fromUtf8(c.problem))})
            << c.name;
        EXPECT_EQ(textOf(m), before) << c.name;
    }
    // Quitting writes the settings as they were.
    m.configFiles().writeconfig();
    EXPECT_EQ(fileBytes(ini), before);
}

static QString refusalNaming(const QString& settings) {
    return QString(
               "Quorvane is already running with the settings in %1. Only one copy of the "
               "program can use them at a time: this one ends without reading or writing "
               "them.")
        .arg(QDir::toNativeSeparators(settings));
}

// One program per settings file: a second one on the same file is told, and the first one's
// lock goes with it.
TEST(SettingsLock, ASecondProgramOnTheSameSettingsIsRefusedUntilTheFirstHasGone) {
    QTemporaryDir dir, other;
    auto program = [](const QString& folder) {
        return std::make_unique<SettingsLock>(SettingsPlace(folder));
    };
    auto first = program(dir.path());
    EXPECT_EQ(first->take(), "");
    EXPECT_EQ(first->take(), "");  // held already
    EXPECT_TRUE(QFile::exists(dir.filePath("quorvane.ini.lock")));
    EXPECT_EQ(program(other.path())->take(), "");  // other settings: no matter
    EXPECT_EQ(program(dir.path())->take(), refusalNaming(dir.filePath("quorvane.ini")));
    first.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath("quorvane.ini.lock")));
    EXPECT_EQ(program(dir.path())->take(), "");
}

// A lock file that names no program was left by one that crashed while it made it: taken over
// once it is older than a moment (younger, it may be in the making by a program starting now).
TEST(SettingsLock, ALockThatNamesNoProgramIsTakenOverOnceItIsOld) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("quorvane.ini.lock");
    ASSERT_NO_FATAL_FAILURE(putFile(lock, ""));
    SettingsLock program{SettingsPlace(dir.path())};
    EXPECT_NE(program.take(), "");
    QFile old(lock);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    old.close();
    EXPECT_EQ(program.take(), "");
    EXPECT_TRUE(program.held());
    EXPECT_GT(fileBytes(lock).size(), 0);  // now naming this program
}

// Programs installed in folders closed to the user, each with a settings file of its own that
// may be written there: each file has a lock of its own in the user's configuration folder, so
// they run side by side, and beside a program that keeps its settings in the user's own file.
// A second program on any of those files is refused, naming it.
TEST(SettingsLock, SettingsFilesInFoldersClosedToTheUserEachHaveTheirOwnLock) {
    UserFolder userFolder;
    const QDir user(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    QTemporaryDir hall, stage, plain;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    for (const QTemporaryDir* d : {&hall, &stage})
        ASSERT_NO_FATAL_FAILURE(putFile(QDir(d->path()).filePath("quorvane.ini"), ""));
    for (const QTemporaryDir* d : {&hall, &stage, &plain})
        ASSERT_TRUE(QFile::setPermissions(d->path(), readOnly));
    const auto opened = qScopeGuard([&] {
        for (const QTemporaryDir* d : {&hall, &stage, &plain})
            QFile::setPermissions(d->path(), readOnly | QFileDevice::WriteOwner);
    });
    const auto place = [](const QTemporaryDir& d) {
        return SettingsPlace(d.path(), ownerMayWrite);
    };

    struct Running {
        const QTemporaryDir* dir;
        QString settings;
    } running[] = {{&hall, QDir(hall.path()).filePath("quorvane.ini")},
                   {&stage, QDir(stage.path()).filePath("quorvane.ini")},
                   {&plain, user.filePath("quorvane.ini")}};
    std::vector<std::unique_ptr<SettingsLock>> locks;
    QStringList lockFiles;
    for (const Running& r : running) {
        SCOPED_TRACE(r.settings.toStdString());
        EXPECT_EQ(place(*r.dir).path(), r.settings);
        locks.push_back(std::make_unique<SettingsLock>(place(*r.dir)));
        EXPECT_EQ(locks.back()->take(), "");
        lockFiles << place(*r.dir).lockPath();
        EXPECT_TRUE(QFile::exists(lockFiles.back()));
    }
    EXPECT_EQ(lockFiles.removeDuplicates(), 0);
    // Where the lock goes follows from the settings file: the user's file has its lock beside
    // it, a file written in place one named after its path in the user's folder.
    EXPECT_EQ(lockFiles[2], user.filePath("quorvane.ini.lock"));
    for (int i : {0, 1})
        EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(user.path()) +
                                       "/quorvane\\.ini\\.[0-9a-f]{16}\\.lock$")
                        .match(lockFiles[i])
                        .hasMatch())
            << lockFiles[i].toStdString();
    for (const QTemporaryDir* d : {&hall, &stage, &plain})
        EXPECT_EQ(QDir(d->path()).entryList(QDir::Files | QDir::Hidden),
                  d == &plain ? QStringList{} : QStringList{"quorvane.ini"});

    for (const Running& r : running) {
        SettingsLock second(place(*r.dir));
        EXPECT_EQ(second.take(), refusalNaming(r.settings));
    }
    locks.clear();
    for (const QString& f : lockFiles) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

// A program installed where the user may not write keeps its settings in the user's own
// configuration folder.
TEST(SettingsPlace, AProgramFolderClosedToTheUserKeepsSettingsAcrossARestart) {
    UserFolder userFolder;
    const QString own = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                            .filePath("quorvane.ini");
    QTemporaryDir programDir;
    const QString beside = QDir(programDir.path()).filePath("quorvane.ini");
    const auto start = [&](test::ScriptedPrompts& prompts) {
        auto m = std::make_unique<Main>();
        m->setPrompts(&prompts);
        m->configFiles().setSettingsDir(programDir.path());
        m->configFiles().setWritableCheck(ownerMayWrite);
        m->configFiles().readconfig();
        return m;
    };
    const auto lock = [&] {
        return std::make_unique<SettingsLock>(SettingsPlace(programDir.path(), ownerMayWrite));
    };

    // The settings an installation ships, read-only beside the program in a read-only folder.
    Main shipped;
    shipped.numdevices = 2;
    shipped.plotmin = -30;
    ASSERT_NO_FATAL_FAILURE(putFile(beside, textOf(shipped)));
    const QByteArray shippedText = textOf(shipped);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(beside, QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(programDir.path(), readOnly));

    test::ScriptedPrompts first;
    {
        const auto held = lock();
        ASSERT_EQ(held->take(), "");
        auto m = start(first);
        EXPECT_EQ(m->numdevices, 2);  // the shipped settings, until the user has their own
        EXPECT_EQ(m->configFiles().settingsPath(), own);
        // Locked beside the user's file, where a second program finds the lock. That program
        // is told of the file the running one uses: the shipped one, until the user's exists.
        EXPECT_TRUE(QFile::exists(own + ".lock"));
        EXPECT_EQ(lock()->take(), refusalNaming(beside));
        m->plotmin = -60;
        m->configFiles().writeconfig();  // at quit: the user's file is created
        EXPECT_EQ(lock()->take(), refusalNaming(own));
        EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join('|').toStdString();
    }
    EXPECT_EQ(fileBytes(beside), shippedText);
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files), QStringList{"quorvane.ini"});

    test::ScriptedPrompts second;
    {
        auto m = start(second);  // the restart
        EXPECT_EQ(m->plotmin, -60);
        EXPECT_EQ(m->numdevices, 2);
        EXPECT_TRUE(second.messages.isEmpty());
    }

    // Without any file beside the program the user's file is read all the same; once the
    // folder may be written and a writable file lies there, that file wins.
    ASSERT_TRUE(QFile::setPermissions(programDir.path(), readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::remove(beside));
    ASSERT_TRUE(QFile::setPermissions(programDir.path(), readOnly));
    test::ScriptedPrompts third;
    EXPECT_EQ(start(third)->plotmin, -60);
    ASSERT_TRUE(QFile::setPermissions(programDir.path(), readOnly | QFileDevice::WriteOwner));
    ASSERT_NO_FATAL_FAILURE(putFile(beside, shippedText));
    test::ScriptedPrompts fourth;
    {
        auto m = start(fourth);
        EXPECT_EQ(m->configFiles().settingsPath(), beside);
        EXPECT_EQ(m->plotmin, -30);
    }
    EXPECT_TRUE(third.messages.isEmpty());
    EXPECT_TRUE(fourth.messages.isEmpty());
}

// A settings file that may be written in a folder that may not is written over in place, as
// no new file can be made beside it. Where the disk has no room for it to grow it stays
// whole, not cut where the room ended; with room it holds the new settings, and nothing else
// appears in the folder.
TEST(SettingsPlace, AWritableFileInAClosedFolderIsNeverCut) {
    UserFolder userFolder;
    QTemporaryDir programDir;
    const QString beside = QDir(programDir.path()).filePath("quorvane.ini");
    Main before;
    before.numdevices = 2;
    const QByteArray old = textOf(before);
    ASSERT_NO_FATAL_FAILURE(putFile(beside, old));
    ASSERT_TRUE(QFile::setPermissions(programDir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    test::ScriptedPrompts prompts;
    Main m;
    m.setPrompts(&prompts);
    m.configFiles().setSettingsDir(programDir.path());
    m.configFiles().setWritableCheck(ownerMayWrite);
    m.configFiles().readconfig();
    ASSERT_EQ(m.configFiles().settingsPath(), beside);
    // No lock can be made beside the file: it is locked in the user's configuration folder.
    SettingsLock first{m.configFiles().settingsPlace()}, second{m.configFiles().settingsPlace()};
    EXPECT_EQ(first.take(), "");
    EXPECT_EQ(second.take(), refusalNaming(beside));
    for (int i = 0; i < 32; ++i) m.lnk[i].name.set(QStringLiteral("Link group %1").arg(i + 1));
    ASSERT_GT(textOf(m).size(), old.size());

    {
        test::FullDisk full(rlim_t(old.size()));
        m.configFiles().writeconfig();
    }
    EXPECT_EQ(fileBytes(beside), old);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(beside + " could not be written: "))
        << prompts.messages[0].toStdString();

    m.configFiles().writeconfig();
    EXPECT_EQ(fileBytes(beside), textOf(m));
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"quorvane.ini"});
    ASSERT_TRUE(QFile::setPermissions(programDir.path(), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner));
}
