#include "app/application.h"

#include <QDialog>
#include <QGuiApplication>
#include <cstdio>

#include "app/pictures.h"
#include "app/quitsignals.h"
#include "app/turnlog.h"
#include "app/windows.h"

namespace qv {

Application::Application(const StartOptions& options) : options_(options) {
    main_ = std::make_unique<Main>();
    windows_ = std::make_unique<WindowRegistry>();
    main_->setPrompts(options_.prompts ? options_.prompts : &qtPrompts_);
    main_->setViews(windows_.get());
    if (options_.serialPorts) main_->setSerialPorts(options_.serialPorts);
    main_->setSettingsPlace(SettingsPlace(options_.settingsDir));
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

namespace {

// Whether a person can see the program's windows: not on a platform that draws nowhere,
// where a message box would wait for ever.
bool showsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A signal that ends the program (see QuitSignals), on the error output.
void sayReceived(int signal) {
    std::fprintf(stderr, "Quorvane: %s received, quitting.\n", signalName(signal));
    std::fflush(stderr);
}

// The dialogs that wait for an answer are closed as cancelled, so that their waits end.
void cancelWaitingDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w);
            dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            dialog->reject();
}

}  // namespace

void Application::start() {
    if (options_.fullScreen)
        backdrop_->showFullScreen();
    else
        backdrop_->show();
    main_->guarded("Main open", [this] { main_->Event_Open(); });
}

void Application::terminate(int signal) {
    sayReceived(signal);
    main_->guarded("Main quit on a signal", [this] { main_->quitWithoutAsking(); });
    cancelWaitingDialogs();
}

int runQuorvane(QApplication& app, const StartOptions& options) {
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    // From here a signal that ends the program waits for the event loop, which quits as a
    // close does: nothing is left behind, not even the lock below.
    const QuitSignals quitSignals;
    // The settings file is this program's before anything of the program is built: while
    // another program runs with it, this one ends without reading or writing anything.
    SettingsLock lock{SettingsPlace(options.settingsDir)};
    if (const QString busy = lock.take(); !busy.isEmpty()) {
        std::fprintf(stderr, "%s\n", busy.toLocal8Bit().constData());
        // A box only where a person can see it: elsewhere it would wait for ever. A signal
        // closes it, and this program ends as it would have without it.
        if (showsWindows()) {
            QObject::connect(&quitSignals, &QuitSignals::received, [](int signal) {
                sayReceived(signal);
                cancelWaitingDialogs();
            });
            QtPrompts boxes;
            (options.prompts ? *options.prompts : static_cast<Prompts&>(boxes)).message(busy);
        }
        return 1;
    }
    app.setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        // Measures the event loop's turns when asked, and writes them as the program ends
        // (see TurnLog).
        const TurnLog turns(qEnvironmentVariable("QUORVANE_TURN_LOG"));
        Application program(options);
        QObject::connect(&quitSignals, &QuitSignals::received, &program.backdrop(),
                         [&program](int signal) { program.terminate(signal); });
        program.start();
        // A quit that ran to its end before the loop (a signal taken during the start) has
        // nothing left to end.
        status = program.main().hasQuit() ? 0 : app.exec();
    }
    pictures::release();
    return status;
}

QString missingDisplayNote(const QStringList& args, const QString& platform, const QString& display,
                           const QString& waylandDisplay) {
    QString chosen = platform;
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("-platform") || args[i] == QLatin1String("--platform"))
            chosen = args[i + 1];
    // A list of platforms is tried in order; a name may carry options after a colon. Only
    // X11 and the default (X11, or Wayland in a Wayland session) are judged here: other
    // platforms report for themselves.
    for (const QString& entry : chosen.split(u';')) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name.isEmpty() && (!display.isEmpty() || !waylandDisplay.isEmpty())) return {};
        if (name == QLatin1String("xcb") && !display.isEmpty()) return {};
        if (!name.isEmpty() && name != QLatin1String("xcb")) return {};
    }
    const QString program = args.isEmpty() ? QStringLiteral("quorvane") : args.first();
    return QStringLiteral(
               "Quorvane needs a display: start it on a desktop, under xvfb-run "
               "(xvfb-run %1; the package xvfb has it), or with QT_QPA_PLATFORM=offscreen "
               "(%2) to run it without a screen.")
        .arg(program, QStringLiteral("QT_QPA_PLATFORM=offscreen ") + program);
}

}  // namespace qv
