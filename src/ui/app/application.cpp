#include "app/application.h"

#include "app/pictures.h"
#include "app/windows.h"

namespace qv {

Application::Application(const StartOptions& options) : options_(options) {
    main_ = std::make_unique<Main>();
    windows_ = std::make_unique<WindowRegistry>();
    main_->setPrompts(options_.prompts ? options_.prompts : &qtPrompts_);
    main_->setViews(windows_.get());
    if (options_.serialPorts) main_->setSerialPorts(options_.serialPorts);
    if (!options_.settingsDir.isEmpty()) main_->setSettingsDir(options_.settingsDir);
    backdrop_ = std::make_unique<MainBackdrop>(*main_);
    qtPrompts_.setParent(backdrop_.get());
    menuBar_ = new MenuBar1(backdrop_.get());
    backdrop_->setMenuBar(menuBar_);
    menuBar_->registerEntries(*windows_);
    commands_ = std::make_unique<MenuCommands>(*main_, *windows_);
    commands_->bind(*menuBar_);
    registerWindows(*windows_, *main_, backdrop_.get());
}

Application::~Application() {
    // From here on nothing the core does may reach a window or a dialog.
    main_->setViews(nullptr);
    main_->setPrompts(nullptr);
    commands_.reset();
    windows_.reset();
    backdrop_.reset();
    main_.reset();
}

void Application::start() {
    if (options_.fullScreen)
        backdrop_->showFullScreen();
    else
        backdrop_->show();
    main_->guarded("Main open", [this] { main_->Event_Open(); });
}

int runQuorvane(QApplication& app, const StartOptions& options) {
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    app.setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        Application program(options);
        program.start();
        status = app.exec();
    }
    pictures::release();
    return status;
}

}  // namespace qv
