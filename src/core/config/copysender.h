#pragma once
// The copy sender: writes one parameter value into the record of any configured device and
// sends that device the matching command at once. Link propagation and the copy dialog
// move every value through it; it never propagates what it sends.

#include <QByteArray>
#include <QString>
#include <functional>

#include "model/records.h"

namespace qv {

class Main;

class CopySender {
  public:
    // Where finished frames go: Main::senddevicestring unless replaced.
    using Sink = std::function<void(Int32 dev, const QByteArray& frame)>;

    explicit CopySender(Main& main);

    // Stores value into device dev's record at the field of code (channel ch + 8 * io for
    // the tables of 16, ch for those of 8, idx for bands, filter sides and mixer inputs),
    // then sends the command to that device. A device outside the configured records, a
    // channel outside 0..7, a side other than 0 or 1, or an index outside its field throws
    // OutOfRange before anything is stored or sent. A code without a field, or a device that
    // is password-protected and not logged on, stores nothing and sends nothing.
    void copydata(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx, Int32 nolink,
                  Int32 value);

    void setSink(Sink sink);

  private:
    Main& main_;
    Sink sink_;
};

}  // namespace qv
