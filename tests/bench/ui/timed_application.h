#pragma once
// The application of the window benchmarks. It times every event the event loop of its
// thread hands out (an event sent inside another one counts within that one), in wall-clock
// time and in the thread's processor time, which a busy machine does not stretch.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace qv::bench {

// Processor time the calling thread has used, in nanoseconds.
inline qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A frame of a display that refreshes 60 times a second, in milliseconds.
constexpr double kFrameMs = 1000.0 / 60.0;

// The value below which a share `q` (0..1) of `values` lies (nearest rank); 0 for none.
inline double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(q * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Every figure says which platform it is from: "xcb" (an X display), "offscreen", ...
inline void labelPlatform(benchmark::State& state) {
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        // Only the program's own thread is timed (a benchmark's processors run in another).
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        if (depth_ > 0) return nested(receiver, event);
        const qint64 cpu = threadCpuNs();
        QElapsedTimer wall;
        wall.start();
        const bool done = nested(receiver, event);
        longestWallNs_ = std::max(longestWallNs_, wall.nsecsElapsed());
        longestCpuNs_ = std::max(longestCpuNs_, threadCpuNs() - cpu);
        return done;
    }

    // The longest single event since the last reset, in milliseconds.
    static double longestWallMs() { return double(self()->longestWallNs_) / 1e6; }
    static double longestCpuMs() { return double(self()->longestCpuNs_) / 1e6; }
    static void resetLongest() {
        self()->longestWallNs_ = 0;
        self()->longestCpuNs_ = 0;
    }

  private:
    static TimedApplication* self() { return static_cast<TimedApplication*>(instance()); }
    bool nested(QObject* receiver, QEvent* event) {
        struct Depth {
            int& d;
            explicit Depth(int& depth) : d(depth) { ++d; }
            ~Depth() { --d; }
        } depth(depth_);
        return QApplication::notify(receiver, event);
    }

    int depth_ = 0;
    qint64 longestWallNs_ = 0;
    qint64 longestCpuNs_ = 0;
};

}  // namespace qv::bench
