#pragma once
// Logging on to password-protected processors. The typed text is checked against the
// current device's own password; on a match every configured device whose password is the
// same (or that has none) is logged on and sent the unlock command. One device's password
// never unlocks another device.

#include <QString>

#include "model/applied.h"
#include "model/records.h"

namespace qv {

class Main;

class LogOn {
  public:
    explicit LogOn(Main& main);

    static QString mismatchMessage();
    static QString masterTitle();

    // The log-on decision for the typed text, one step of the user's: refused while a
    // sequence runs or another step's sends wait (a second decision inside this one's sends
    // among them), with nothing sent and the engine's mode unchanged. A mismatch shows the
    // message and changes nothing (invalid). A match hides the log-on window, logs on and
    // unlocks the devices, brings back the protected menu entries, rebuilds the overview,
    // refreshes a visible channel editor and retitles the device list (done).
    Applied evaluate_enter(const QString& typed);

    // Sends device n the unlock command (only when it is connected; the call waits for the
    // current device's answer or for the send to another device).
    void sendunlock(Int32 n);

  private:
    Main& main_;
};

}  // namespace qv
