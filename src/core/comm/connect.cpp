// Opening, the connect and synchronise sequence, switching the current device.
#include "model/main.h"

namespace qv {

void Main::Event_Open() {
    mode = modeidle;
    curdev2 = -1;
    blockptr = -1;
    winstarted = 0;
    rqststr.clear();
    rqststr2.clear();
    plot.showmag = true;
    plot.showgeq = true;
    plot.showpeq = true;
    readconfig();
    if (numdevices < 1) numdevices = 1;
    param_init();
    dev.resize(numdevices);
    for (int i = 1; i < dev.size(); ++i) dev[i] = dev[0];
    prompts().askYesNo(QStringLiteral("Do you want to connect to the device(s)?"));
}

bool Main::startup() { return false; }
bool Main::getnextdata() { return false; }
bool Main::switchdevice(Int32) { return false; }
bool Main::_ToolsSYNCHRONIZE_Action() { return true; }

}  // namespace qv
