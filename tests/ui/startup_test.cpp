#include <gtest/gtest.h>

#include <QApplication>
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
