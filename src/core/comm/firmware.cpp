// Processor firmware upload.
#include "model/main.h"

namespace qv {

QByteArray Main::getnextblock() { return {}; }
Int32 Main::getdevadr() { return 0; }
Int32 Main::h2b(const QString&) { return 0; }
bool Main::_UpgradeFirmware_Action() { return true; }

}  // namespace qv
