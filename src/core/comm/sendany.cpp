// Sending to the current device at once and to any other device.
#include "model/main.h"

namespace qv {

void Main::writevalue(const QString&, Int32, Int32, Int32, Int32, Int32) {}
void Main::senddevicestring(Int32, const QByteArray&) {}

}  // namespace qv
