#pragma once
// The copy sender: writes one parameter value into the record of any configured device and
// sends that device the matching command at once. Link propagation and the copy dialog
// move every value through it; it never propagates what it sends.

#include <QByteArray>
#include <QString>
#include <array>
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

    // One property of a channel's parametric equaliser: its code and its bands 0-7.
    struct EqProperty {
        QString code;
        std::array<Int32, 8> bands{};
    };
    // The five properties of an equaliser in the order they are copied: type "EQT0", level
    // "EQL0", frequency "EQF0", bandwidth "EQB0", bypass "EQb0".
    static std::array<EqProperty, 5> eqProperties(const peqstrct& peq);

    // Copies the equaliser of channel srcch (side io) of device srcdev to channel ch of
    // device dev: the target record takes each property's eight bands, then device dev gets
    // them in one frame, five frames in all. Devices outside the configured records, channels
    // outside 0..7 and sides other than 0 or 1 throw OutOfRange before anything is stored.
    void copyEQdata(Int32 dev, Int32 ch, Int32 io, Int32 srcdev, Int32 srcch);
    // One property's eight bands into channel ch (side io) of device dev's record, then to
    // the device in one frame: the band 0 command, then a band record for each of bands 1-7.
    // A device that is password-protected and not logged on is skipped, as by copydata.
    void copyEQproperty(const EqProperty& property, Int32 dev, Int32 ch, Int32 io);

  private:
    void deliver(Int32 dev, const QByteArray& frame);
    void checkTarget(Int32 dev, Int32 ch, Int32 io) const;

    Main& main_;
    Sink sink_;
};

}  // namespace qv
