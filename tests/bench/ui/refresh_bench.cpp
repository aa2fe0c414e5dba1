// Window refreshes that reply blocks cost, with the overview, the channel editor (In 1) and
// the live mixer open: 5,000 parameter blocks (about 90 KB) as one data event and as the
// 64-block pieces a busy link hands over; one echo per data event, as each edit's answer
// brings; and the event loop's turns while a processor sends over a real link (echoes, the
// 64-block pieces, a 100 MB flood whose values change, a 16-device Synchronize).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/windowregistry.h"
#include "app/windows.h"
#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"
#include "support/floods.h"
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

// Runs the event loop until `m` has taken in everything it received and drawn the windows
// whose frame has come, then the repaints that follow.
void takeIn(Main& m) {
    while (m.receivePending() || m.redraws().due()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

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
        takeIn(p.main);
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
    takeIn(p.main);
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
    // each one refreshed
    p.main.setReceiveSlice(ReceivePacer::kSliceMinBytes, ReceivePacer::kSliceNs, 0);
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
    // each one refreshed
    p.main.setReceiveSlice(ReceivePacer::kSliceMinBytes, ReceivePacer::kSliceNs, 0);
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

// ---- the event loop's turns while a processor sends, over a real link ----

// The benchmark's processors, in a thread of their own as real processors are apart from the
// program: what they do to send never counts in the program's turns, and the program reads
// their bytes from its TCP link as it reads a processor's (the socket notifier, the link's
// read buffer and the request pump all run as they do in the program).
class ProcessorThread {
  public:
    using Fakes = std::vector<std::unique_ptr<test::FakeProcessor>>;

    // `count` processors listening on loopback TCP, each set up by `setup` in the thread.
    ProcessorThread(int count, const std::function<void(int, test::FakeProcessor&)>& setup) {
        context_.moveToThread(&thread_);
        thread_.start();
        call([&](Fakes& fakes) {
            for (int k = 0; k < count; ++k) {
                auto fake = std::make_unique<test::FakeProcessor>();
                setup(k, *fake);
                if (!fake->listenTcp()) return;
                addresses_.push_back(fake->address());
                fakes.push_back(std::move(fake));
            }
        });
    }
    ~ProcessorThread() {
        call([](Fakes& fakes) { fakes.clear(); });
        thread_.quit();
        thread_.wait();
    }

    bool listening(int count) const { return int(addresses_.size()) == count; }
    const QHostAddress& address(int k) const { return addresses_[size_t(k)]; }

    // Runs `fn` in the thread with the processors, and waits for it.
    void call(const std::function<void(Fakes&)>& fn) {
        QMetaObject::invokeMethod(
            &context_, [&] { fn(fakes_); }, Qt::BlockingQueuedConnection);
    }
    // Runs `fn` in the thread with the processors, without waiting.
    void post(std::function<void(Fakes&)> fn) {
        QMetaObject::invokeMethod(
            &context_, [this, fn = std::move(fn)] { fn(fakes_); }, Qt::QueuedConnection);
    }

  private:
    QThread thread_;
    QObject context_;
    Fakes fakes_;  // touched in the thread only
    std::vector<QHostAddress> addresses_;
};

// Every processor's record: every section in use, nothing locked.
void fullRecord(int k, test::FakeProcessor& fake) {
    fake.record = test::distinctRecord(k + 1, QStringLiteral("DEV %1").arg(k + 1));
    fake.record.numin = 8;
    fake.record.numout = 8;
    fake.record.lock.fill(0);
}

// The whole program (its windows, menus and request pump) with `count` processors connected
// on loopback TCP, and the overview, the channel editor (In 1) and the live mixer open.
struct LinkedProgram {
    ProcessorThread processors;
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    std::unique_ptr<Application> program;
    std::string error;

    explicit LinkedProgram(int count) : processors(count, fullRecord) {
        if (!processors.listening(count)) {
            error = "no loopback address to listen on";
            return;
        }
        StartOptions options;
        options.prompts = &prompts;
        options.settingsDir = dir.path();
        options.fullScreen = false;
        program = std::make_unique<Application>(options);
        Main& m = main();
        m.numdevices = count;
        m.comtyp = 1;
        for (int k = 0; k < count; ++k) {
            m.online[k] = 1;
            m.ip1[k] = test::octetOf(processors.address(k), 0);
            m.ip2[k] = test::octetOf(processors.address(k), 1);
            m.ip3[k] = test::octetOf(processors.address(k), 2);
            m.ip4[k] = test::octetOf(processors.address(k), 3);
        }
        prompts.answers = {true};
        program->start();
        if (!test::spinUntil([this] { return synchronized(); }, 30000)) {
            error = "the devices were not all connected";
            return;
        }
        m.chnlselect = 0;  // the editor shows In 1
        for (Win w : {Win::window1, Win::Window2, Win::Livewin}) program->windows().show(w);
        // Shown and painted once before anything is measured.
        test::spinUntil([] { return false; }, 500);
    }

    Main& main() { return program->main(); }
    bool synchronized() {
        Main& m = main();
        for (int k = 0; k < m.deviceCount(); ++k)
            if (m.dev[k].connected != 1) return false;
        return m.mode == modeidle && !m.sequenceRunning() &&
               !program->windows().isVisible(Win::Window6);
    }
};

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The event loop's turns while `start` (called once) sets something going, until `settled`
// holds: every gap between the ticks of a 1 ms timer (how long the loop went without
// turning), when each ended, and the thread's processor time beside the wall-clock time of
// the whole run. `during`, when given, runs on every tick. The longest single event is left in
// TimedApplication.
struct Turns {
    std::vector<double> gaps;  // ms
    std::vector<qint64> ends;  // steady-clock ns
    double wallMs = 0, cpuMs = 0;
    double longest() const { return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()); }
    // The longest turn that ended from `from` to `from` + `ms`.
    double longestAfter(qint64 from, double ms) const {
        double most = 0;
        for (size_t i = 0; i < gaps.size(); ++i)
            if (ends[i] >= from && ends[i] <= from + qint64(ms * 1e6))
                most = std::max(most, gaps[i]);
        return most;
    }
};

Turns turnsWhile(const std::function<void()>& start, const std::function<bool()>& settled,
                 const std::function<void()>& during = {}) {
    QEventLoop loop;
    Turns turns;
    qint64 last = steadyNs();
    bool started = false;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = steadyNs();
        turns.gaps.push_back(double(now - last) / 1e6);
        turns.ends.push_back(now);
        last = now;
        if (during) during();
        if (started && settled()) loop.quit();
    });
    // From a timer of its own: what it starts may wait inside it, while the heartbeat goes on.
    QTimer::singleShot(0, [&] {
        started = true;
        start();
    });
    bench::TimedApplication::resetLongest();
    const qint64 cpu = bench::threadCpuNs();
    const qint64 from = steadyNs();
    beat.start();
    loop.exec();
    turns.wallMs = double(steadyNs() - from) / 1e6;
    turns.cpuMs = double(bench::threadCpuNs() - cpu) / 1e6;
    // The first turn only waited for the timer to start.
    if (!turns.gaps.empty()) {
        turns.gaps.erase(turns.gaps.begin());
        turns.ends.erase(turns.ends.begin());
    }
    return turns;
}

// The load average of the machine (1, 5 and 15 minutes) as the report gives it.
void reportLoad(benchmark::State& state) {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() >= 3) {
        state.counters["load_1m"] = parts[0].toDouble();
        state.counters["load_5m"] = parts[1].toDouble();
    }
}

// Runs the benchmark's iterations (each one run of turnsWhile) and reports the event loop's
// turns: the longest of all runs and the median of each run's longest (stall_*), the median
// and 99th percentile of every turn, the turns longer than a frame (per run), the longest
// single event in wall-clock and processor time, the processor time the whole run took
// beside its wall-clock time, and the machine's load.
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
    reportLoad(state);
    bench::labelPlatform(state);
}

// Sends `writes` from processor 0 as fast as its link takes them (never more than 1 MB
// waiting in its socket), or one write every `everyMs` milliseconds, then a delay block whose
// value `marker` the program shows once it has taken in everything before it.
void sendFlood(ProcessorThread& processors, const QList<QByteArray>& writes, int everyMs,
               int marker) {
    processors.post([writes, everyMs, marker](ProcessorThread::Fakes& fakes) {
        test::FakeProcessor* fake = fakes.front().get();
        auto* timer = new QTimer(fake);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(std::max(everyMs, 1));
        auto next = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, fake, [=] {
            if (everyMs > 0) {
                if (*next < writes.size()) fake->sendRaw(writes[(*next)++]);
            } else {
                while (*next < writes.size() && fake->bytesToWrite() < 1024 * 1024)
                    fake->sendRaw(writes[(*next)++]);
            }
            if (*next < writes.size()) return;
            fake->sendRaw(
                test::ReplyWriter::block("DLY3", {test::valueRecord(0, 0, 0, marker)}, 0));
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    });
}

// The turns while processor 0 sends `writes` (see sendFlood), until the program has taken in
// the last of them.
void floodTurns(benchmark::State& state, const QList<QByteArray>& writes, int everyMs) {
    LinkedProgram p(1);
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    int marker = 100;
    reportLongestTurns(state, [&] {
        marker = marker == 100 ? 200 : 100;
        return turnsWhile([&] { sendFlood(p.processors, writes, everyMs, marker); },
                          [&] { return p.main().cur().delay[0] == marker; });
    });
    qint64 bytes = 0;
    for (const QByteArray& w : writes) bytes += w.size();
    state.counters["MB"] = double(bytes) / 1e6;
}

// 5,000 gain blocks in 64-block writes 2 ms apart.
void BM_SmallBlocksInPiecesLongestTurn(benchmark::State& state) {
    floodTurns(state, test::smallBlockWrites(5000, 64), 2);
}
BENCHMARK(BM_SmallBlocksInPiecesLongestTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100 MB of 16-record blocks whose gains and mutes change from block to block, as fast as
// the link takes them.
void BM_FloodLongestTurn(benchmark::State& state) {
    floodTurns(state, test::changingWrites(100 * 1024 * 1024, 64 * 1024), 0);
}
BENCHMARK(BM_FloodLongestTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One changed gain of In 1 every 50 ms: what each costs the event loop is the longest turn
// from its sending until 40 ms after (its refresh and repaint fall within a frame of it).
void BM_EchoLongestTurn(benchmark::State& state) {
    constexpr int kEchoes = 200;
    LinkedProgram p(1);
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    std::vector<double> echoes;
    reportLongestTurns(state, [&] {
        std::vector<qint64> sent;
        qint64 due = 0;
        const Turns t = turnsWhile(
            [] {},
            [&] { return int(sent.size()) == kEchoes && steadyNs() > sent.back() + 60'000'000; },
            [&] {
                const qint64 now = steadyNs();
                if (int(sent.size()) == kEchoes || now < due) return;
                const int value = sent.size() % 2 == 0 ? 100 : 140;
                sent.push_back(now);
                due = now + 50'000'000;
                p.processors.post([value](ProcessorThread::Fakes& fakes) {
                    fakes.front()->sendRaw(test::echoBlock(value));
                });
            });
        for (qint64 at : sent) echoes.push_back(t.longestAfter(at, 40));
        return t;
    });
    state.counters["echo_median_ms"] = bench::quantile(echoes, 0.5);
    state.counters["echo_p99_ms"] = bench::quantile(echoes, 0.99);
    state.counters["echo_max_ms"] = bench::quantile(echoes, 1);
}
BENCHMARK(BM_EchoLongestTurn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Tools > Synchronize with 16 processors on loopback TCP and the three windows open. The
// sequence waits inside its own event, so only the heartbeat tells the longest stall.
void BM_SynchronizeLongestTurn(benchmark::State& state) {
    LinkedProgram p(16);
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    auto reads = [&] {
        int n = 0;
        p.processors.call([&](ProcessorThread::Fakes& fakes) {
            for (const auto& f : fakes) n += f->readRequests();
        });
        return n;
    };
    const int readsBefore = reads();
    reportLongestTurns(state, [&] {
        // The program's own pump runs meanwhile.
        return turnsWhile([&] { p.main()._ToolsSYNCHRONIZE_Action(); },
                          [&] { return p.synchronized(); });
    });
    state.counters["reads_per_run"] = double(reads() - readsBefore) / double(state.iterations());
}
BENCHMARK(BM_SynchronizeLongestTurn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
