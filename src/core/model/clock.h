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
    // The same time in nanoseconds, as finely as the clock tells it (a stepped clock counts
    // whole ticks).
    virtual qint64 nanoseconds() const { return ticks() * kNsPerTick; }
    static constexpr qint64 kNsPerTick = 1'000'000'000 / 60;
    // Lets queued events run (data events, timer ticks) for a moment.
    virtual void yield() = 0;

    // Polls `done` until it holds or `limitTicks` have passed; true when it held.
    bool waitUntil(const std::function<bool()>& done, qint64 limitTicks);
    // One turn of the event loop, counted as a wait.
    void pause();
};

// Counts the waits that run now, on any clock, nested ones included: while one runs, the
// user's clicks run inside it with the code that waits still on the stack below them. The
// windows use it to put off what cannot happen under that code (destroying a window) until
// the outermost wait has ended.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // How many waits run now; 0 outside every wait.
    static int depth();
    // `ended` runs each time the outermost wait ends, until removed by its `key`.
    static void onOutermostEnd(const void* key, std::function<void()> ended);
    // `begun` runs each time a wait begins (depth() counts it already), until removed by its
    // `key`.
    static void onBegin(const void* key, std::function<void()> begun);
    // Removes the listeners of `key`, of both kinds.
    static void removeListener(const void* key);
};

class SystemClock : public Clock {
public:
    SystemClock();
    qint64 ticks() const override;
    qint64 nanoseconds() const override;
    void yield() override;

private:
    QElapsedTimer timer_;
};

}  // namespace qv
