#include "model/views.h"

namespace qv {

QString winName(Win w) {
    static const char* const names[] = {
        "window1", "Window2", "Window3", "Window4", "Window5", "Window6", "Window7", "meters",
        "Livewin", "mic", "FIR", "Delay", "limiter", "compressor", "devlist", "logonwindow",
        "pstsave", "Zplate", "zpltprog", "tempwin", "linkwin", "copywin", "devsetup", "locks",
        "plotwin", "pwdwin"};
    return QString::fromLatin1(names[static_cast<int>(w)]);
}

}  // namespace qv
