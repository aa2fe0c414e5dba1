#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "support/doubles.h"

using namespace qv;

TEST(Startup, ShowsTheBackdropAsksAndQuitsWithZero) {
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    prompts.answers = {false};
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = dir.path();
    options.fullScreen = false;

    Application program(options);
    program.start();
    EXPECT_TRUE(program.backdrop().isVisible());
    EXPECT_EQ(program.backdrop().windowTitle(), "Untitled");
    EXPECT_EQ(program.backdrop().palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(prompts.questions, QStringList{"Do you want to connect to the device(s)?"});
    EXPECT_EQ(program.main().numdevices, 1);
    EXPECT_EQ(program.main().dev[0].gain[0], 160);

    QTimer::singleShot(50, [&] { program.backdrop().close(); });
    EXPECT_EQ(qApp->exec(), 0);
}

// Without a display the program says in one line how to start it and stops, before Qt
// would abort it; with one, or with a platform that needs none, it starts.
TEST(Startup, WithoutADisplayTheProgramSaysHowToStartIt) {
    struct Case {
        QStringList args;
        const char* platform;
        const char* display;
        const char* wayland;
        bool refused;
    } cases[] = {
        {{"quorvane"}, "", "", "", true},
        {{"quorvane"}, "xcb", "", "", true},
        {{"quorvane"}, "xcb:nograb", "", "", true},
        {{"quorvane"}, "xcb", "", "wayland-0", true},  // X11 asked for by name
        {{"quorvane"}, "", ":0", "", false},
        {{"quorvane"}, "", "", "wayland-0", false},
        {{"quorvane"}, "offscreen", "", "", false},
        {{"quorvane"}, "xcb;offscreen", "", "", false},
        {{"quorvane"}, "wayland", "", "", false},  // other platforms report for themselves
        {{"quorvane", "-platform", "offscreen"}, "xcb", "", "", false},
        {{"quorvane", "-platform", "xcb"}, "offscreen", "", "", true},
    };
    for (const Case& c : cases) {
        const QString note = missingDisplayNote(c.args, c.platform, c.display, c.wayland);
        EXPECT_EQ(!note.isEmpty(), c.refused)
            << c.args.join(' ').toStdString() << " platform " << c.platform;
    }

    // The program itself, started with no display in its environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // no abort
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(said.count(u'\n'), 1) << said.toStdString();
    EXPECT_TRUE(
        said.startsWith("Quorvane needs a display: start it on a desktop, under xvfb-run ("))
        << said.toStdString();
    EXPECT_TRUE(said.contains("QT_QPA_PLATFORM=offscreen")) << said.toStdString();
    EXPECT_TRUE(said.contains("the package xvfb")) << said.toStdString();
}

namespace {

// The program as it is installed: its binary in a folder of its own (linked, or copied where
// no link can be made), with the settings file it uses beside it.
struct InstalledProgram {
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + "/../installed-XXXXXX"};
    QString binary = QDir(dir.path()).filePath("quorvane");
    QString settings = QDir(dir.path()).filePath("quorvane.ini");
    QString lock = settings + ".lock";

    InstalledProgram() {
        const QByteArray from = QFile::encodeName(QStringLiteral(QUORVANE_PROGRAM));
        if (::link(from.constData(), QFile::encodeName(binary).constData()) != 0) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUORVANE_PROGRAM), binary));
        }
    }

    // Started offscreen, as a test can run it.
    void start(QProcess& p) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(binary, {});
        ASSERT_TRUE(p.waitForStarted(30000));
    }
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A second program started on the same settings file says so and ends without reading or
// writing anything; a lock left by a program that crashed is taken over. The settings file
// holds what the program that ran wrote at its quit.
TEST(Startup, OneProgramPerSettingsFile) {
    InstalledProgram installed;
    Main shipped;
    shipped.numdevices = 2;
    {
        QFile f(installed.settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QBuffer text;
        text.open(QIODevice::WriteOnly);
        shipped.savefile(text);
        f.write(text.data());
    }
    const QByteArray before = fileBytes(installed.settings);

    // The program crashes while it asks whether to connect: its lock stays behind.
    {
        QProcess crashed;
        installed.start(crashed);
        // Once the lock names it: the program runs, past its start.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QLockFile lock(installed.lock);
                qint64 pid = 0;
                QString host, app;
                return lock.getLockInfo(&pid, &host, &app) && pid == crashed.processId();
            },
            30000));
        crashed.kill();
        ASSERT_TRUE(crashed.waitForFinished(30000));
    }
    ASSERT_TRUE(QFile::exists(installed.lock));
    EXPECT_EQ(fileBytes(installed.settings), before);

    // The next program takes the stale lock over and starts.
    test::ScriptedPrompts prompts;
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = installed.dir.path();
    options.fullScreen = false;
    auto first = std::make_unique<Application>(options);
    EXPECT_TRUE(first->start());
    EXPECT_EQ(prompts.questions, QStringList{"Do you want to connect to the device(s)?"});
    EXPECT_EQ(first->main().numdevices, 2);
    first->main().lnk[0].name.set("OUT12");

    // A second one, the program itself, says in one line that it runs already and ends.
    QProcess second;
    installed.start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    const QString message =
        QString("Quorvane is already running with the settings in %1. Only one copy of the "
                "program can use them at a time.")
            .arg(QDir::toNativeSeparators(installed.settings));
    EXPECT_TRUE(said.endsWith(message + "\n")) << said.toStdString();  // after Qt's own notes
    EXPECT_EQ(fileBytes(installed.settings), before);

    // So does a second one in this process, through its prompts, without a question.
    test::ScriptedPrompts secondPrompts;
    StartOptions secondOptions = options;
    secondOptions.prompts = &secondPrompts;
    {
        Application again(secondOptions);
        EXPECT_FALSE(again.start());
        EXPECT_FALSE(again.backdrop().isVisible());
        EXPECT_EQ(secondPrompts.messages, QStringList{message});
        EXPECT_EQ(secondPrompts.questions, QStringList{});
    }

    // The first one quits: the settings file holds what it wrote, and the lock has gone.
    QTimer::singleShot(0, [&] { first->backdrop().close(); });
    EXPECT_EQ(qApp->exec(), 0);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    first->main().savefile(written);
    first.reset();
    EXPECT_EQ(fileBytes(installed.settings), written.data());
    EXPECT_TRUE(written.data().contains("<Str_LinkName>OUT12,"));
    EXPECT_FALSE(QFile::exists(installed.lock));
}
