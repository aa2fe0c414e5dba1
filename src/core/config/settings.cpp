// The settings file "quorvane.ini" and configuration files.
#include "model/main.h"

namespace qv {

void Main::readconfig() {}
void Main::writeconfig() {}

}  // namespace qv
