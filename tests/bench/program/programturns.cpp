// Measures the real program's event loop on an X display: build/bin/quorvane started with 16
// fake processors on loopback TCP, its overview, channel editor (In 1) and live mixer opened
// by clicks (xdotool), and its turn log (QUORVANE_TURN_LOG) switched on. Each run then sends
// echoes (one changed gain each), the 64-block flood, 100 MB of blocks whose gains and mutes
// change from block to block as fast as the link takes them, and Tools > Synchronize; it
// closes the program's main window and reads the turns the program logged. Figures per run
// and the median of the runs, with the load average beside each run.
//
//     xvfb-run -a -s '-screen 0 1920x1080x24' taskset -c 6,7 build/bin/quorvane_program_turns
//
// Options: --runs N (5), --program PATH (quorvane beside this tool), --mb N (100).
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "support/floods.h"

using namespace qv;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "quorvane_program_turns: %s\n", qPrintable(why));
    std::exit(1);
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(q * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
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

struct Turn {
    qint64 end, length;  // ns
};

std::vector<Turn> readTurns(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("no turn log at ") + path);
    std::vector<Turn> turns;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.startsWith("turn ")) continue;
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 3) turns.push_back({parts[1].toLongLong(), parts[2].toLongLong()});
    }
    return turns;
}

// The turns that ended from `from` to `to`.
std::vector<double> turnsBetween(const std::vector<Turn>& turns, qint64 from, qint64 to) {
    std::vector<double> out;
    for (const Turn& t : turns)
        if (t.end >= from && t.end <= to) out.push_back(double(t.length) / 1e6);
    return out;
}

// The turns of a flood whose last write went out at `lastWrite`: from `from` until the program
// has taken in what the link still held, the first 100 ms after `lastWrite` without a turn of
// more than 2.5 ms (from then on it only waits for more).
std::vector<double> turnsOfFlood(const std::vector<Turn>& turns, qint64 from, qint64 lastWrite) {
    constexpr qint64 kQuietNs = 100'000'000;
    constexpr qint64 kBusyNs = 2'500'000;
    qint64 quietSince = lastWrite;
    for (const Turn& t : turns) {
        if (t.end < lastWrite) continue;
        if (t.length > kBusyNs) quietSince = t.end;
        if (t.end - quietSince >= kQuietNs) break;
    }
    return turnsBetween(turns, from, quietSince);
}

struct Figures {
    std::map<std::string, double> values;
    QString load;
};

void addTurns(Figures& f, const std::string& name, const std::vector<double>& turns) {
    f.values[name + ".longest_ms"] = quantile(turns, 1);
    f.values[name + ".p99_ms"] = quantile(turns, 0.99);
    f.values[name + ".over_frame"] =
        double(std::count_if(turns.begin(), turns.end(), [](double t) { return t > kFrameMs; }));
    f.values[name + ".seconds"] = std::accumulate(turns.begin(), turns.end(), 0.0) / 1000;
}

struct Options {
    int runs = 5;
    QString program;
    qint64 floodBytes = 100 * 1024 * 1024;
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
        settings.setSettingsDir(QFileInfo(options.program).absolutePath());
        settings.readconfig();
        settings.numdevices = 16;
        settings.comtyp = 1;
        for (int k = 0; k < 16; ++k) {
            settings.online[k] = 1;
            settings.ip1[k] = fakes[k]->octet(0);
            settings.ip2[k] = fakes[k]->octet(1);
            settings.ip3[k] = fakes[k]->octet(2);
            settings.ip4[k] = fakes[k]->octet(3);
        }
        settings.setSettingsDir(dir.path());
        settings.writeconfig();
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
    std::vector<qint64> echoes;
    for (int k = 0; k < 200; ++k) {
        echoes.push_back(steadyNs());
        device1.sendRaw(test::echoBlock(k % 2 == 0 ? 100 : 140));
        spinFor(50);
    }
    spinFor(500);

    // The 64-block flood: 5,000 gain blocks in writes of 64, 2 ms apart.
    const QList<QByteArray> pieces = test::smallBlockWrites(5000, 64);
    const qint64 smallFrom = steadyNs();
    for (const QByteArray& w : pieces) {
        device1.sendRaw(w);
        spinFor(2);
    }
    const qint64 smallLast = steadyNs();
    spinFor(1000);

    // 100 MB of changing blocks, as fast as the link takes them.
    const QList<QByteArray> writes = test::changingWrites(options.floodBytes, 64 * 1024);
    const qint64 floodFrom = steadyNs();
    qsizetype next = 0;
    test::spinUntil(
        [&] {
            while (next < writes.size() && device1.bytesToWrite() < 1024 * 1024)
                device1.sendRaw(writes[next++]);
            return next == writes.size() && device1.bytesToWrite() == 0;
        },
        600000);
    const qint64 floodLast = steadyNs();
    spinFor(1000);

    // Tools > Synchronize, from the menu bar: the first menu opened by a click, then two to
    // the right, and its one entry.
    const quint32 backdrop = windowNamed(QStringLiteral("^Untitled$"));
    if (backdrop == 0) fail(QStringLiteral("no main window"));
    const std::vector<int> before = reads();
    const int polls = device1.meterPolls();
    const qint64 syncFrom = steadyNs();
    clickIn(backdrop, 15, 10);
    for (const char* key : {"Right", "Right", "Return"}) {
        spinFor(300);
        xdotool({QStringLiteral("key"), QLatin1String(key)});
    }
    if (!test::spinUntil([&] { return everyDeviceRead(before) && device1.meterPolls() > polls; },
                         60000))
        fail(QStringLiteral("Synchronize did not end"));
    const qint64 syncTo = steadyNs();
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

    const std::vector<Turn> turns = readTurns(log);
    addTurns(figures, "flood100MB", turnsOfFlood(turns, floodFrom, floodLast));
    addTurns(figures, "flood64", turnsOfFlood(turns, smallFrom, smallLast));
    addTurns(figures, "synchronize", turnsBetween(turns, syncFrom, syncTo));
    // An echo costs the longest turn from its arrival until 40 ms after (its refresh and
    // repaint fall within a frame of it).
    std::vector<double> echoMs;
    for (qint64 at : echoes) {
        const std::vector<double> t = turnsBetween(turns, at, at + 40'000'000);
        echoMs.push_back(t.empty() ? 0 : *std::max_element(t.begin(), t.end()));
    }
    figures.values["echo.median_ms"] = quantile(echoMs, 0.5);
    figures.values["echo.p99_ms"] = quantile(echoMs, 0.99);
    figures.values["echo.max_ms"] = quantile(echoMs, 1);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    options.program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvane"));
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            options.runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--program"))
            options.program = args[i + 1];
        else if (args[i] == QLatin1String("--mb"))
            options.floodBytes = args[i + 1].toLongLong() * 1024 * 1024;
        else
            fail(QStringLiteral("unknown option ") + args[i]);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        fail(
            QStringLiteral("needs an X display: run it under xvfb-run -a -s '-screen 0 "
                           "1920x1080x24'"));

    std::vector<Figures> runs;
    for (int r = 0; r < options.runs; ++r) {
        runs.push_back(runOnce(options));
        std::printf("run %d (load %s):", r + 1, qPrintable(runs.back().load));
        for (const auto& [name, value] : runs.back().values)
            std::printf(" %s=%.2f", name.c_str(), value);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median of %d runs:\n", options.runs);
    for (const auto& [name, value] : runs.front().values) {
        std::vector<double> all;
        for (const Figures& f : runs) all.push_back(f.values.at(name));
        std::printf("  %-26s %8.2f\n", name.c_str(), quantile(all, 0.5));
    }
    return 0;
}
