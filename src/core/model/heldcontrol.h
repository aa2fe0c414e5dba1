#pragma once
// Main::fadermode, the control that the user holds with the mouse.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "model/records.h"
#include "protocol/pendingrequest.h"

namespace qv {

// Main::fadermode: 0 when no control is held with the mouse, 1 a slider, a fader or a graph
// point, 2 a graph width handle; it reads and is set as an Int32. While a control is held, the
// values it sends are noted (code, channel, side and index): the processor's records of those
// are its echoes (the same parameter as the code table tells codes apart: "EQB0" the width
// is not "EQb0" the bypass), which are left out of the record, since the record already holds every value
// the drag sent and the echo of an earlier step arriving after a later one would pull it back.
// Every other record still lands. Taking a hold or letting go forgets what was noted.
class HeldControl {
  public:
    HeldControl() = default;
    HeldControl(const HeldControl&) = delete;
    operator Int32() const { return mode_; }
    HeldControl& operator=(Int32 mode) {
        if (mode == 0 || mode_ == 0) sent_.clear();
        mode_ = mode;
        return *this;
    }
    // A value the held control sends to the current device.
    void noteSent(QByteArrayView code, Int32 ch, Int32 io, Int32 idx);
    // Whether a record of the processor's is the echo of such a value.
    bool isEcho(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) const;

  private:
    QList<proto::ParameterId> sent_;
    Int32 mode_ = 0;
};

}  // namespace qv
