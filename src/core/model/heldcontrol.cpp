#include "model/heldcontrol.h"

namespace qv {

void HeldControl::noteSent(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) {
    if (!isEcho(code, ch, io, idx)) sent_.append({code.toByteArray(), ch, io, idx});
}

bool HeldControl::isEcho(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) const {
    for (const Sent& s : sent_)
        if (s.ch == ch && s.io == io && s.idx == idx &&
            QByteArrayView(s.code).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace qv
