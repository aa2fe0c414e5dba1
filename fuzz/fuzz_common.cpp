#include "fuzz_common.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qv::fuzz {

namespace {

// The event loop of the targets: posted events, then the timers due as the pass began, each
// once and in the order of their deadlines, as Qt's own dispatchers run them, but with no
// system call in a pass (Qt's poll the system for sockets, which the targets never open).
// The engines pace their work over passes, so a pass is what a target pays most often.
class Dispatcher : public QAbstractEventDispatcher {
  public:
    bool processEvents(QEventLoop::ProcessEventsFlags flags) override {
        QCoreApplication::sendPostedEvents();
        const auto now = std::chrono::steady_clock::now();
        std::vector<Timer> due;
        for (const Timer& t : timers_)
            if (t.deadline <= now) due.push_back(t);
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.serial < b.serial;
        });
        for (const Timer& d : due) {
            // One stopped, or started again, by a timer before it in this pass waits.
            const auto it = std::find_if(timers_.begin(), timers_.end(),
                                         [&d](const Timer& t) { return t.serial == d.serial; });
            if (it == timers_.end()) continue;
            it->deadline = now + it->interval;
            QObject* object = it->object;
            QTimerEvent event(d.id);
            QCoreApplication::sendEvent(object, &event);
        }
        if (due.empty() && (flags & QEventLoop::WaitForMoreEvents) && !timers_.empty()) {
            const auto next = std::min_element(timers_.begin(), timers_.end(),
                                               [](const Timer& a, const Timer& b) {
                                                   return a.deadline < b.deadline;
                                               });
            std::this_thread::sleep_until(next->deadline);
        }
        return !due.empty();
    }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int id, qint64 interval, Qt::TimerType type, QObject* object) override {
        const auto every = std::chrono::milliseconds(interval);
        timers_.push_back({id, every, type, object, std::chrono::steady_clock::now() + every,
                           ++serial_});
    }
    bool unregisterTimer(int id) override {
        return std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0;
    }
    bool unregisterTimers(QObject* object) override {
        return std::erase_if(timers_, [object](const Timer& t) { return t.object == object; }) >
               0;
    }
    QList<TimerInfo> registeredTimers(QObject* object) const override {
        QList<TimerInfo> list;
        for (const Timer& t : timers_)
            if (t.object == object) list.append(TimerInfo(t.id, int(t.interval.count()), t.type));
        return list;
    }
    int remainingTime(int id) override {
        for (const Timer& t : timers_)
            if (t.id == id)
                return int(std::max<qint64>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(
                           t.deadline - std::chrono::steady_clock::now())
                           .count()));
        return -1;
    }
    void wakeUp() override {}
    void interrupt() override {}

  private:
    struct Timer {
        int id;
        std::chrono::milliseconds interval;
        Qt::TimerType type;
        QObject* object;
        std::chrono::steady_clock::time_point deadline;
        quint64 serial;  // which registration: a timer id is used again once it is free
    };
    std::vector<Timer> timers_;
    quint64 serial_ = 0;
};

void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(msg));
        std::abort();
    }
}
}  // namespace

void init(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (!app) {
        QCoreApplication::setEventDispatcher(new Dispatcher);
        app = new QCoreApplication(*argc, *argv);
    }
    qInstallMessageHandler(quiet);
}

void fail(const char* cond, const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n==== property failed: %s\n     %s\n     at %s:%d\n", what, cond, file,
                 line);
    std::abort();
}

}  // namespace qv::fuzz

// A target makes and drops engines of some 100 kB for every input: with AddressSanitizer's
// default quarantine of 256 MB each would land on fresh pages. A smaller quarantine still
// catches a use after free within the same input. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
