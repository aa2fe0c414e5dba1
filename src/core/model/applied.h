#pragma once
// What a dialog's "OK" came to, for the dialog to act on: a dialog never closes as if a
// change were made that was not.

#include <QString>

namespace qv {

struct [[nodiscard]] Applied {
    enum class Result {
        done,     // stored and sent
        refused,  // a sequence runs or another step's sends wait (Main::refuseEdit): nothing
                  // was stored or sent; the dialog stays open with what was typed, says
                  // `why`, and its "OK" works once that is over
        invalid,  // what was typed cannot be used: `why` is the message; nothing was stored
        locked,   // a front-panel lock or the password keeps the change from the device, as
                  // the window's design says (it closes with nothing to tell)
    };
    Result result = Result::done;
    QString why;

    static Applied done() { return {}; }
    static Applied refused(const QString& why) { return {Result::refused, why}; }
    static Applied invalid(const QString& why) { return {Result::invalid, why}; }
    static Applied locked() { return {Result::locked, {}}; }
    bool wentAhead() const { return result == Result::done; }
    bool isRefused() const { return result == Result::refused; }
    bool operator==(const Applied&) const = default;
};

}  // namespace qv
