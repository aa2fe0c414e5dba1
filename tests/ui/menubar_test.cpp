#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include "app/windows.h"
#include "dialogs/splashwindow.h"
#include "model/filetypes.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::Shell;

namespace {

struct Expected {
    QString menuName, menuCaption;
    QStringList itemNames, itemCaptions;
};

const QList<Expected> kBar = {
    {"Startmenu", "Start", {"Startlogin"}, {"LogOn"}},
    {"SetupMenu",
     "Setup",
     {"SetupPortConnection", "SetupCopy", "SetupLink", "SetupDelay"},
     {"Connection", "Copy", "Link", "Delay"}},
    {"ToolsMenu", "Tools", {"ToolsSYNCHRONIZE"}, {"Synchronize"}},
    {"SecurityMenu",
     "Security",
     {"SecurityPassword", "SecurityLockcontrols"},
     {"Password", "Lock Controls"}},
    {"ConfigureMenu", "Configure", {"ConfigureOpen", "ConfigureSave"}, {"Open", "Save"}},
    {"UpgradeMenu", "Upgrade", {"UpgradeFirmware"}, {"Firmware"}},
    {"ZplateMenu", "Zplate", {"ZplateHelp"}, {"Setup"}},
    {"HelpMenu", "Help", {"HelpHelp", "HelpAbout"}, {"Help", "About"}},
};

QStringList visibleCaptions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        if (a->isVisible()) out << a->text();
    return out;
}

}  // namespace

TEST(MenuBar, HoldsEveryMenuAndItemUnderItsNameAndCaption) {
    Shell s;
    MenuBar1& bar = s.program->menuBar();
    EXPECT_EQ(s.program->backdrop().menuBar(), &bar);
    EXPECT_EQ(bar.objectName(), "MenuBar1");

    const QList<QAction*> menus = bar.actions();
    ASSERT_EQ(menus.size(), kBar.size());
    for (int m = 0; m < kBar.size(); ++m) {
        SCOPED_TRACE(kBar[m].menuName.toStdString());
        EXPECT_EQ(menus[m]->objectName(), kBar[m].menuName);
        EXPECT_EQ(menus[m]->text(), kBar[m].menuCaption);
        ASSERT_NE(menus[m]->menu(), nullptr);
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), kBar[m].itemNames.size());
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->objectName(), kBar[m].itemNames[i]);
            EXPECT_EQ(items[i]->text(), kBar[m].itemCaptions[i]);
            EXPECT_TRUE(items[i]->isEnabled());
            EXPECT_TRUE(items[i]->isVisible());
            EXPECT_TRUE(items[i]->shortcut().isEmpty());
            EXPECT_FALSE(items[i]->isSeparator());
            EXPECT_FALSE(items[i]->isCheckable());
            EXPECT_EQ(items[i]->menu(), nullptr);
            // found by name anywhere in the bar
            EXPECT_EQ(bar.entry(kBar[m].itemNames[i]), items[i]);
        }
        EXPECT_EQ(bar.entry(kBar[m].menuName), menus[m]);
    }
    EXPECT_EQ(bar.entry("NoSuchEntry"), nullptr);
}

TEST(MenuBar, TheCoreHidesAndShowsTheProtectedEntriesByName) {
    Shell s;
    MenuBar1& bar = s.program->menuBar();
    Views& views = s.main().views();
    for (const QString& name : MenuBar1::protectedEntries()) views.setMenuItemVisible(name, false);

    EXPECT_EQ(visibleCaptions(bar.menu("SetupMenu")->actions()), QStringList{"Connection"});
    EXPECT_EQ(visibleCaptions(bar.actions()),
              (QStringList{"Start", "Setup", "Tools", "Configure", "Zplate", "Help"}));

    for (const QString& name : MenuBar1::protectedEntries()) views.setMenuItemVisible(name, true);
    EXPECT_EQ(visibleCaptions(bar.menu("SetupMenu")->actions()),
              (QStringList{"Connection", "Copy", "Link", "Delay"}));
    EXPECT_EQ(visibleCaptions(bar.actions()).size(), 8);

    // hidden through one path, shown through the other: one and the same entry
    views.setMenuItemVisible("SetupCopy", false);
    EXPECT_FALSE(bar.entry("SetupCopy")->isVisible());
    bar.setEntryVisible("SetupCopy", true);
    EXPECT_TRUE(bar.entry("SetupCopy")->isVisible());
    views.setMenuItemVisible("NoSuchEntry", false);  // no entry, no effect
}

TEST(MenuBar, WindowCommandsShowTheirWindowOnceAlsoWithoutADevice) {
    const QList<QPair<QString, Win>> commands = {
        {"Startlogin", Win::logonwindow}, {"SetupPortConnection", Win::Window7},
        {"SetupCopy", Win::copywin},      {"SetupLink", Win::linkwin},
        {"SetupDelay", Win::tempwin},     {"SecurityLockcontrols", Win::locks},
        {"ZplateHelp", Win::Zplate},
    };
    Shell s;
    for (const auto& c : commands) s.standIn(c.second);
    MenuBar1& bar = s.program->menuBar();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.first.toStdString());
        bar.entry(c.first)->trigger();
        QWidget* w = s.windows().existing(c.second);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        w->hide();
        bar.entry(c.first)->trigger();
        EXPECT_EQ(s.windows().existing(c.second), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(s.built[static_cast<int>(c.second)], 1);
    }
    EXPECT_TRUE(s.prompts.questions.isEmpty());
}

TEST(MenuBar, PasswordAsksFirstAndOpensOnlyOnYes) {
    Shell s;
    s.standIn(Win::pwdwin);
    QAction* item = s.program->menuBar().entry("SecurityPassword");
    s.prompts.answers = {false, true};
    item->trigger();
    EXPECT_EQ(s.windows().existing(Win::pwdwin), nullptr);
    item->trigger();
    ASSERT_NE(s.windows().existing(Win::pwdwin), nullptr);
    EXPECT_TRUE(s.windows().existing(Win::pwdwin)->isVisible());
    EXPECT_EQ(s.prompts.questions,
              QStringList(2, "Please keep record of the password. Are you sure to proceed?"));
}

TEST(MenuBar, HelpHelpHasNoCommand) {
    Shell s;
    MenuCommands& commands = s.program->commands();
    EXPECT_FALSE(commands.run("HelpHelp"));
    s.program->menuBar().entry("HelpHelp")->trigger();
    EXPECT_EQ(s.windows().existing(Win::Window6), nullptr);
    EXPECT_TRUE(s.prompts.questions.isEmpty());
}

TEST(MenuBar, AboutShowsTheBuildVersionAndALaterSplashItsWaitingText) {
    Shell s;
    s.program->menuBar().entry("HelpAbout")->trigger();
    auto* about = qobject_cast<SplashWindow*>(s.windows().existing(Win::Window6));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    const QString version = QStringLiteral("Version %1.%2.%3")
                                .arg(QUORVANE_VERSION_MAJOR)
                                .arg(QUORVANE_VERSION_MINOR)
                                .arg(QUORVANE_VERSION_BUILD);
    EXPECT_EQ(about->StaticText1->text(), version);
    EXPECT_EQ(versionText(), version);

    // the user clicks the logo; the instance and the version line stay
    about->Canvas1_MouseDown(10, 10);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(s.windows().existing(Win::Window6), about);
    EXPECT_EQ(about->StaticText1->text(), version);

    // the engine shows the splash for a connection: the waiting line is back
    s.main().views().show(Win::Window6);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->StaticText1->text(), SplashWindow::waitingText());
    s.main().views().hide(Win::Window6);
}

TEST(MenuBar, CoreCommandsReachMainWithTheProgramsFileTypes) {
    Shell s;
    MenuBar1& bar = s.program->menuBar();

    bar.entry("ConfigureOpen")->trigger();  // cancelled: nothing read
    bar.entry("ConfigureSave")->trigger();  // cancelled: nothing written
    EXPECT_EQ(s.prompts.dialogs, (QStringList{"Load config file", "Save config file"}));
    EXPECT_EQ(s.prompts.filters, QStringList(2, FileTypes2::Zconfig().filter()));

    // no device is connected: the upgrade says so and asks for no file
    bar.entry("UpgradeFirmware")->trigger();
    EXPECT_EQ(s.prompts.messages.filter("Device is not connected").size(), 1);
    EXPECT_EQ(s.prompts.dialogs.size(), 2);

    // Synchronize tries the (one, off line) device with the settings in memory
    bar.entry("ToolsSYNCHRONIZE")->trigger();
    EXPECT_EQ(s.main().deviceListRows(), QStringList{"Device 1: - [Off Line]"});
}
