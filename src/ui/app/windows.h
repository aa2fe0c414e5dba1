#pragma once
// Where every window class joins the program: its factory is registered here, once,
// and from then on the core and the menus reach it by name through the registry.

#include <QWidget>

#include "model/views.h"

namespace qv {

class Main;
class WindowRegistry;

// Registers the factory of every window that this build has. `mainWindow` is the
// backdrop the floating windows and dialogs belong to.
void registerWindows(WindowRegistry& registry, Main& main, QWidget* mainWindow);

// Makes a window visible, creating it on first use. A window that has no factory yet
// goes to showLater().
void showWindow(WindowRegistry& registry, Win w);

// The seam for windows that are not built yet: their menu items and buttons lead here
// and nothing visible happens. A window leaves this path by registering its factory
// in registerWindows(); no caller changes.
void showLater(Win w);

// "Version " and the program's major, minor and build numbers.
QString versionText();

}  // namespace qv
