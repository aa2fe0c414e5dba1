#pragma once
// Copying a channel's settings to another channel of the same or another device: which
// frames a copy sends, in which order, and the copy itself. Every value goes through the copy
// sender, which stores it into the target record and sends it to the target device at once.

#include <QList>
#include <QString>
#include <array>

#include "model/records.h"

namespace qv {

class Main;

// The modules of a channel, in the order a copy takes them.
enum CopyModule : int {
    copyMute,
    copyPolarity,
    copyGain,
    copyMicGain,
    copyDelay,
    copyEq,
    copyGeq,
    copyCrossover,
    copyCompressor,
    copyLimiter,
    copyMixer,
};
inline constexpr int kCopyModules = 11;

// Whether a module exists on a side (0 inputs, 1 outputs): microphone gain, graphic equaliser
// and compressor on inputs only, limiter and mixer on outputs only, the rest on both.
bool copyModuleOnSide(int module, Int32 side);

// What a copy is asked to do: devices are indexes into the records, channels 0-7 within the
// side.
struct CopySelection {
    Int32 side = 0;
    Int32 srcDev = 0;
    Int32 srcCh = 0;
    Int32 dstDev = 0;
    Int32 dstCh = 0;
    std::array<bool, kCopyModules> ticked{};  // by CopyModule
};

// One frame of a copy: a parameter code, its index (band, filter side or mixer input; 0 where
// the code has none) and its value. An equaliser property carries its eight bands in one
// frame.
struct CopyFrame {
    QString code;
    Int32 idx = 0;
    QList<Int32> values;
    bool operator==(const CopyFrame&) const = default;
};

// The frames that copy the ticked modules of the selection's source channel, read from
// `source` (the source device's record), in the order they are sent. Ticked modules that do
// not exist on the side are left out. Every module on the inputs makes 52 frames, every module
// on the outputs 26.
QList<CopyFrame> copyPlan(const device& source, const CopySelection& s);

// Runs copies for the copy dialog. A copy works from the selection and the source values as
// they are when it starts. It is one step of the user's: each send waits and lets other
// events run meanwhile, and the engine's gate refuses every other step (a second copy among
// them) until its last frame has gone.
class ChannelCopy {
  public:
    enum class Outcome {
        Copied,
        SameChannel,    // source and target are one channel: nothing to do
        Busy,  // refused by the gate (a sequence or another step's sends run): nothing is
               // done; Main::refusalText() says why
        NotConfigured,  // a device that is not configured: the user is told, nothing is done
        Locked,  // a target with a password the user has not logged on to: told, nothing done
    };

    explicit ChannelCopy(Main& main);

    // Sends every frame of the plan to the target through the copy sender; then, when the
    // target is the current device, refreshes the overview and the channel editor when they
    // are visible.
    Outcome setupcopy(const CopySelection& s);

    // What the user is told when device n (counted from 1) is not configured, or has a
    // password and the user has not logged on to it.
    static QString notConfiguredMessage(int n);
    static QString lockedMessage(int n);

  private:
    Main& main_;
};

}  // namespace qv
