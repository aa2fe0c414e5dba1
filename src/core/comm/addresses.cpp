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

void Main::dropMovedDevices(const std::array<QString, kMaxDevices>& before) {
    const std::array<QString, kMaxDevices> now = deviceAddresses();
    for (int d = 0; d < kMaxDevices; ++d) {
        if (dev.at(d).connected != 1 ||
            now[static_cast<size_t>(d)] == before[static_cast<size_t>(d)])
            continue;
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
}

}  // namespace qv
