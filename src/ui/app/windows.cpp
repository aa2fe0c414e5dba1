#include "app/windows.h"

#include <QtDebug>

#include "app/windowregistry.h"
#include "dialogs/connectionsetupwindow.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/splashwindow.h"
#include "editor/graphsettingswindow.h"
#include "mixer/livemixerwindow.h"
#include "model/main.h"
#include "overview/meterswindow.h"
#include "overview/overviewwindow.h"
#include "wallpanel/wallpanelsetupwindow.h"

namespace qv {

void registerWindows(WindowRegistry& registry, Main& main, QWidget* mainWindow) {
    registry.registerWindow(
        Win::devlist,
        [&main, &registry, mainWindow] { return new DeviceListWindow(main, registry, mainWindow); },
        /*visibleWhenCreated=*/true);
    registry.registerWindow(
        Win::Window6, [mainWindow] { return new SplashWindow(mainWindow); },
        /*visibleWhenCreated=*/true);
    registry.registerWindow(
        Win::Window7, [&main, mainWindow] { return new ConnectionSetupWindow(main, mainWindow); });
    registry.registerWindow(Win::window1, [&main, &registry, mainWindow] {
        return new OverviewWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::meters,
                            [&main, mainWindow] { return new MetersWindow(main, mainWindow); });
    // Opened by the device list's "live" button.
    registry.registerWindow(Win::Livewin, [&main, &registry, mainWindow] {
        return new LiveMixerWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::Zplate, [&main, &registry, mainWindow] {
        return new WallPanelSetupWindow(main, registry, mainWindow);
    });
    // Shown by the channel editor's "Plot options" button.
    registry.registerWindow(
        Win::plotwin, [&main, mainWindow] { return new GraphSettingsWindow(main, mainWindow); });
}

void showWindow(WindowRegistry& registry, Win w) {
    if (registry.hasFactory(w))
        registry.show(w);
    else
        showLater(w);
}

void showLater(Win w) {
    qInfo("%s: this window is not part of this build yet", qPrintable(winName(w)));
}

QString versionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(QUORVANE_VERSION_MAJOR)
        .arg(QUORVANE_VERSION_MINOR)
        .arg(QUORVANE_VERSION_BUILD);
}

}  // namespace qv
