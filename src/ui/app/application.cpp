#include "app/application.h"

#include <QMenuBar>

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
    auto* bar = new QMenuBar(backdrop_.get());
    bar->setObjectName(QStringLiteral("MenuBar1"));
    backdrop_->setMenuBar(bar);
}

Application::~Application() {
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
    Application program(options);
    program.start();
    return app.exec();
}

}  // namespace qv
