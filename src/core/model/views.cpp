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

Content contentOf(Win w) {
    // A channel's own window names it and greys what the device's locks hold.
    constexpr Content strip = Content::names | Content::device;
    switch (w) {
        case Win::window1:
            return ~Content::selection;
        case Win::Window2:
            return ~Content::meters;
        case Win::Livewin:
            return ~(Content::display | Content::selection);
        case Win::Window3:
            return Content::gains | strip;
        case Win::Window4:
            return Content::mix | Content::selection | strip;
        case Win::Delay:
            return Content::delay | Content::display | strip;
        case Win::limiter:
            return Content::limiter | strip;
        case Win::compressor:
            return Content::compressor | strip;
        case Win::meters:
            return Content::meters | strip;
        case Win::Window5:
        case Win::devsetup:
        case Win::locks:
            return Content::device;
        default:
            return Content::none;
    }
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
        return Content::device;
    }
    if (is({"MTR0"})) return Content::meters;
    if (is({"LVL0", "MUT0", "POL0"})) return Content::gains;
    if (is({"MIX0"})) return Content::mix;
    if (is({"DLY3"})) return Content::delay;
    if (is({"LMT0", "LMA0", "LMR0"})) return Content::limiter;
    if (is({"CMT0", "CMA0", "CMR0", "CMX0"})) return Content::compressor;
    if (is({"NCH0"})) return Content::names;
    return Content::channel;
}

}  // namespace qv
