#pragma once
// The front-panel lock flags of the current processor as the lock window shows them: 17
// boxes for flags 0..17, box 9 ("Out-Xover") standing for flags 9 and 10. Flag 18 has no
// box and is never changed or sent.

#include <QString>
#include <array>

#include "model/applied.h"
#include "model/records.h"

namespace qv {

class Main;

class LockSettings {
  public:
    static constexpr int kBoxes = 17;
    using Boxes = std::array<bool, kBoxes>;

    explicit LockSettings(Main& main);

    // The box captions, box 0 first.
    static const std::array<QString, kBoxes>& captions();
    // The flag a box shows (box 9 shows flag 10).
    static int shownFlag(int box);
    // The box a lock flag 0..17 is sent and stored from (flags 9 and 10 both from box 9).
    static int boxOfFlag(int flag);

    // The boxes for the current device: ticked where the flag is exactly 1.
    Boxes boxes() const;
    // "OK": stores every box under its flags and sends flags 0..17 in one frame. Refused
    // while a sequence runs or another step's sends wait; a device that is password-locked
    // is left unchanged (locked).
    Applied apply(const Boxes& ticked);

  private:
    Main& main_;
};

}  // namespace qv
