/*
 * Encodes numbers as base-96 digit characters offset by 32, computes the one-character checksum
 * and the two-character trailer, and backs FrameWriter, which appends the header, command marks,
 * tagged address fields, tagged values and record ends to one buffer. Callers chain command,
 * field, value and end for each record and call take last; an address out of range sets the spoil
 * flag for good.
 */
#include "protocol/frame.h"

#include <algorithm>

namespace qv::proto {

int fieldMax(int width) {
    switch (width) {
        case 1:
            return 95;
        case 2:
            return 96 * 96 - 1;
        case 3:
            return 96 * 96 * 96 - 1;
        default:
            return 0;
    }
}

int clampToField(int value, int width) { return std::clamp(value, 0, fieldMax(width)); }

int valueWidth(int value) { return value < 96 ? 1 : value < 96 * 96 ? 2 : 3; }

// Fills the digits from the last one backwards. Example: 980 in 2 digits is 10 * 96 + 20, giving
// the characters 42 then 52.
void appendValueDigits(QByteArray& out, int value, int width) {
    if (width <= 0) return;
    int v = clampToField(value, width);
    const qsizetype at = out.size();
    out.resize(at + width);
    for (int i = width - 1; i >= 0; --i) {
        out[at + i] = static_cast<char>(v % 96 + 32);
        v /= 96;
    }
}

int checksum(QByteArrayView s) {
    int sum = 0;
    for (char c : s) sum += static_cast<unsigned char>(c);
    // Example: a byte sum of 300 gives 44, then 44, then 76.
    return (sum % 256) % 96 + 32;
}

QByteArray trailer(QByteArrayView frame) {
    QByteArray t;
    t.append(static_cast<char>(checksum(frame)));
    t.append(frmend);
    return t;
}

QByteArray withTrailer(const QByteArray& frame) { return frame + trailer(frame); }

FrameWriter::FrameWriter(char op) {
    buf_.append(frmstart);
    buf_.append(op);
    buf_.append(frmmark);
}

FrameWriter& FrameWriter::command(QByteArrayView code) {
    buf_.append(cmdmark);
    buf_.append(code);
    return *this;
}

FrameWriter& FrameWriter::field(char tag, int number) {
    if (number < 0 || number > kMaxAddress) bad_ = true;
    buf_.append(tag);
    buf_.append(static_cast<char>(std::clamp(number, 0, kMaxAddress) + 32));
    return *this;
}

FrameWriter& FrameWriter::value(int width, int v) {
    buf_.append(static_cast<char>(val1tag + width - 1));
    appendValueDigits(buf_, v, width);
    return *this;
}

FrameWriter& FrameWriter::end() {
    buf_.append(recend);
    return *this;
}

}  // namespace qv::proto
