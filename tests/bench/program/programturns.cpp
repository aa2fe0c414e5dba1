// Measures the real program's event loop on an X display: build/bin/quorvane started with 16
// fake processors on loopback TCP, its overview, channel editor (In 1) and live mixer opened
// by clicks (xdotool), and its turn log (QUORVANE_TURN_LOG) switched on. Each run then sends
// echoes (one changed gain each), the 64-block flood, 100 MB of blocks whose gains and mutes
// change from block to block as fast as the link takes them, and Tools > Synchronize; it
// closes the program's main window and reads the turns the program logged. Before each of
// these it sends the program SIGUSR1, so the log keeps each one's turns in a section of its
// own. Figures per run and the median of the runs, with the load average beside each run.
//
//     xvfb-run -a -s '-screen 0 1920x1080x24' build/bin/quorvane_program_turns --cores 6,7
//
// scripts/measure-turns.sh runs it as the figures are taken (a quiet machine, the least busy
// cores). Options: see usage() below.
#include <sched.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "app/turnlog.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "support/floods.h"

using namespace qv;

namespace {

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "quorvane_program_turns: %s\n", qPrintable(why));
    std::exit(1);
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

double loadOneMinute() { return loadAverage().section(u' ', 0, 0).toDouble(); }

// The nearest-rank quantile the turn log uses, of values in any order.
double quantileOf(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return quantile(values, q);
}

// Runs the event loop (the fakes answer meanwhile) for `ms` milliseconds.
void spinFor(int ms) {
    test::spinUntil([] { return false; }, ms);
}

// Runs xdotool and returns what it printed; the fakes go on answering meanwhile.
QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000)) fail(QStringLiteral("xdotool does not start"));
    test::spinUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The last visible window whose title matches `pattern`, waited for up to `ms`; 0 if none.
quint32 windowNamed(const QString& pattern, int ms = 15000) {
    quint32 id = 0;
    test::spinUntil(
        [&] {
            const QStringList ids =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), pattern})
                    .split(u'\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty()) id = ids.last().toUInt();
            if (id == 0) spinFor(50);
            return id != 0;
        },
        ms);
    return id;
}

void clickIn(quint32 window, int x, int y) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
             QString::number(x), QString::number(y)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Asks a window to close, as a window manager's close button does.
void closeWindow(quint32 window) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) fail(QStringLiteral("no X display"));
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    xcb_disconnect(c);
}

// The sections the tool asks the program's turn log for, in the order it marks them.
enum Section {
    kStartUp,      // start, connect, the windows opened
    kEchoes,       // from the first echo to the 64-block flood
    kFlood64,      // from its first write to its last
    kFlood64Tail,  // a second after its last write
    kAfter64,
    kFlood100,
    kFlood100Tail,
    kAfter100,
    kSynchronize,  // from the menu click until every device was read and polled again
    kAtQuit,
    kSections
};

TurnRecord readTurns(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("no turn log at ") + path);
    QString why;
    std::optional<TurnRecord> record = TurnRecord::read(f.readAll(), &why);
    if (!record) fail(QStringLiteral("the turn log at %1 does not read: %2").arg(path, why));
    if (record->sections().size() != kSections || record->marksDropped() != 0)
        fail(QStringLiteral("the turn log has %1 sections (%2 marks dropped), not %3")
                 .arg(record->sections().size())
                 .arg(record->marksDropped())
                 .arg(int(kSections)));
    return std::move(*record);
}

// The turns of a flood: those of its writes, then those of its tail (the second after its
// last write, from `lastWrite`) until the program has taken in what the link still held:
// the first 100 ms without a turn of more than 2.5 ms (from then on it only waits for more).
TurnStats turnsOfFlood(const TurnStats& writes, const TurnStats& tail, qint64 lastWrite) {
    constexpr qint64 kQuietNs = 100'000'000;
    constexpr qint64 kBusyNs = 2'500'000;
    // A second of ticks is well within the turns the log keeps: the tail holds every turn.
    if (!tail.keepsEveryTurn())
        std::fprintf(stderr, "quorvane_program_turns: a flood's tail lost its shortest turns\n");
    const std::vector<Turn> turns = tail.longestTurns();
    qint64 quietSince = lastWrite;
    for (const Turn& t : turns) {
        if (t.length > kBusyNs) quietSince = t.end;
        if (t.end - quietSince >= kQuietNs) break;
    }
    if (turns.empty() || turns.back().end - quietSince < kQuietNs)
        std::fprintf(stderr,
                     "quorvane_program_turns: still busy a second after a flood's last write\n");
    TurnStats flood = writes;
    for (const Turn& t : turns)
        if (t.end <= quietSince) flood.add(t);
    return flood;
}

struct Figures {
    std::map<std::string, double> values;
    QString load, loadAtEnd;
};

void addTurns(Figures& f, const std::string& name, const TurnStats& turns) {
    f.values[name + ".longest_ms"] = double(turns.longest()) / 1e6;
    f.values[name + ".p99_ms"] = double(turns.quantile(0.99)) / 1e6;
    f.values[name + ".over_frame"] = double(turns.overFrame());
    f.values[name + ".seconds"] = double(turns.totalNs()) / 1e9;
}

struct Options {
    int runs = 5;
    QString program;
    qint64 floodBytes = 100 * 1024 * 1024;
    QString cores;       // as given, for the report
    double maxLoad = 0;  // 0: no wait
};

Figures runOnce(const Options& options) {
    // 16 processors on loopback TCP, each with every section in use.
    std::vector<std::unique_ptr<test::FakeProcessor>> fakes;
    for (int k = 0; k < 16; ++k) {
        auto fake = std::make_unique<test::FakeProcessor>();
        fake->record = test::distinctRecord(k + 1, QStringLiteral("DEV %1").arg(k + 1));
        fake->record.numin = 8;
        fake->record.numout = 8;
        fake->record.lock.fill(0);
        if (!fake->listenTcp()) fail(QStringLiteral("no loopback address to listen on"));
        fakes.push_back(std::move(fake));
    }

    // The program in a folder of its own, with settings that name the 16 processors.
    QTemporaryDir dir;
    if (!dir.isValid()) fail(QStringLiteral("no temporary folder"));
    const QString program = dir.filePath(QStringLiteral("quorvane"));
    if (!QFile::copy(options.program, program))
        fail(QStringLiteral("cannot copy ") + options.program);
    {
        test::ScriptedPrompts prompts;
        Main settings;
        settings.Timer1.stop();
        settings.setPrompts(&prompts);
        settings.configFiles().setSettingsDir(QFileInfo(options.program).absolutePath());
        settings.configFiles().readconfig();
        settings.numdevices = 16;
        settings.comtyp = 1;
        for (int k = 0; k < 16; ++k) {
            settings.online[k] = 1;
            settings.ip1[k] = fakes[k]->octet(0);
            settings.ip2[k] = fakes[k]->octet(1);
            settings.ip3[k] = fakes[k]->octet(2);
            settings.ip4[k] = fakes[k]->octet(3);
        }
        settings.configFiles().setSettingsDir(dir.path());
        settings.configFiles().writeconfig();
        if (!prompts.messages.isEmpty()) fail(prompts.messages.join(u' '));
    }

    const QString log = dir.filePath(QStringLiteral("turns.log"));
    QProcess quorvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVANE_TURN_LOG"), log);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    quorvane.setProcessEnvironment(env);
    quorvane.setWorkingDirectory(dir.path());
    quorvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quorvane.start(program, {});
    if (!quorvane.waitForStarted(10000)) fail(QStringLiteral("the program does not start"));
    // The program's log starts a new section at its next tick (1 ms) after each.
    int marked = kStartUp;
    auto mark = [&](Section next) {
        if (next != ++marked) fail(QStringLiteral("sections marked out of order"));
        if (::kill(pid_t(quorvane.processId()), SIGUSR1) != 0)
            fail(QStringLiteral("cannot signal the program"));
    };

    // "Do you want to connect to the device(s)?": Yes.
    if (windowNamed(QStringLiteral("^Quorvane$")) == 0)
        fail(QStringLiteral("no question at the start"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    auto everyDeviceRead = [&](const std::vector<int>& before) {
        for (int k = 0; k < 16; ++k)
            if (fakes[k]->readRequests() <= before[k]) return false;
        return true;
    };
    auto reads = [&] {
        std::vector<int> r;
        for (const auto& f : fakes) r.push_back(f->readRequests());
        return r;
    };
    const std::vector<int> none(16, 0);
    if (!test::spinUntil([&] { return everyDeviceRead(none) && fakes[0]->meterPolls() > 0; },
                         60000))
        fail(QStringLiteral("the devices were not all connected"));
    spinFor(500);

    // The overview (a click on device 1's row), the channel editor of In 1 (a click on its
    // channel block) and the live mixer (the device list's "live").
    const quint32 devlist = windowNamed(QStringLiteral("^Device List"));
    if (devlist == 0) fail(QStringLiteral("no device list"));
    clickIn(devlist, 70, 13);
    const quint32 overview = windowNamed(QStringLiteral("^Device .* Preset "));
    if (overview == 0) fail(QStringLiteral("the overview did not open"));
    clickIn(overview, 43, 44);
    if (windowNamed(QStringLiteral("^Controls Window Device1  In Ch1$")) == 0)
        fail(QStringLiteral("the channel editor did not open"));
    clickIn(devlist, 112, 253);
    if (windowNamed(QStringLiteral("^Live Mixer window$")) == 0)
        fail(QStringLiteral("the live mixer did not open"));
    spinFor(1000);

    Figures figures;
    figures.load = loadAverage();
    test::FakeProcessor& device1 = *fakes[0];

    // Echoes: one changed gain of In 1 every 50 ms.
    mark(kEchoes);
    std::vector<qint64> echoes;
    for (int k = 0; k < 200; ++k) {
        echoes.push_back(steadyNs());
        device1.sendRaw(test::echoBlock(k % 2 == 0 ? 100 : 140));
        spinFor(50);
    }
    spinFor(500);

    // The 64-block flood: 5,000 gain blocks in writes of 64, 2 ms apart.
    const QList<QByteArray> pieces = test::smallBlockWrites(5000, 64);
    mark(kFlood64);
    for (const QByteArray& w : pieces) {
        device1.sendRaw(w);
        spinFor(2);
    }
    const qint64 smallLast = steadyNs();
    mark(kFlood64Tail);
    spinFor(1000);
    mark(kAfter64);

    // 100 MB of changing blocks, as fast as the link takes them.
    const QList<QByteArray> writes = test::changingWrites(options.floodBytes, 64 * 1024);
    mark(kFlood100);
    qsizetype next = 0;
    test::spinUntil(
        [&] {
            while (next < writes.size() && device1.bytesToWrite() < 1024 * 1024)
                device1.sendRaw(writes[next++]);
            return next == writes.size() && device1.bytesToWrite() == 0;
        },
        600000);
    const qint64 floodLast = steadyNs();
    mark(kFlood100Tail);
    spinFor(1000);
    mark(kAfter100);

    // Tools > Synchronize, from the menu bar: the first menu opened by a click, then two to
    // the right, and its one entry.
    const quint32 backdrop = windowNamed(QStringLiteral("^Untitled$"));
    if (backdrop == 0) fail(QStringLiteral("no main window"));
    const std::vector<int> before = reads();
    const int polls = device1.meterPolls();
    mark(kSynchronize);
    clickIn(backdrop, 15, 10);
    for (const char* key : {"Right", "Right", "Return"}) {
        spinFor(300);
        xdotool({QStringLiteral("key"), QLatin1String(key)});
    }
    if (!test::spinUntil([&] { return everyDeviceRead(before) && device1.meterPolls() > polls; },
                         60000))
        fail(QStringLiteral("Synchronize did not end"));
    mark(kAtQuit);
    figures.loadAtEnd = loadAverage();
    spinFor(500);

    // Asked again while it has not quit: a close that comes while a wait runs quits once the
    // wait is over, and one that comes at a bad moment may be lost.
    bool quit = false;
    for (int attempt = 0; attempt < 4 && !quit; ++attempt) {
        closeWindow(backdrop);
        quit = test::spinUntil([&] { return quorvane.state() == QProcess::NotRunning; }, 5000);
    }
    if (!quit) {
        const QString shown = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral(".")});
        QStringList names;
        for (const QString& id : shown.split(u'\n', Qt::SkipEmptyParts))
            names << xdotool({QStringLiteral("getwindowname"), id});
        quorvane.kill();
        fail(QStringLiteral("the program did not quit; windows shown: ") + names.join(u'|'));
    }

    const TurnRecord record = readTurns(log);
    auto section = [&](Section s) -> const TurnStats& { return record.sections()[s].stats; };
    addTurns(figures, "flood100MB",
             turnsOfFlood(section(kFlood100), section(kFlood100Tail), floodLast));
    addTurns(figures, "flood64", turnsOfFlood(section(kFlood64), section(kFlood64Tail), smallLast));
    addTurns(figures, "synchronize", section(kSynchronize));
    // An echo costs the longest turn from its arrival until 40 ms after (its refresh and
    // repaint fall within a frame of it). The log keeps the echoes' section's longest turns:
    // a window none of them ended in had no turn longer than the shortest kept one.
    const TurnStats& echoTurns = section(kEchoes);
    const std::vector<Turn> kept = echoTurns.longestTurns();
    qint64 shortestKept = 0;
    if (!echoTurns.keepsEveryTurn())
        for (const Turn& t : kept)
            shortestKept = shortestKept == 0 ? t.length : std::min(shortestKept, t.length);
    std::vector<double> echoMs;
    for (qint64 at : echoes) {
        qint64 longest = shortestKept;
        for (const Turn& t : kept)
            if (t.end >= at && t.end <= at + 40'000'000) longest = std::max(longest, t.length);
        echoMs.push_back(double(longest) / 1e6);
    }
    figures.values["echo.median_ms"] = quantileOf(echoMs, 0.5);
    figures.values["echo.p99_ms"] = quantileOf(echoMs, 0.99);
    figures.values["echo.max_ms"] = quantileOf(echoMs, 1);
    return figures;
}

void usage() {
    std::printf(
        "usage: quorvane_program_turns [--runs N] [--mb N] [--cores LIST] [--max-load L]\n"
        "                              [--program PATH]\n"
        "Measures the program's event loop on an X display (DISPLAY set, e.g. under\n"
        "xvfb-run -a -s '-screen 0 1920x1080x24'); needs xdotool.\n"
        "  --runs N        runs, then the median of each figure (5)\n"
        "  --mb N          megabytes of the changing flood (100)\n"
        "  --cores LIST    run this tool and the program on these cores only, as taskset\n"
        "                  takes them: 6,7 or 2-3 (default: no pinning)\n"
        "  --max-load L    before each run wait, checking every minute, until the load\n"
        "                  average of the last minute is at most L, and measure a run\n"
        "                  again when it rose above L (default: no wait)\n"
        "  --program PATH  the program to measure (quorvane beside this tool)\n");
}

// Keeps this process, and so the program it starts, on the cores `list` names ("6,7", "2-3").
void pinTo(const QString& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString& part : list.split(u',')) {
        const QStringList range = part.split(u'-');
        bool ok1 = false, ok2 = true;
        const int first = range[0].toInt(&ok1);
        const int last = range.size() == 2 ? range[1].toInt(&ok2) : first;
        if (!ok1 || !ok2 || range.size() > 2 || first < 0 || last < first || last >= CPU_SETSIZE)
            fail(QStringLiteral("--cores takes cores as 6,7 or 2-3, not ") + list);
        for (int c = first; c <= last; ++c) CPU_SET(c, &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        fail(QStringLiteral("cannot run on cores ") + list + QStringLiteral(" of this machine"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    options.program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvane"));
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            usage();
            return 0;
        }
        if (i + 1 == args.size()) fail(option + QStringLiteral(" needs a value (see --help)"));
        const QString value = args[++i];
        bool ok = true;
        if (option == QLatin1String("--runs"))
            options.runs = value.toInt(&ok);
        else if (option == QLatin1String("--program"))
            options.program = value;
        else if (option == QLatin1String("--mb"))
            options.floodBytes = value.toLongLong(&ok) * 1024 * 1024;
        else if (option == QLatin1String("--cores"))
            options.cores = value;
        else if (option == QLatin1String("--max-load"))
            options.maxLoad = value.toDouble(&ok);
        else
            fail(QStringLiteral("unknown option %1 (see --help)").arg(option));
        if (!ok || options.runs < 1 || options.floodBytes <= 0 || options.maxLoad < 0)
            fail(QStringLiteral("%1 does not take %2").arg(option, value));
    }
    if (!options.cores.isEmpty()) pinTo(options.cores);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        fail(
            QStringLiteral("needs xdotool to open the program's windows by clicks, and it is not "
                           "installed: install it with sudo apt-get install xdotool"));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        fail(
            QStringLiteral("needs an X display: run it under xvfb-run -a -s '-screen 0 "
                           "1920x1080x24'"));

    std::vector<Figures> runs;
    while (int(runs.size()) < options.runs) {
        if (options.maxLoad > 0) {
            while (loadOneMinute() > options.maxLoad) {
                std::fprintf(stderr, "quorvane_program_turns: load %s, waiting a minute\n",
                             qPrintable(loadAverage()));
                QThread::sleep(60);
            }
        }
        const Figures run = runOnce(options);
        auto oneMinute = [](const QString& load) { return load.section(u' ', 0, 0).toDouble(); };
        const bool counts = options.maxLoad == 0 || (oneMinute(run.load) <= options.maxLoad &&
                                                     oneMinute(run.loadAtEnd) <= options.maxLoad);
        if (counts) runs.push_back(run);
        const QString what = counts ? QStringLiteral("run %1").arg(runs.size())
                                    : QStringLiteral("not counted, the load rose over the limit");
        std::printf("%s (load %s, at its end %s%s%s):", qPrintable(what), qPrintable(run.load),
                    qPrintable(run.loadAtEnd), options.cores.isEmpty() ? "" : ", cores ",
                    qPrintable(options.cores));
        for (const auto& [name, value] : run.values) std::printf(" %s=%.2f", name.c_str(), value);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median of %d runs:\n", options.runs);
    for (const auto& [name, value] : runs.front().values) {
        std::vector<double> all;
        for (const Figures& f : runs) all.push_back(f.values.at(name));
        std::printf("  %-26s %8.2f\n", name.c_str(), quantileOf(all, 0.5));
    }
    return 0;
}
