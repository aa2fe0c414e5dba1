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
    // One yield counted as a wait: what runs inside it runs one wait deeper.
    void pause();
    // How many waits (waitUntil, pause) are running further up the stack: code that runs
    // inside a wait sees a larger number than the code that waits.
    int waitDepth() const { return waitDepth_; }

private:
    int waitDepth_ = 0;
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
