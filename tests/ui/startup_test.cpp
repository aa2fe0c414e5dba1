#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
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
