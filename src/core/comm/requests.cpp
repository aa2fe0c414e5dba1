// Fixed multi-record requests and the preset name sender.
#include "model/main.h"

namespace qv {

void Main::askmeters() {}
void Main::cleargeq(Int32) {}
void Main::clearpeq(Int32) {}
void Main::sendmic() {}
void Main::sendphant() {}
void Main::sendmiclvl() {}
void Main::sendtaps() {}
void Main::dumpname(const QString&) {}

}  // namespace qv
