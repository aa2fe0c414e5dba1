// Where each device is reached, and what a change of it means for a device already read.
#include "model/main.h"

namespace qv {

std::array<QString, Main::kMaxDevices> Main::deviceAddresses() const {
    std::array<QString, kMaxDevices> out;
    for (int d = 0; d < kMaxDevices; ++d)
        out[static_cast<size_t>(d)] =
            linkType() == 1 ? deviceAddress(d) : QString::number(comprt.at(d));
    return out;
}

QString Main::movedDevicesText(const QList<int>& numbers) {
    if (numbers.isEmpty()) return {};
    QStringList names;
    for (int n : numbers) names << QString::number(n);
    const QString last = names.takeLast();
    if (names.isEmpty())
        return QStringLiteral(
                   "Device %1 was disconnected because its address changed.\n"
                   "Tools > Synchronize connects it at the new address.")
            .arg(last);
    return QStringLiteral(
               "Devices %1 and %2 were disconnected because their addresses "
               "changed.\nTools > Synchronize connects them at the new addresses.")
        .arg(names.join(QStringLiteral(", ")), last);
}

void Main::dropMovedDevices(const std::array<QString, kMaxDevices>& before) {
    const std::array<QString, kMaxDevices> now = deviceAddresses();
    QList<int> moved;
    for (int d = 0; d < kMaxDevices; ++d) {
        if (dev.at(d).connected != 1 ||
            now[static_cast<size_t>(d)] == before[static_cast<size_t>(d)])
            continue;
        moved << d + 1;
        // Its record, password and locks are those of the processor at the old address.
        markNotConnected(d, LinkFault::addressChanged);
        if (d == curdev) {
            if (linkType() == 1)
                TCPSocket1.close();
            else
                Serial1.close();
            clearInbuf();
        }
        if (d == curdev2) {
            TCPSocket2.close();
            curdev2 = -1;
        }
    }
    // The links closed without a word on the status line of a device not shown: the user is
    // told which devices went, and how to connect them again.
    if (!moved.isEmpty()) tellLater(movedDevicesText(moved));
}

}  // namespace qv
