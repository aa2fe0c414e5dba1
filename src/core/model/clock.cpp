#include "model/clock.h"

#include <QCoreApplication>
#include <QThread>

namespace qv {

namespace {
struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
};
}  // namespace

bool Clock::waitUntil(const std::function<bool()>& done, qint64 limitTicks) {
    DepthScope deeper(waitDepth_);
    const qint64 deadline = ticks() + limitTicks;
    while (!done()) {
        if (ticks() >= deadline) return false;
        yield();
    }
    return true;
}

void Clock::pause() {
    DepthScope deeper(waitDepth_);
    yield();
}

SystemClock::SystemClock() { timer_.start(); }

qint64 SystemClock::ticks() const { return timer_.elapsed() * 60 / 1000; }

void SystemClock::yield() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
}

}  // namespace qv
