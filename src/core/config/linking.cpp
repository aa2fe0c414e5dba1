// Passing a change on to the channels of its link groups.
#include "model/main.h"

namespace qv {

void Main::checklinks(const QString&, Int32, Int32, Int32, Int32) {}

}  // namespace qv
