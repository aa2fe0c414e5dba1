/*
 * Joins each window class to the registry by registering a factory lambda per Win, and routes show
 * requests and the version caption. The lambdas capture `main` and `registry` by reference and
 * `mainWindow` by value, so both referenced objects must still be alive whenever the registry
 * first creates a window. Three kinds (devlist, Window6, logonwindow) are registered with
 * visibleWhenCreated, so they show as soon as get() first makes them. showWindow() asks the
 * registry whether a factory exists and otherwise falls back to showLater(), which only logs.
 */
#include "app/windows.h"

#include <QtDebug>

#include "app/windowregistry.h"
#include "dialogs/connectionsetupwindow.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/firtapswindow.h"
#include "dialogs/microphonewindow.h"
#include "dialogs/splashwindow.h"
#include "dynamics/compressorwindow.h"
#include "dynamics/delaywindow.h"
#include "dynamics/limiterwindow.h"
#include "editor/channeleditorwindow.h"
#include "editor/graphsettingswindow.h"
#include "faders/gainwindow.h"
#include "faders/mixerwindow.h"
#include "mixer/livemixerwindow.h"
#include "model/main.h"
#include "overview/meterswindow.h"
#include "overview/overviewwindow.h"
#include "presets/presetswindow.h"
#include "presets/saveprintwindow.h"
#include "security/lockswindow.h"
#include "security/logonwindow.h"
#include "security/passwordwindow.h"
#include "setup/copywindow.h"
#include "setup/delaysetupwindow.h"
#include "setup/linkgroupswindow.h"
#include "wallpanel/wallpanelprogramwindow.h"
#include "wallpanel/wallpanelsetupwindow.h"

namespace qv {

void registerWindows(WindowRegistry& registry, Main& main, QWidget* mainWindow) {
    // The device list is given the registry as well, so its own buttons can open other windows
    // through it.
    registry.registerWindow(
        Win::devlist,
        [&main, &registry, mainWindow] { return new DeviceListWindow(main, registry, mainWindow); },
        /*visibleWhenCreated=*/true);
    // The splash takes only the backdrop; it is constructed without `main`.
    registry.registerWindow(
        Win::Window6, [mainWindow] { return new SplashWindow(mainWindow); },
        /*visibleWhenCreated=*/true);
    registry.registerWindow(
        Win::Window7, [&main, mainWindow] { return new ConnectionSetupWindow(main, mainWindow); });
    registry.registerWindow(
        Win::logonwindow, [&main, mainWindow] { return new LogOnWindow(main, mainWindow); },
        /*visibleWhenCreated=*/true);
    // The remaining kinds are created hidden and appear only when show() or showAt() is called for
    // them.
    registry.registerWindow(Win::pwdwin,
                            [&main, mainWindow] { return new PasswordWindow(main, mainWindow); });
    registry.registerWindow(Win::locks,
                            [&main, mainWindow] { return new LocksWindow(main, mainWindow); });
    registry.registerWindow(
        Win::devsetup, [&main, mainWindow] { return new DeviceSetupWindow(main, mainWindow); });
    registry.registerWindow(Win::mic,
                            [&main, mainWindow] { return new MicrophoneWindow(main, mainWindow); });
    registry.registerWindow(Win::FIR,
                            [&main, mainWindow] { return new FirTapsWindow(main, mainWindow); });
    // The overview, editor, live mixer, presets, print and wall panel windows receive the registry
    // too; the others get only `main` and the backdrop.
    registry.registerWindow(Win::window1, [&main, &registry, mainWindow] {
        return new OverviewWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::Window2, [&main, &registry, mainWindow] {
        return new ChannelEditorWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::meters,
                            [&main, mainWindow] { return new MetersWindow(main, mainWindow); });
    // Opened by the device list's "live" button.
    registry.registerWindow(Win::Livewin, [&main, &registry, mainWindow] {
        return new LiveMixerWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::Window3,
                            [&main, mainWindow] { return new GainWindow(main, mainWindow); });
    registry.registerWindow(Win::Window4,
                            [&main, mainWindow] { return new MixerWindow(main, mainWindow); });
    registry.registerWindow(Win::Delay,
                            [&main, mainWindow] { return new DelayWindow(main, mainWindow); });
    registry.registerWindow(Win::limiter,
                            [&main, mainWindow] { return new LimiterWindow(main, mainWindow); });
    registry.registerWindow(Win::compressor,
                            [&main, mainWindow] { return new CompressorWindow(main, mainWindow); });
    registry.registerWindow(Win::Window5, [&main, &registry, mainWindow] {
        return new PresetsWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::pstsave, [&main, &registry, mainWindow] {
        return new SavePrintWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::Zplate, [&main, &registry, mainWindow] {
        return new WallPanelSetupWindow(main, registry, mainWindow);
    });
    registry.registerWindow(Win::copywin,
                            [&main, mainWindow] { return new CopyWindow(main, mainWindow); });
    registry.registerWindow(Win::linkwin,
                            [&main, mainWindow] { return new LinkGroupsWindow(main, mainWindow); });
    registry.registerWindow(Win::tempwin,
                            [&main, mainWindow] { return new DelaySetupWindow(main, mainWindow); });
    // Shown by the channel editor's "Plot options" button.
    registry.registerWindow(
        Win::plotwin, [&main, mainWindow] { return new GraphSettingsWindow(main, mainWindow); });
    registry.registerWindow(Win::zpltprog, [&main, &registry, mainWindow] {
        return new WallPanelProgramWindow(main, registry, mainWindow);
    });
}

// registry.show() would do nothing for an unknown kind because get() returns nullptr, so the check
// is what sends it to showLater().
void showWindow(WindowRegistry& registry, Win w) {
    if (registry.hasFactory(w))
        registry.show(w);
    else
        showLater(w);
}

void showLater(Win w) {
    // Only a log line naming the window, through winName(), is written, so the user sees no
    // change.
    qInfo("%s: this window is not part of this build yet", qPrintable(winName(w)));
}

QString versionText() {
    // Each arg() fills the next lowest placeholder, so major 2, minor 0 and build 15 give "Version
    // 2.0.15".
    return QStringLiteral("Version %1.%2.%3")
        .arg(QUORVANE_VERSION_MAJOR)
        .arg(QUORVANE_VERSION_MINOR)
        .arg(QUORVANE_VERSION_BUILD);
}

}  // namespace qv
