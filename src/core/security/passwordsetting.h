#pragma once
// Setting the current processor's password: four name-code characters, stored into the
// device record and sent to the processor in one frame. The program keeps no copy of the
// frame once it has gone out.

#include <QString>

#include "model/applied.h"

namespace qv {

class Main;

class PasswordSetting {
  public:
    explicit PasswordSetting(Main& main);

    static QString mismatchMessage();

    // "OK" of the password window: refused while a sequence runs or another step's sends
    // wait; the two entries must be equal (exactly, letter case included: otherwise invalid,
    // with the message to show); then the password is stored and sent. A device that is
    // password-locked is not changed (locked: the window has nothing to say).
    Applied apply(const QString& entry, const QString& confirmation);

    // Stores the first 4 characters of `entry` (missing ones as code 0) into the current
    // device's password and sends them.
    void sendpassword(const QString& entry);

  private:
    Main& main_;
};

}  // namespace qv
