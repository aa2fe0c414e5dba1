/*
 * Maps each window to its design name and each protocol code to the Content it changes, so a reply
 * marks only the windows that show it. Codes starting with '%' are device commands; the rest are
 * channel records, matched without regard to case.
 */
#include "model/views.h"

namespace qv {

QString winName(Win w) {
    static const char* const names[] = {
        "window1", "Window2", "Window3", "Window4", "Window5", "Window6", "Window7", "meters",
        "Livewin", "mic", "FIR", "Delay", "limiter", "compressor", "devlist", "logonwindow",
        "pstsave", "Zplate", "zpltprog", "tempwin", "linkwin", "copywin", "devsetup", "locks",
        "plotwin", "pwdwin"};
    // The array is indexed by the enum's value, so the names must follow Win's order.
    return QString::fromLatin1(names[static_cast<int>(w)]);
}

Content contentOfCode(QByteArrayView code) {
    auto is = [code](std::initializer_list<const char*> codes) {
        for (const char* k : codes)
            if (code.compare(QByteArrayView(k), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (code.startsWith('%')) {
        // The commands of the engine's sequences (a read, a recall, a store, a transfer, a
        // reset) change nothing shown by themselves: the read that follows them does.
        if (is({"%SU0", "%SD0", "%PS0", "%PR0", "%PD0", "%PU0", "%RS0"})) return Content::none;
        if (is({"%MP0", "%PH0"})) return Content::mic;
        if (is({"%TP0"})) return Content::taps;
        if (is({"%PN0"})) return Content::presets;
        // Any other device command, for example %ND0, changes the device's own settings.
        return Content::device;
    }
    if (is({"MTR0"})) return Content::meters;
    if (is({"LVL0", "MUT0", "POL0"})) return Content::gains;
    if (is({"MIX0"})) return Content::mix;
    if (is({"DLY3"})) return Content::delay;
    if (is({"LMT0", "LMA0", "LMR0"})) return Content::limiter;
    if (is({"CMT0", "CMA0", "CMR0", "CMX0"})) return Content::compressor;
    if (is({"NCH0"})) return Content::names;
    if (is({"MIC0"})) return Content::mic;
    // Channel records not listed here, such as the equalisers, fall to channel.
    return Content::channel;
}

}  // namespace qv
