#include "model/clock.h"

#include <QCoreApplication>
#include <QThread>

namespace qv {

bool Clock::waitUntil(const std::function<bool()>& done, qint64 limitTicks) {
    const qint64 deadline = ticks() + limitTicks;
    while (!done()) {
        if (ticks() >= deadline) return false;
        yield();
    }
    return true;
}

SystemClock::SystemClock() { timer_.start(); }

qint64 SystemClock::ticks() const { return timer_.elapsed() * 60 / 1000; }

void SystemClock::yield() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
}

}  // namespace qv
