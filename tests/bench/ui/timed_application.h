#pragma once
// The application of the window benchmarks. It times every event the event loop hands out
// (an event sent inside another one counts within that one), in wall-clock time and in the
// thread's processor time, which a busy machine does not stretch.

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>

namespace qv::bench {

// Processor time the calling thread has used, in nanoseconds.
inline qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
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
