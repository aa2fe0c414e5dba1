// The settings file "quorvane.ini" and configuration files.
#include "model/main.h"

namespace qv {

void Main::readconfig() {}
void Main::writeconfig() {}
void Main::saveconfigfile() {}
bool Main::_ConfigureOpen_Action() { return true; }
bool Main::_ConfigureSave_Action() { return true; }

}  // namespace qv
