#include "model/heldcontrol.h"

#include <QString>

#include "protocol/codes.h"

namespace qv {

namespace {

const proto::CodeRow* rowOf(QByteArrayView code) {
    return proto::findCode(QString::fromLatin1(code.data(), code.size()), true);
}

}  // namespace

bool HeldControl::Sent::sameParameter(QByteArrayView other, const proto::CodeRow* otherRow) const {
    // Two codes name one parameter as the code table tells them apart ("EQB0" the width,
    // "EQb0" the bypass at the same address); a code the table does not know only itself.
    if (row || otherRow) return row == otherRow;
    return QByteArrayView(code).compare(other, Qt::CaseInsensitive) == 0;
}

void HeldControl::noteSent(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) {
    if (!isEcho(code, ch, io, idx)) sent_.append({code.toByteArray(), rowOf(code), ch, io, idx});
}

bool HeldControl::isEcho(QByteArrayView code, Int32 ch, Int32 io, Int32 idx) const {
    if (sent_.isEmpty()) return false;
    const proto::CodeRow* row = rowOf(code);
    for (const Sent& s : sent_)
        if (s.ch == ch && s.io == io && s.idx == idx && s.sameParameter(code, row)) return true;
    return false;
}

}  // namespace qv
