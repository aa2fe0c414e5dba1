#include "config/copysender.h"

#include <QtDebug>

#include "model/main.h"
#include "security/access.h"

namespace qv {

CopySender::CopySender(Main& main) : main_(main) {}

void CopySender::setSink(Sink sink) { sink_ = std::move(sink); }

void CopySender::copydata(const QString& code, Int32 dev, Int32 ch, Int32 io, Int32 idx,
                          Int32 nolink, Int32 value) {
    // Only configured devices that have a record: the count can run ahead of the records
    // until the next synchronisation.
    const int devices = std::min<int>(main_.numdevices, main_.dev.size());
    if (dev < 0 || dev >= devices) throwOutOfRange(dev, devices - 1);
    if (ch < 0 || ch > 7) throwOutOfRange(ch, 7);
    if (io < 0 || io > 1) throwOutOfRange(io, 1);
    // A device that is password-protected and not logged on takes no change from another.
    if (passwordLocked(main_.dev.at(dev))) {
        qInfo("copy of %s to device %d skipped: not logged on", qPrintable(code), dev + 1);
        return;
    }
    if (!main_.storeChannelValue(dev, code, ch, io, idx, value)) return;

    QByteArray frame = main_.fillvalue(dev, code, ch, io, idx, nolink, value);
    if (frame.isEmpty()) return;
    frame.append(char(Main::checksum(frame)));
    frame.append('\x02');
    if (sink_)
        sink_(dev, frame);
    else
        main_.senddevicestring(dev, frame);
}

}  // namespace qv
