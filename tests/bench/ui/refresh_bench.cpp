// Window refreshes that reply blocks cost, with the overview, the channel editor (In 1) and
// the live mixer open: 5,000 parameter blocks (about 90 KB) as one data event and as the
// 64-block pieces a busy link hands over; one echo per data event, as each edit's answer
// brings; and the longest the event loop goes without turning while a flood arrives.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/windowregistry.h"
#include "app/windows.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "timed_application.h"

using namespace qv;

namespace {

// Counts the refreshes the windows are asked for, and passes them on.
class CountingRegistry : public WindowRegistry {
  public:
    void refresh(Win w) override {
        ++refreshes;
        WindowRegistry::refresh(w);
    }
    qint64 refreshes = 0;
};

struct Program {
    Main main;
    CountingRegistry windows;
    QWidget backdrop;

    Program() {
        main.Timer1.stop();
        main.setViews(&windows);
        main.numdevices = 1;
        main.param_init();
        // A processor with every section in use, so that the windows show all they can.
        main.cur() = test::distinctRecord(1, QStringLiteral("FOH"));
        main.cur().numin = 8;
        main.cur().numout = 8;
        main.cur().lock.fill(0);
        main.cur().connected = 1;
        main.chnlselect = 0;  // the editor shows In 1
        registerWindows(windows, main, &backdrop);
        for (Win w : {Win::window1, Win::Window2, Win::Livewin}) windows.show(w);
        // Shown and painted once before anything is measured.
        test::spinUntil([] { return false; }, 200);
    }
};

// `n` gain blocks of one record each, every one of a different value.
QByteArray smallBlocks(int n) {
    QByteArray out;
    for (int k = 0; k < n; ++k)
        out += test::ReplyWriter::block("LVL0", {test::valueRecord(k % 2, k % 8, 0, k % 200)}, 0);
    return out;
}

void feed(benchmark::State& state, int blocksPerEvent) {
    constexpr int kBlocks = 5000;
    Program p;
    const QByteArray bytes = smallBlocks(kBlocks);
    const qsizetype blockSize = bytes.size() / kBlocks;
    const qint64 before = p.windows.refreshes;
    for (auto _ : state) {
        for (qsizetype at = 0; at < bytes.size(); at += blockSize * blocksPerEvent)
            p.main.received(bytes.mid(at, blockSize * blocksPerEvent), false);
        QCoreApplication::processEvents();
    }
    const double blocks = double(state.iterations()) * kBlocks;
    state.counters["refreshes_per_block"] = double(p.windows.refreshes - before) / blocks;
    state.counters["bytes"] = double(bytes.size());
    state.SetItemsProcessed(state.iterations() * kBlocks);
    bench::labelPlatform(state);
}

void BM_SmallBlocksOneEvent(benchmark::State& state) { feed(state, 5000); }
BENCHMARK(BM_SmallBlocksOneEvent)->Unit(benchmark::kMillisecond);

void BM_SmallBlocksInPieces(benchmark::State& state) { feed(state, 64); }
BENCHMARK(BM_SmallBlocksInPieces)->Unit(benchmark::kMillisecond);

// What the request pump's next tick does after a refresh that marked the graph stale.
void pumpGraph(Program& p) {
    if (p.main.plotupd != 0) p.windows.redrawGraph();
}

// Event-loop time of one echo: its data event, the pump's graph redraw it asks for and the
// repaints that follow, in milliseconds of wall-clock and of processor time.
struct Cost {
    double wall, cpu;
};
Cost echoCost(Program& p, const QByteArray& block) {
    const qint64 cpu = bench::threadCpuNs();
    QElapsedTimer t;
    t.start();
    p.main.received(block, false);
    pumpGraph(p);
    QCoreApplication::processEvents();
    return {double(t.nsecsElapsed()) / 1e6, double(bench::threadCpuNs() - cpu) / 1e6};
}

// The median, 99th percentile and maximum of each measured step's wall-clock and processor
// times (ms), and the platform they are from.
void reportTimes(benchmark::State& state, const std::vector<double>& wall,
                 const std::vector<double>& cpu) {
    state.counters["median_ms"] = bench::quantile(wall, 0.5);
    state.counters["p99_ms"] = bench::quantile(wall, 0.99);
    state.counters["max_ms"] = bench::quantile(wall, 1);
    state.counters["cpu_median_ms"] = bench::quantile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = bench::quantile(cpu, 0.99);
    state.counters["cpu_max_ms"] = bench::quantile(cpu, 1);
    bench::labelPlatform(state);
}

// One gain echo for In 1 per data event. Arg 0: the echo brings the value the record
// already holds (an edit's own answer); arg 1: every echo brings a new value (a change made
// on the processor).
void BM_EchoWithWindowsOpen(benchmark::State& state) {
    constexpr int kEchoes = 200;
    const bool changing = state.range(0) != 0;
    Program p;
    QList<QByteArray> blocks;
    for (int k = 0; k < kEchoes; ++k) {
        const int value = changing ? 100 + k % 40 : 120;
        blocks << test::ReplyWriter::block("LVL0", {test::valueRecord(0, 0, 0, value)}, 0);
    }
    // The windows settled, the graph drawn once.
    echoCost(p, blocks.front());
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        for (const QByteArray& b : blocks) {
            const Cost c = echoCost(p, b);
            wall.push_back(c.wall);
            cpu.push_back(c.cpu);
        }
    }
    state.counters["echoes"] = double(wall.size());
    reportTimes(state, wall, cpu);
}
BENCHMARK(BM_EchoWithWindowsOpen)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 64 blocks of 16 records each that a flood repeats: gains, delays, mutes and
// polarities of every channel, each block's values other than the block's before. `shift`
// moves every value, so that a pattern with another shift changes them all again.
QByteArray floodPattern(int shift = 0) {
    QByteArray pattern;
    for (int k = 0; k < 64; ++k) {
        QList<test::Record> records;
        for (int ch = 0; ch < 16; ++ch)
            records << test::valueRecord(ch / 8, ch % 8, 0, (k * 7 + ch + shift) % 200);
        const QByteArray code = k % 4 == 0 ? "LVL0" : k % 4 == 1 ? "DLY3" : k % 4 == 2 ? "MUT0" : "POL0";
        pattern += test::ReplyWriter::block(code, records, 0);
    }
    return pattern;
}

// One refresh of a flood: the three windows refreshed after 64 blocks that change every
// channel, and the repaint that follows, as one of the refreshes a flood makes once a frame.
void BM_FloodRefreshWithWindowsOpen(benchmark::State& state) {
    Program p;
    QList<QByteArray> patterns;
    for (int shift = 0; shift < 8; ++shift) patterns << floodPattern(shift * 3);
    echoCost(p, patterns.back());
    std::vector<double> wall, cpu;
    qsizetype k = 0;
    for (auto _ : state) {
        const Cost c = echoCost(p, patterns[k++ % patterns.size()]);
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
    }
    reportTimes(state, wall, cpu);
}
BENCHMARK(BM_FloodRefreshWithWindowsOpen)->Unit(benchmark::kMillisecond);

// One meter refresh with the three windows open, as every meter reply brings: all 16 levels
// new, the overview's level bars and the live mixer's meters set, and the repaint.
void BM_MeterRefreshWithWindowsOpen(benchmark::State& state) {
    Program p;
    std::vector<double> wall, cpu;
    int k = 0;
    for (auto _ : state) {
        ++k;
        for (int n = 0; n < 16; ++n) p.main.cur().meter[n] = (k * 37 + n * 11) % 256;
        const qint64 c = bench::threadCpuNs();
        QElapsedTimer t;
        t.start();
        for (Win w : {Win::window1, Win::Livewin}) p.main.views().refreshMeters(w);
        QCoreApplication::processEvents();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(double(bench::threadCpuNs() - c) / 1e6);
    }
    reportTimes(state, wall, cpu);
}
BENCHMARK(BM_MeterRefreshWithWindowsOpen)->Unit(benchmark::kMillisecond);

// The event loop's turns while `feed` hands data events on, one per tick of a timer
// `everyMs` apart, until it says it has no more and `settled` holds: every gap between the
// ticks of a 1 ms timer (how long the loop went without turning), and the thread's processor
// time beside the wall-clock time of the whole run. The pump's graph redraw runs at its own
// pace meanwhile (when `p` is given). The longest single event is left in TimedApplication.
struct Turns {
    std::vector<double> gaps;  // ms
    double wallMs = 0, cpuMs = 0;
    double longest() const { return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()); }
};

Turns turnsWhile(Program* p, int everyMs, const std::function<bool()>& feed,
                 const std::function<bool()>& settled) {
    QEventLoop loop;
    QElapsedTimer clock;
    Turns turns;
    qint64 last = 0;
    bool fed = false;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        turns.gaps.push_back(double(now - last) / 1e6);
        last = now;
        if (fed && settled()) loop.quit();
    });
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    feeder.setInterval(everyMs);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (feed()) return;
        fed = true;
        feeder.stop();
    });
    QTimer pump;
    pump.setInterval(Main::kTickMs);
    QObject::connect(&pump, &QTimer::timeout, [&] {
        if (p) pumpGraph(*p);
    });
    bench::TimedApplication::resetLongest();
    const qint64 cpu = bench::threadCpuNs();
    clock.start();
    beat.start();
    feeder.start();
    pump.start();
    loop.exec();
    turns.wallMs = double(clock.nsecsElapsed()) / 1e6;
    turns.cpuMs = double(bench::threadCpuNs() - cpu) / 1e6;
    return turns;
}

// Runs the benchmark's iterations (each one run of turnsWhile) and reports the event loop's
// turns: the longest of all runs and the median of each run's longest (stall_*), the median
// and 99th percentile of every turn, the turns longer than a frame (per run), the longest
// single event in wall-clock and processor time, and the processor time the whole run took
// beside its wall-clock time.
void reportLongestTurns(benchmark::State& state, const std::function<Turns()>& runOnce) {
    std::vector<double> longest, gaps;
    double eventWall = 0, eventCpu = 0, wall = 0, cpu = 0, overFrame = 0;
    for (auto _ : state) {
        const Turns t = runOnce();
        longest.push_back(t.longest());
        gaps.insert(gaps.end(), t.gaps.begin(), t.gaps.end());
        overFrame += double(std::count_if(t.gaps.begin(), t.gaps.end(),
                                          [](double g) { return g > bench::kFrameMs; }));
        wall += t.wallMs;
        cpu += t.cpuMs;
        eventWall = std::max(eventWall, bench::TimedApplication::longestWallMs());
        eventCpu = std::max(eventCpu, bench::TimedApplication::longestCpuMs());
        state.SetIterationTime(t.longest() / 1000);
    }
    const double runs = double(longest.size());
    state.counters["stall_ms"] = bench::quantile(longest, 1);
    state.counters["stall_median_ms"] = bench::quantile(longest, 0.5);
    state.counters["turn_median_ms"] = bench::quantile(gaps, 0.5);
    state.counters["turn_p99_ms"] = bench::quantile(gaps, 0.99);
    state.counters["over_frame"] = overFrame / runs;
    state.counters["event_ms"] = eventWall;
    state.counters["event_cpu_ms"] = eventCpu;
    state.counters["run_ms"] = wall / runs;
    state.counters["run_cpu_ms"] = cpu / runs;
    bench::labelPlatform(state);
}

// 5,000 gain blocks in 64-block writes 2 ms apart.
void BM_SmallBlocksInPiecesLongestTurn(benchmark::State& state) {
    constexpr int kBlocks = 5000;
    constexpr int kPerWrite = 64;
    Program p;
    QList<QByteArray> writes;
    QByteArray write;
    for (int k = 0; k < kBlocks; ++k) {
        write += test::ReplyWriter::block("LVL0", {test::valueRecord(k % 2, k % 8, 0, k % 200)}, 0);
        if ((k + 1) % kPerWrite == 0 || k + 1 == kBlocks) writes << std::exchange(write, {});
    }
    reportLongestTurns(state, [&] {
        const quint64 target = p.main.replyBlocks + kBlocks;
        qsizetype next = 0;
        return turnsWhile(
            &p, 2,
            [&] {
                if (next == writes.size()) return false;
                p.main.received(writes[next++], false);
                return true;
            },
            [&] { return p.main.replyBlocks >= target; });
    });
}
BENCHMARK(BM_SmallBlocksInPiecesLongestTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100 MB of valid parameter blocks (16 records each) in data events of a link's whole read
// buffer, back to back; arg 1: in one data event.
void BM_FloodLongestTurn(benchmark::State& state) {
    constexpr qsizetype kTotal = 100 * 1024 * 1024;
    const qsizetype kPerEvent = state.range(0) != 0 ? kTotal : Main::kInbufCap;
    Program p;
    const QByteArray pattern = floodPattern();
    const int blocksInPattern = 64;
    QByteArray piece;
    int blocksInPiece = 0;
    while (piece.size() + pattern.size() <= kPerEvent) {
        piece += pattern;
        blocksInPiece += blocksInPattern;
    }
    const int events = int(kTotal / piece.size());
    reportLongestTurns(state, [&] {
        const quint64 target = p.main.replyBlocks + quint64(events) * blocksInPiece;
        int sent = 0;
        return turnsWhile(
            &p, 0,
            [&] {
                if (sent == events) return false;
                ++sent;
                p.main.received(piece, false);
                return true;
            },
            [&] { return p.main.replyBlocks >= target; });
    });
    state.counters["MB"] = double(events) * piece.size() / 1e6;
}
BENCHMARK(BM_FloodLongestTurn)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Tools > Synchronize with 16 processors on loopback TCP and the three windows open. The
// sequence waits inside its own event, so only the heartbeat tells the longest stall.
void BM_SynchronizeLongestTurn(benchmark::State& state) {
    std::array<test::FakeProcessor, 16> fakes;
    for (int k = 0; k < 16; ++k) {
        fakes[k].record = test::distinctRecord(k + 1, QStringLiteral("DEV %1").arg(k + 1));
        fakes[k].record.numin = 8;
        fakes[k].record.numout = 8;
        fakes[k].record.lock.fill(0);
        if (!fakes[k].listenTcp()) {
            state.SkipWithError("no loopback address to listen on");
            return;
        }
    }
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    StartOptions options;
    options.prompts = &prompts;
    options.settingsDir = dir.path();
    options.fullScreen = false;
    Application program(options);
    Main& m = program.main();
    m.numdevices = 16;
    m.comtyp = 1;
    for (int k = 0; k < 16; ++k) {
        m.online[k] = 1;
        m.ip1[k] = fakes[k].octet(0);
        m.ip2[k] = fakes[k].octet(1);
        m.ip3[k] = fakes[k].octet(2);
        m.ip4[k] = fakes[k].octet(3);
    }
    prompts.answers = {true};
    program.start();
    auto synchronized = [&] {
        for (int k = 0; k < 16; ++k)
            if (m.dev[k].connected != 1) return false;
        return m.mode == modeidle && !program.windows().isVisible(Win::Window6);
    };
    if (!test::spinUntil(synchronized, 30000)) {
        state.SkipWithError("the first synchronize did not end");
        return;
    }
    for (Win w : {Win::window1, Win::Window2, Win::Livewin}) program.windows().show(w);
    test::spinUntil([] { return false; }, 200);

    auto reads = [&] {
        int n = 0;
        for (const auto& f : fakes) n += f.readRequests();
        return n;
    };
    const int readsBefore = reads();
    reportLongestTurns(state, [&] {
        bool asked = false;
        // The program's own pump runs meanwhile.
        return turnsWhile(
            nullptr, 1,
            [&] {
                if (asked) return false;
                asked = true;
                m._ToolsSYNCHRONIZE_Action();
                return true;
            },
            synchronized);
    });
    state.counters["reads_per_run"] = double(reads() - readsBefore) / double(state.iterations());
}
BENCHMARK(BM_SynchronizeLongestTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
