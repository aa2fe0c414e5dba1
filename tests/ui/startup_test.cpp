#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <csignal>

#include "app/application.h"
#include "config/settingsfile.h"
#include "shell_fixture.h"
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

// Without a display the program says in one line how to start it and stops, before Qt
// would abort it; with one, or with a platform that needs none, it starts.
TEST(Startup, WithoutADisplayTheProgramSaysHowToStartIt) {
    struct Case {
        QStringList args;
        const char* platform;
        const char* display;
        const char* wayland;
        bool refused;
    } cases[] = {
        {{"quorvane"}, "", "", "", true},
        {{"quorvane"}, "xcb", "", "", true},
        {{"quorvane"}, "xcb:nograb", "", "", true},
        {{"quorvane"}, "xcb", "", "wayland-0", true},  // X11 asked for by name
        {{"quorvane"}, "", ":0", "", false},
        {{"quorvane"}, "", "", "wayland-0", false},
        {{"quorvane"}, "offscreen", "", "", false},
        {{"quorvane"}, "xcb;offscreen", "", "", false},
        {{"quorvane"}, "wayland", "", "", false},  // other platforms report for themselves
        {{"quorvane", "-platform", "offscreen"}, "xcb", "", "", false},
        {{"quorvane", "-platform", "xcb"}, "offscreen", "", "", true},
    };
    for (const Case& c : cases) {
        const QString note = missingDisplayNote(c.args, c.platform, c.display, c.wayland);
        EXPECT_EQ(!note.isEmpty(), c.refused)
            << c.args.join(' ').toStdString() << " platform " << c.platform;
    }

    // The program itself, started with no display in its environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // no abort
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(said.count(u'\n'), 1) << said.toStdString();
    EXPECT_TRUE(
        said.startsWith("Quorvane needs a display: start it on a desktop, under xvfb-run ("))
        << said.toStdString();
    EXPECT_TRUE(said.contains("QT_QPA_PLATFORM=offscreen")) << said.toStdString();
    EXPECT_TRUE(said.contains("the package xvfb")) << said.toStdString();
}

namespace {

// The program as it is installed: its binary in a folder of its own (linked, or copied where
// no link can be made), with the settings file it uses beside it.
struct InstalledProgram {
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + "/../installed-XXXXXX"};
    QString binary = QDir(dir.path()).filePath("quorvane");
    QString settings = QDir(dir.path()).filePath("quorvane.ini");
    QString lock = settings + ".lock";

    InstalledProgram() {
        const QByteArray from = QFile::encodeName(QStringLiteral(QUORVANE_PROGRAM));
        if (::link(from.constData(), QFile::encodeName(binary).constData()) != 0) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUORVANE_PROGRAM), binary));
        }
    }

    // Started offscreen, as a test can run it.
    void start(QProcess& p) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(binary, {});
        ASSERT_TRUE(p.waitForStarted(30000));
    }
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray settingsText(Main& m) {
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    m.configFiles().savefile(text);
    return text.data();
}

// The settings file holds settings as the program writes them (read back, they are written
// the same).
void expectWrittenWhole(const QString& path) {
    const QByteArray written = fileBytes(path);
    EXPECT_FALSE(written.isEmpty());
    Main check;
    QBuffer text;
    text.setData(written);
    text.open(QIODevice::ReadOnly);
    EXPECT_EQ(check.configFiles().readcheckedconfig(text), "");
    EXPECT_EQ(settingsText(check), written);
}

// The program whose pid the lock file names; 0 when it names none.
qint64 lockOwner(const QString& lock) {
    QLockFile file(lock);
    qint64 pid = 0;
    QString host, app;
    return file.getLockInfo(&pid, &host, &app) ? pid : 0;
}

QString refusalNaming(const QString& settings) {
    return QString(
               "Quorvane is already running with the settings in %1. Only one copy of the "
               "program can use them at a time: this one ends without reading or writing "
               "them.")
        .arg(QDir::toNativeSeparators(settings));
}

// Counts the events that reach any widget, and the widgets that exist, while it is installed.
class WidgetWatch : public QObject {
  public:
    WidgetWatch() { qApp->installEventFilter(this); }
    ~WidgetWatch() override { qApp->removeEventFilter(this); }
    int widgetEvents = 0;
    qsizetype mostWidgets = QApplication::allWidgets().size();

  protected:
    bool eventFilter(QObject* to, QEvent*) override {
        if (to->isWidgetType()) ++widgetEvents;
        mostWidgets = std::max(mostWidgets, QApplication::allWidgets().size());
        return false;
    }
};

}  // namespace

// A second program started on the same settings file says so and ends without reading or
// writing anything; a lock left by a program that crashed is taken over. The settings file
// holds what the program that ran wrote at its quit.
TEST(Startup, OneProgramPerSettingsFile) {
    InstalledProgram installed;
    Main shipped;
    shipped.numdevices = 2;
    {
        QFile f(installed.settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settingsText(shipped));
    }
    const QByteArray before = fileBytes(installed.settings);

    // The program crashes while it asks whether to connect: its lock stays behind.
    {
        QProcess crashed;
        installed.start(crashed);
        // Once the lock names it: the program runs, past its start.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return lockOwner(installed.lock) == crashed.processId(); }, 30000));
        crashed.kill();
        ASSERT_TRUE(crashed.waitForFinished(30000));
    }
    ASSERT_TRUE(QFile::exists(installed.lock));
    EXPECT_EQ(fileBytes(installed.settings), before);

    // The next program takes the stale lock over and starts (as runQuorvane starts it).
    test::ScriptedPrompts prompts;
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = installed.dir.path();
    options.fullScreen = false;
    auto lock = std::make_unique<SettingsLock>(SettingsPlace(installed.dir.path()));
    ASSERT_EQ(lock->take(), "");
    auto first = std::make_unique<Application>(options);
    first->start();
    EXPECT_EQ(prompts.questions, QStringList{"Do you want to connect to the device(s)?"});
    EXPECT_EQ(first->main().numdevices, 2);
    first->main().lnk[0].name.set("OUT12");

    // A second one, the program itself, says in one line that it runs already and ends.
    QProcess second;
    installed.start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    const QString message = refusalNaming(installed.settings);
    EXPECT_TRUE(said.endsWith(message + "\n")) << said.toStdString();  // after Qt's own notes
    EXPECT_EQ(fileBytes(installed.settings), before);

    // The first one quits: the settings file holds what it wrote, and the lock has gone.
    QTimer::singleShot(0, [&] { first->backdrop().close(); });
    EXPECT_EQ(qApp->exec(), 0);
    const QByteArray written = settingsText(first->main());
    first.reset();
    lock.reset();
    EXPECT_EQ(fileBytes(installed.settings), written);
    EXPECT_TRUE(written.contains("<Str_LinkName>OUT12,"));
    EXPECT_FALSE(QFile::exists(installed.lock));
}

// The settings file is taken before anything of the program is built: a start while another
// program holds it builds no window, asks nothing, reads and sends nothing (here its settings
// name a processor that would be connected), and says why on the error output.
TEST(Startup, AStartWhileTheSettingsAreHeldBuildsNoWindowAndSendsNothing) {
    QTemporaryDir dir;
    test::FakeProcessor fake;
    ASSERT_TRUE(fake.listenTcp());
    const QString settings = QDir(dir.path()).filePath("quorvane.ini");
    {
        Main configured;
        test::configureOverTcp(configured, fake);
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settingsText(configured));
    }
    const QByteArray before = fileBytes(settings);
    SettingsLock running{SettingsPlace(dir.path())};
    ASSERT_EQ(running.take(), "");

    test::ScriptedPrompts prompts;
    prompts.answers = {true};  // "Do you want to connect to the device(s)?", were it asked
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = dir.path();
    options.fullScreen = false;
    int status = -1;
    QString said;
    {
        WidgetWatch watch;
        const qsizetype widgets = QApplication::allWidgets().size();
        ::testing::internal::CaptureStderr();
        status = runQuorvane(*qApp, options);
        said = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(watch.widgetEvents, 0);
        EXPECT_EQ(watch.mostWidgets, widgets);
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, refusalNaming(settings) + "\n");
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());  // no box where no one can see it
    test::spinUntil([] { return false; }, 300);
    EXPECT_EQ(fake.connections(), 0);
    EXPECT_TRUE(fake.frames.isEmpty());
    EXPECT_EQ(fileBytes(settings), before);
    EXPECT_TRUE(running.held());
}

// A lock left behind (by a program that was killed, or one that names no program and is older
// than a moment) is taken over by exactly one of two programs started at the same moment; the
// other says that one runs. The one that runs ends on SIGTERM as on a close: status 0, its
// lock gone.
TEST(Startup, AStaleLockIsTakenOverByOneOfTwoProgramsStartedTogether) {
    InstalledProgram installed;
    {
        QFile f(installed.settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // empty: the defaults, and no message
    }
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "a killed program's lock" : "a lock that names no program");
        if (killed) {
            QProcess crashed;
            installed.start(crashed);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return lockOwner(installed.lock) == crashed.processId(); }, 30000));
            crashed.kill();
            ASSERT_TRUE(crashed.waitForFinished(30000));
        } else {
            QFile lock(installed.lock);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.close();
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                         QFileDevice::FileModificationTime));
        }
        ASSERT_TRUE(QFile::exists(installed.lock));

        QProcess programs[2];
        for (QProcess& p : programs) installed.start(p);
        QProcess* refused = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QProcess& p : programs)
                    if (p.state() == QProcess::NotRunning) refused = &p;
                return refused != nullptr;
            },
            30000));
        QProcess* runs = refused == &programs[0] ? &programs[1] : &programs[0];
        EXPECT_EQ(refused->exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(refused->readAllStandardError())
                        .endsWith(refusalNaming(installed.settings) + "\n"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return lockOwner(installed.lock) == runs->processId(); }, 30000));
        EXPECT_EQ(runs->state(), QProcess::Running);

        runs->terminate();  // SIGTERM
        ASSERT_TRUE(runs->waitForFinished(30000));
        EXPECT_EQ(runs->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(runs->exitCode(), 0);
        EXPECT_FALSE(QFile::exists(installed.lock));
    }
}

// Ctrl+C, SIGTERM and SIGHUP (a terminal, a log-out, a service manager, `kill`) end the
// program as closing its main window does, at any moment from the time it holds its settings
// (here while it starts and asks whether to connect, which no one answers): the settings are
// written, the lock goes, and the status is 0.
TEST(Startup, ASignalEndsTheProgramAsClosingItsWindowDoes) {
    InstalledProgram installed;
    const std::pair<int, const char*> cases[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal, name] : cases) {
        SCOPED_TRACE(name);
        {
            QFile f(installed.settings);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // empty: the defaults, and no message
        }
        QProcess program;
        installed.start(program);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return lockOwner(installed.lock) == program.processId(); }, 30000));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(installed.lock));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(said.contains(QString("Quorvane: %1 received, quitting.\n").arg(name)))
            << said.toStdString();
        expectWrittenWhole(installed.settings);
    }
}

// The program as a person runs it, here in this process: a signal while its question whether
// to connect is open closes the box (as No), and the program ends as a close ends it, with
// status 0, its settings written and its lock gone.
TEST(Startup, ASignalWhileAQuestionIsOpenClosesItAndQuits) {
    QTemporaryDir dir;
    const QString settings = QDir(dir.path()).filePath("quorvane.ini");
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // empty: the defaults, and no message
    }
    StartOptions options;  // real dialogs
    options.settingsDir = dir.path();
    options.fullScreen = false;
    QStringList asked;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || asked.contains(box->text())) return;
        asked << box->text();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    });
    poll.start(10);
    ::testing::internal::CaptureStderr();
    const int status = runQuorvane(*qApp, options);
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    poll.stop();
    qApp->setQuitOnLastWindowClosed(true);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(asked, QStringList{"Do you want to connect to the device(s)?"});
    EXPECT_TRUE(said.contains("Quorvane: SIGTERM received, quitting.\n")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(settings + ".lock"));
    expectWrittenWhole(settings);
}

// Ctrl+C in the terminal the program was started from (SIGINT) ends it as a close does, idle
// or while it sends a preset file: the send is stopped and the error output says so, the
// settings are written with what changed since the start (the delay unit), the lock goes, and
// the status is 0. A second Ctrl+C and a SIGTERM that come while it ends change none of that.
TEST(Startup, CtrlCEndsTheProgramAsACloseDoes) {
    for (const QString step : {"idle", "send"}) {
        SCOPED_TRACE(step.toStdString());
        QTemporaryDir dir;
        QProcess program;
        program.start(QStringLiteral(QUORVANE_SCRIPTED_PROGRAM), {dir.path(), step});
        ASSERT_TRUE(program.waitForStarted(30000));
        const pid_t pid = static_cast<pid_t>(program.processId());
        QByteArray out, err;
        const auto readUntil = [&](QByteArray& into, const QByteArray& text) {
            return QTest::qWaitFor(
                [&] {
                    out += program.readAllStandardOutput();
                    err += program.readAllStandardError();
                    return into.contains(text) || program.state() == QProcess::NotRunning;
                },
                60000);
        };
        ASSERT_TRUE(readUntil(out, step == "idle" ? "idle\n" : "sending\n"));
        ASSERT_EQ(program.state(), QProcess::Running) << err.toStdString();

        ASSERT_EQ(::kill(pid, SIGINT), 0);
        readUntil(err, "Quorvane: SIGINT received, quitting.\n");
        if (program.state() == QProcess::Running) {  // (not reaped: the process id is its own)
            ::kill(pid, SIGINT);
            ::kill(pid, SIGTERM);
        }
        // (waitForFinished is false for a process that has finished already)
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(30000));
        err += program.readAllStandardError();
        const QString said = QString::fromLocal8Bit(err);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.contains("Quorvane: SIGINT received, quitting.\n")) << said.toStdString();
        const QRegularExpression stopped(
            "^Quorvane was told to end: The preset file preset\\.zdat is being sent to the "
            "device .* It was stopped\\.( .*)?$",
            QRegularExpression::MultilineOption);
        EXPECT_EQ(said.count(stopped), step == "send" ? 1 : 0) << said.toStdString();
        EXPECT_EQ(said.count("Quorvane was told to end"), step == "send" ? 1 : 0);

        const QString settings = QDir(dir.path()).filePath("quorvane.ini");
        expectWrittenWhole(settings);
        Main written;
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(written.configFiles().readcheckedconfig(file), "");
        EXPECT_EQ(written.dlyunit, "ft");
        EXPECT_EQ(written.comtyp, 1);
        EXPECT_FALSE(QFile::exists(settings + ".lock"));
    }
}

namespace {

// An X server of the test's own (Xvfb) on a free display, with a black screen that the test
// can read as a picture (Xvfb keeps it in a file, in the XWD format).
class OwnDisplay {
  public:
    // False, with the reason in `why`, when no server could be started.
    bool start(QString* why) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            *why = QStringLiteral("Xvfb is not installed (the package xvfb)");
            return false;
        }
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-br", "-nolisten",
                             "tcp", "-fbdir", frames_.path()});
        QByteArray said;
        const bool answered = QTest::qWaitFor(
            [&] {
                said += server_.readAllStandardOutput();
                return said.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            30000);
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        if (!answered || !ok) {
            *why = QStringLiteral("Xvfb did not start: ") +
                   QString::fromLocal8Bit(server_.readAllStandardError());
            return false;
        }
        display_ = QStringLiteral(":%1").arg(number);
        return true;
    }
    ~OwnDisplay() {
        server_.terminate();
        server_.waitForFinished(10000);
    }

    QString display() const { return display_; }

    // The screen as it shows now; a null image when it cannot be read.
    QImage screen() const {
        QFile f(QDir(frames_.path()).filePath(QStringLiteral("Xvfb_screen0")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray xwd = f.readAll();
        const auto field = [&](int i) {
            return xwd.size() < 100 ? 0u : qFromBigEndian<quint32>(xwd.constData() + 4 * i);
        };
        // header size, …, width 4, height 5, byte order 7, bits per pixel 11, bytes per line
        // 12, colours 19: then the colours (12 bytes each) and the pixels.
        const qsizetype start = qsizetype(field(0)) + qsizetype(field(19)) * 12;
        const int width = int(field(4)), height = int(field(5)), line = int(field(12));
        if (field(11) != 32 || field(7) != 0 || start + qsizetype(line) * height > xwd.size())
            return {};
        return QImage(reinterpret_cast<const uchar*>(xwd.constData() + start), width, height, line,
                      QImage::Format_RGB32)
            .copy();
    }

  private:
    QTemporaryDir frames_;
    QProcess server_;
    QString display_;
};

// How many pixels of `image` are not black.
int litPixels(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return lit;
}

}  // namespace

// A second program started on the same settings file, on a display, shows its "already
// running" box; Ctrl+C or SIGTERM then ends it at once, writing nothing, as the refusal would
// have ended it once the box was closed.
TEST(Startup, ASignalEndsASecondProgramWhileItShowsThatOneRuns) {
    OwnDisplay screen;
    if (QString why; !screen.start(&why)) GTEST_SKIP() << why.toStdString();
    InstalledProgram installed;
    Main shipped;
    {
        QFile f(installed.settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settingsText(shipped));
    }
    const QByteArray before = fileBytes(installed.settings);
    SettingsLock running{SettingsPlace(installed.dir.path())};
    ASSERT_EQ(running.take(), "");
    const QStringList files = QDir(installed.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    const std::pair<int, const char*> cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : cases) {
        SCOPED_TRACE(name);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", screen.display());
        second.setProcessEnvironment(env);
        second.start(installed.binary, {});
        ASSERT_TRUE(second.waitForStarted(30000));
        // The box shows once the screen holds it, drawn whole (the same twice running).
        QImage shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage now = screen.screen();
                const bool drawn = litPixels(now) > 2000 && now == shown;
                shown = now;
                return drawn || second.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_EQ(second.state(), QProcess::Running) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(shown.save(
            QDir(test::artifactsDir()).filePath(QString("second-program-box-%1.png").arg(name))));

        QElapsedTimer took;
        took.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), signal), 0);
        const bool ended = second.waitForFinished(10000);
        if (!ended) second.kill();
        ASSERT_TRUE(ended) << "still running 10 s after " << name;
        EXPECT_LT(took.elapsed(), 3000);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_TRUE(said.contains(refusalNaming(installed.settings) + "\n")) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QString("Quorvane: %1 received, quitting.\n").arg(name)))
            << said.toStdString();
        EXPECT_EQ(fileBytes(installed.settings), before);
        EXPECT_EQ(QDir(installed.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), files);
        EXPECT_TRUE(running.held());
    }
}
