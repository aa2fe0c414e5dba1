/*
 * Counts nested waits and runs keyed callbacks as each wait begins and when the outermost one
 * ends. Every waitUntil and pause holds a WaitScope for its length. SystemClock reads ticks off a
 * QElapsedTimer started at construction, and yields by pumping the event loop.
 */
#include "model/clock.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <utility>

namespace qv {

namespace {
int depth_ = 0;
struct Listener {
    const void* key;
    std::function<void()> run;
};
QList<Listener>& listeners() {
    static QList<Listener> all;
    return all;
}
QList<Listener>& beginListeners() {
    static QList<Listener> all;
    return all;
}
}  // namespace

WaitScope::WaitScope() {
    ++depth_;
    // A listener may add or remove listeners: run over a copy.
    const QList<Listener> now = beginListeners();
    for (const Listener& l : now) l.run();
}

WaitScope::~WaitScope() {
    // Inner scopes only decrement; listeners run once the count is back at 0.
    if (--depth_ > 0) return;
    // A listener may add or remove listeners: run over a copy.
    const QList<Listener> now = listeners();
    for (const Listener& l : now) l.run();
}

int WaitScope::depth() { return depth_; }

void WaitScope::onOutermostEnd(const void* key, std::function<void()> ended) {
    listeners().append(Listener{key, std::move(ended)});
}

void WaitScope::onBegin(const void* key, std::function<void()> begun) {
    beginListeners().append(Listener{key, std::move(begun)});
}

void WaitScope::removeListener(const void* key) {
    listeners().removeIf([key](const Listener& l) { return l.key == key; });
    beginListeners().removeIf([key](const Listener& l) { return l.key == key; });
}

bool Clock::waitUntil(const std::function<bool()>& done, qint64 limitTicks) {
    const WaitScope scope;
    const qint64 deadline = ticks() + limitTicks;
    while (!done()) {
        // done is polled before the deadline check, so a limitTicks of 0 still tests it once.
        if (ticks() >= deadline) return false;
        yield();
    }
    return true;
}

void Clock::pause() {
    const WaitScope scope;
    yield();
}

SystemClock::SystemClock() { timer_.start(); }

// Milliseconds to ticks, truncated: 16 ms gives 0, 17 ms gives 1, 1000 ms gives 60.
qint64 SystemClock::ticks() const { return timer_.elapsed() * 60 / 1000; }

qint64 SystemClock::nanoseconds() const { return timer_.nsecsElapsed(); }

void SystemClock::yield() {
    // Events run for at most 5 ms, then the 1 ms sleep keeps a polling loop from spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
}

}  // namespace qv
