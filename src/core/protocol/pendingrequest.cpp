#include "protocol/pendingrequest.h"

#include <QString>

#include "protocol/codes.h"
#include "protocol/frame.h"

namespace qv::proto {

namespace {

// frmstart, the operation letter, frmmark.
constexpr qsizetype kHeader = 3;

}  // namespace

ParameterId::ParameterId(QByteArrayView code, int ch, int io, int idx)
    : code_(code.toByteArray()),
      row_(findCode(QString::fromLatin1(code.data(), code.size()), true)),
      ch_(ch),
      io_(io),
      idx_(idx) {}

bool ParameterId::operator==(const ParameterId& o) const {
    if (ch_ != o.ch_ || io_ != o.io_ || idx_ != o.idx_) return false;
    if (row_ || o.row_) return row_ == o.row_;
    return QByteArrayView(code_).compare(o.code_, Qt::CaseInsensitive) == 0;
}

qsizetype PendingRequest::indexOf(const ValueId& v) const {
    for (qsizetype i = 0; i < commands_.size(); ++i)
        if (commands_[i].value == v) return i;
    return -1;
}

bool PendingRequest::fits(const ValueId& v, const QByteArray& frame) const {
    if (commands_.isEmpty()) return true;
    if (frame.left(kHeader) != header_) return false;
    qsizetype length = frame.size();  // the header and the new command
    const qsizetype replaced = indexOf(v);
    for (qsizetype i = 0; i < commands_.size(); ++i)
        if (i != replaced) length += commands_[i].bytes.size();
    return length <= kFullFrame;
}

void PendingRequest::put(const ValueId& v, const QByteArray& frame) {
    if (frame.size() <= kHeader) return;
    if (commands_.isEmpty()) header_ = frame.left(kHeader);
    Command c{v, frame.mid(kHeader)};
    const qsizetype at = indexOf(v);
    if (at >= 0)
        commands_[at] = std::move(c);
    else
        commands_.append(std::move(c));
}

void PendingRequest::keepBehind(const ValueId& second, const ValueId& first) {
    const qsizetype s = indexOf(second);
    const qsizetype f = indexOf(first);
    if (s < 0 || f < 0 || s == f + 1) return;
    Command moved = commands_.takeAt(s);
    commands_.insert(indexOf(first) + 1, std::move(moved));
}

QByteArray PendingRequest::frame() const {
    if (commands_.isEmpty()) return {};
    QByteArray out = header_;
    for (const Command& c : commands_) out += c.bytes;
    return out;
}

QByteArray PendingRequest::take() {
    if (commands_.isEmpty()) return {};
    const QByteArray out = withTrailer(frame());
    commands_.clear();
    return out;
}

}  // namespace qv::proto
