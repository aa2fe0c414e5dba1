/*
 * Notes each parameter that a held control sends, once only, and reports a processor record that
 * matches a noted parameter as an echo.
 */
#include "model/heldcontrol.h"

namespace qv {

void HeldControl::noteSent(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) {
    if (!isEcho(code, ch, io, idx)) sent_.append(proto::ParameterId(code, ch, io, idx));
}

bool HeldControl::isEcho(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) const {
    return !sent_.isEmpty() && sent_.contains(proto::ParameterId(code, ch, io, idx));
}

}  // namespace qv
