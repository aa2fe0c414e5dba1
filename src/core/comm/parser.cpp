// Reply parser and value store.
#include "model/main.h"

namespace qv {

Int32 Main::evaluatestring(const QByteArray&, Int32 pos) { return pos; }
void Main::storevalue(const QString&, Int32, Int32, Int32, Int32, Int32, Int32) {}

}  // namespace qv
