#pragma once
// What every fuzz target shares: a Qt application object made once, quiet Qt messages, a
// clock that never waits, a reader that takes the input apart, and the check that stops a
// run when a property fails.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "model/clock.h"

namespace qv::fuzz {

// Makes the application object and silences qDebug/qWarning (a reader that drops bad input
// says so, and a million such lines would only slow the run). Call from
// LLVMFuzzerInitialize.
void init(int* argc, char*** argv);

// Time that moves one tick each time a wait gives way, and runs no events: every wait of
// the engine ends after its limit, without sleeping and without touching a real link.
class StepClock : public Clock {
  public:
    qint64 ticks() const override { return now_; }
    void yield() override { ++now_; }

  private:
    qint64 now_ = 0;
};

// Takes the input apart from its front: a few option bytes, then the rest.
class Input {
  public:
    Input(const uint8_t* data, size_t size)
        : bytes_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {}
    // The next byte, 0 when the input has ended.
    quint8 byte() { return pos_ < bytes_.size() ? quint8(bytes_[pos_++]) : 0; }
    // Everything not taken yet.
    QByteArray rest() const { return bytes_.mid(pos_); }
    const QByteArray& all() const { return bytes_; }

  private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// Cut points from a small generator, so a run repeats exactly for the same input.
class Cuts {
  public:
    explicit Cuts(quint32 seed) : state_(seed * 2654435761u + 1u) {}
    // A piece length from 1 to `most`.
    qsizetype next(qsizetype most) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return 1 + qsizetype(state_ % quint32(most < 1 ? 1 : most));
    }

  private:
    quint32 state_;
};

// An object built anew for an input in memory that is kept for it from input to input:
// `Fresh<T, K> x(args...)` builds a T in the K-th room for T (one room for each T alive at
// once) and destroys it at the end of the scope. So every input starts from a new object and
// leaves nothing allocated behind (libFuzzer runs an input that did a second time, looking for
// a leak), while an engine of 100 kB does not land on fresh pages for every input, as it does
// on the heap under AddressSanitizer's quarantine (a page fault for every page).
template <typename T, int K = 0>
class Fresh {
  public:
    template <typename... Args>
    explicit Fresh(Args&&... args) : object_(new (room()) T(std::forward<Args>(args)...)) {}
    ~Fresh() { object_->~T(); }
    Fresh(const Fresh&) = delete;
    Fresh& operator=(const Fresh&) = delete;
    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }

  private:
    static void* room() {
        alignas(T) static unsigned char bytes[sizeof(T)];
        return bytes;
    }
    T* object_;
};

// Stops the run with a message when a property does not hold (libFuzzer then keeps the
// input as a crash).
#define QV_FUZZ_CHECK(cond, what)                                       \
    do {                                                                \
        if (!(cond)) ::qv::fuzz::fail(#cond, what, __FILE__, __LINE__); \
    } while (0)
[[noreturn]] void fail(const char* cond, const char* what, const char* file, int line);

}  // namespace qv::fuzz
