#pragma once
// Start-up, once runQuorvane has taken the settings file for this program: the services,
// Main, the window registry, the backdrop with the menu bar and its commands, and the windows'
// factories, in that order.

#include <QApplication>
#include <memory>

#include "app/backdrop.h"
#include "app/menubar.h"
#include "app/menucommands.h"
#include "app/qtprompts.h"
#include "app/windowregistry.h"
#include "model/main.h"

namespace qv {

struct StartOptions {
    Prompts* prompts = nullptr;              // real dialogs when empty
    SerialPortProvider* serialPorts = nullptr;  // the system's ports when empty
    QString settingsDir;                     // beside the program when empty
    bool fullScreen = true;
};

class Application {
public:
    explicit Application(const StartOptions& options = {});
    ~Application();

    // Shows the backdrop and runs Main's opening (settings, defaults, connect question).
    void start();
    // Ctrl+C, SIGTERM or SIGHUP (see QuitSignals): the program ends as closing the main window
    // ends it, asking nothing (Main::quitWithoutAsking). The dialogs that wait for an answer
    // are closed as cancelled, so that the waits end and the quit follows them.
    void terminate(int signal);

    Main& main() { return *main_; }
    WindowRegistry& windows() { return *windows_; }
    MainBackdrop& backdrop() { return *backdrop_; }
    MenuBar1& menuBar() { return *menuBar_; }
    MenuCommands& commands() { return *commands_; }

private:
    StartOptions options_;
    QtPrompts qtPrompts_;
    std::unique_ptr<Main> main_;
    std::unique_ptr<WindowRegistry> windows_;
    std::unique_ptr<MainBackdrop> backdrop_;
    MenuBar1* menuBar_ = nullptr;  // owned by the backdrop
    std::unique_ptr<MenuCommands> commands_;
};

// The whole program: the settings file taken first, then start-up, the event loop, the exit
// status. While another program runs with the same settings, nothing of this one is built:
// the message says so (on the error output, and in a box where the platform shows windows)
// and the status is 1; a signal that ends the program closes that box. Ctrl+C (SIGINT),
// SIGTERM and SIGHUP end a program that runs as a close of the main window does
// (Application::terminate), with status 0.
int runQuorvane(QApplication& app, const StartOptions& options = {});

// Asked before the application object is made, which aborts the process when the X11 display
// it needs is missing. Empty when the program can open its windows; otherwise one line that
// says how to start it: on a desktop, under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
// `args` are the command line's (a "-platform" there overrides `platform`, which is
// QT_QPA_PLATFORM); `display` and `waylandDisplay` are DISPLAY and WAYLAND_DISPLAY.
QString missingDisplayNote(const QStringList& args, const QString& platform, const QString& display,
                           const QString& waylandDisplay);

}  // namespace qv
