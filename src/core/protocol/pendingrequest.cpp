/*
 * Keeps the commands that wait for the next pump tick as byte slices without their header, one per
 * ValueId, under a single shared three-byte header taken from the first command queued into an
 * empty list. put places groups, and fits predicts their joined length against kFullFrame.
 * supersede removes the commands that a directly written frame also sets, as found by
 * parametersSetBy walking that frame's bytes. take closes the frame with its trailer and empties
 * the list.
 */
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
    // A code the table knows is compared by its row, so letter case counts only as the table
    // decides; a known code and an unknown one never match; two unknown codes compare without
    // regard to case.
    if (row_ || o.row_) return row_ == o.row_;
    return QByteArrayView(code_).compare(o.code_, Qt::CaseInsensitive) == 0;
}

QList<ParameterId> parametersSetBy(QByteArrayView frame) {
    QList<ParameterId> out;
    QByteArrayView code;
    int io = 0, ch = 0, idx = 0;
    const qsizetype n = frame.size();
    for (qsizetype i = 0; i < n;) {
        const char c = frame[i];
        if (c == frmstart) {
            // A frame starts afresh: its header, then its first command.
            code = {};
            io = ch = idx = 0;
            i += kHeader;
        } else if (c == cmdmark) {
            code = frame.sliced(i + 1, std::min<qsizetype>(4, n - i - 1));
            i += 5;
        } else if (c >= devtag && c <= idx2tag) {
            if (i + 1 < n) {
                const int number = static_cast<unsigned char>(frame[i + 1]) - 32;
                if (c == iotag) io = number;
                if (c == chtag) ch = number;
                if (c == idxtag) idx = number;
            }
            i += 2;
        } else if (c >= val1tag && c <= val3tag) {
            i += 1 + (c - val1tag + 1);  // the tag and its digits, which may be any character
        } else {
            // A record yields the code before it with the latest address fields; a record seen
            // before any complete four-character code yields nothing.
            if (c == recend && code.size() == 4) out.append(ParameterId(code, ch, io, idx));
            ++i;  // the end of a record, a checksum character or frmend
        }
    }
    return out;
}

qsizetype PendingRequest::indexOf(const ValueId& v) const {
    for (qsizetype i = 0; i < commands_.size(); ++i)
        if (commands_[i].value == v) return i;
    return -1;
}

bool PendingRequest::fits(std::span<const Queued> group) const {
    if (commands_.isEmpty()) return true;
    qsizetype length = kHeader;
    for (const Queued& q : group) {
        if (q.frame.left(kHeader) != header_) return false;
        // Example: 287 pending bytes after the header and a new 9-byte command for another value
        // give 3 + 9 + 287 = 299, which fits.
        length += q.frame.size() - kHeader;
    }
    for (const Command& c : commands_) {
        bool replaced = false;
        for (const Queued& q : group) replaced = replaced || q.value == c.value;
        if (!replaced) length += c.bytes.size();
    }
    return length <= kFullFrame;
}

void PendingRequest::put(std::span<const Queued> group) {
    qsizetype at = -1;  // where the group's last command so far stands
    for (const Queued& q : group) {
        // A frame with nothing after its header carries no command and is skipped.
        if (q.frame.size() <= kHeader) continue;
        if (commands_.isEmpty()) header_ = q.frame.left(kHeader);
        Command c{q.value, q.frame.mid(kHeader)};
        const qsizetype own = indexOf(q.value);
        // Example: with A, B, C pending, the group C2, A2 puts C2 in C's place, then removes A,
        // leaving B, C2, and inserts A2 behind C2, giving B, C2, A2.
        if (at < 0 && own >= 0) {
            commands_[own] = std::move(c);
            at = own;
        } else if (at < 0) {
            commands_.append(std::move(c));
            at = commands_.size() - 1;
        } else {
            if (own >= 0) {
                commands_.removeAt(own);
                if (own < at) --at;
            }
            commands_.insert(++at, std::move(c));
        }
    }
}

void PendingRequest::supersede(int dev, QByteArrayView frame) {
    if (commands_.isEmpty()) return;
    const QList<ParameterId> set = parametersSetBy(frame);
    commands_.removeIf(
        [&](const Command& c) { return c.value.dev == dev && set.contains(c.value.parameter); });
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
