#pragma once
// Time in ticks of 1/60 s, and the one way a wait gives the event loop its turn.
// Tests hand in a clock that they step themselves.

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace qv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 ticks() const = 0;
    // Lets queued events run (data events, timer ticks) for a moment.
    virtual void yield() = 0;

    // Polls `done` until it holds or `limitTicks` have passed; true when it held.
    bool waitUntil(const std::function<bool()>& done, qint64 limitTicks);
};

class SystemClock : public Clock {
public:
    SystemClock();
    qint64 ticks() const override;
    void yield() override;

private:
    QElapsedTimer timer_;
};

}  // namespace qv
