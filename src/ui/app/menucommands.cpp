/*
 * Connects the menu items named in a fixed table to MenuCommands members and runs each one through
 * Main::guarded. A click goes through bind's slot to run, which finds the item's row, asks Main
 * whether a step is waiting, and only then calls the member through its pointer. Most commands
 * show a registry window. Synchronize, open, save and firmware upgrade are passed to Main or its
 * firmware object, and their result is returned.
 */
#include "app/menucommands.h"

#include <QAction>
#include <functional>

#include "app/menubar.h"
#include "app/windowregistry.h"
#include "app/windows.h"
#include "comm/firmware.h"
#include "model/main.h"

namespace qv {

namespace {
using Command = bool (MenuCommands::*)();

struct Binding {
    const char* item;
    Command command;
};

// HelpHelp has no row, so bind connects nothing to it and run returns false for it.
const Binding kBindings[] = {
    {"Startlogin", &MenuCommands::_Startlogin_Action},
    {"SetupPortConnection", &MenuCommands::_SetupPortConnection_Action},
    {"SetupCopy", &MenuCommands::_SetupCopy_Action},
    {"SetupLink", &MenuCommands::_SetupLink_Action},
    {"SetupDelay", &MenuCommands::_SetupDelay_Action},
    {"ToolsSYNCHRONIZE", &MenuCommands::_ToolsSYNCHRONIZE_Action},
    {"SecurityPassword", &MenuCommands::_SecurityPassword_Action},
    {"SecurityLockcontrols", &MenuCommands::_SecurityLockcontrols_Action},
    {"ConfigureOpen", &MenuCommands::_ConfigureOpen_Action},
    {"ConfigureSave", &MenuCommands::_ConfigureSave_Action},
    {"UpgradeFirmware", &MenuCommands::_UpgradeFirmware_Action},
    {"ZplateHelp", &MenuCommands::_ZplateHelp_Action},
    {"HelpAbout", &MenuCommands::_HelpAbout_Action},
};
}  // namespace

MenuCommands::MenuCommands(Main& main, WindowRegistry& registry, QObject* parent)
    : QObject(parent), main_(main), registry_(registry) {}

void MenuCommands::bind(MenuBar1& bar) {
    for (const Binding& b : kBindings) {
        QAction* item = bar.entry(QString::fromLatin1(b.item));
        // A row whose item the bar lacks is skipped.
        if (!item) continue;
        const QString name = QString::fromLatin1(b.item);
        connect(item, &QAction::triggered, this, [this, name] {
            // The log name is "menu " followed by the item name, such as "menu ConfigureSave".
            const QByteArray where = "menu " + name.toLatin1();
            main_.guarded(where.constData(), [this, name] { run(name); });
        });
    }
}

bool MenuCommands::run(const QString& itemName) {
    for (const Binding& b : kBindings) {
        if (itemName != QLatin1String(b.item)) continue;
        // Each command opens a dialog or a window, writes a file or starts a sequence: none
        // runs inside another step's waiting send.
        if (main_.refuseWhileStepWaits()) return true;
        // Calls the member on this object through its pointer; the member's result becomes run's
        // result.
        return (this->*b.command)();
    }
    // False only when no row names the item.
    return false;
}

bool MenuCommands::_Startlogin_Action() {
    showWindow(registry_, Win::logonwindow);
    return true;
}

bool MenuCommands::_SetupPortConnection_Action() {
    showWindow(registry_, Win::Window7);
    return true;
}

bool MenuCommands::_SetupCopy_Action() {
    showWindow(registry_, Win::copywin);
    return true;
}

bool MenuCommands::_SetupLink_Action() {
    showWindow(registry_, Win::linkwin);
    return true;
}

bool MenuCommands::_SetupDelay_Action() {
    showWindow(registry_, Win::tempwin);
    return true;
}

bool MenuCommands::_ToolsSYNCHRONIZE_Action() { return main_._ToolsSYNCHRONIZE_Action(); }

bool MenuCommands::_SecurityPassword_Action() {
    // The password window opens only if the user answers yes; a no still counts as handled.
    if (main_.prompts().askYesNo(
            QStringLiteral("Please keep record of the password. Are you sure to proceed?")))
        showWindow(registry_, Win::pwdwin);
    return true;
}

bool MenuCommands::_SecurityLockcontrols_Action() {
    showWindow(registry_, Win::locks);
    return true;
}

bool MenuCommands::_ConfigureOpen_Action() { return main_._ConfigureOpen_Action(); }

bool MenuCommands::_ConfigureSave_Action() { return main_._ConfigureSave_Action(); }

bool MenuCommands::_UpgradeFirmware_Action() { return main_.firmware()._UpgradeFirmware_Action(); }

bool MenuCommands::_ZplateHelp_Action() {
    showWindow(registry_, Win::Zplate);
    return true;
}

bool MenuCommands::_HelpAbout_Action() {
    // Shown first, then the line: a splash shown later for a connection puts its own
    // waiting text back (SplashWindow::beforeShow).
    registry_.show(Win::Window6);
    registry_.setText(Text::window6Text, versionText());
    return true;
}

}  // namespace qv
