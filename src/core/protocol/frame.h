#pragma once
// Command frames as bytes: the control characters, base-96 value digits, the checksum
// and trailer, and a small writer that assembles a frame record by record.
// Pure functions: no Main, no link.

#include <QByteArray>
#include <QByteArrayView>

namespace qv::proto {

// Frame structure.
inline constexpr char frmstart = 1;
inline constexpr char frmend = 2;
inline constexpr char cmdmark = 3;
inline constexpr char frmmark = 127;
inline constexpr char recend = 31;
// Address tags; each is followed by one character, the number + 32.
inline constexpr char devtag = 8;
inline constexpr char iotag = 9;
inline constexpr char chtag = 10;
inline constexpr char idxtag = 11;
inline constexpr char idx2tag = 12;
// Value tags; val1tag + n - 1 is followed by n base-96 digits.
inline constexpr char val1tag = 16;
inline constexpr char val2tag = 17;
inline constexpr char val3tag = 18;

// Largest number an address field can carry (one digit).
inline constexpr int kMaxAddress = 95;

// Largest value a field of `width` digits (1..3) can carry: 95, 9215, 884735.
int fieldMax(int width);
// `value` held inside 0..fieldMax(width).
int clampToField(int value, int width);
// Fewest digits (1..3) that carry `value`: 1 below 96, 2 below 9216, else 3.
int valueWidth(int value);
// Appends the digit characters of `value` in `width` digits, most significant first, each
// digit + 32. A value outside the field is clamped to it first, so no digit can ever
// be a control character.
void appendValueDigits(QByteArray& out, int value, int width);

// Sum of the byte values, mod 256, mod 96, + 32: always 32..127.
int checksum(QByteArrayView s);
// The two characters that close a frame on the wire: checksum character, frmend.
QByteArray trailer(QByteArrayView frame);
// frame + trailer(frame). A frame that is already closed (the firmware announcement)
// gets a second trailer computed over the whole of it, first trailer included.
QByteArray withTrailer(const QByteArray& frame);

// A frame that holds this many characters (before its trailer) is full. The preset download
// sends its frames once they pass it, so every processor takes a frame of this length and
// one element more; the request that waits for the pump's tick never passes it.
inline constexpr qsizetype kFullFrame = 300;

// Builds a frame record by record. An address outside 0..95 spoils the frame:
// take() then gives the empty frame.
class FrameWriter {
  public:
    explicit FrameWriter(char op = 'W');
    FrameWriter& command(QByteArrayView code);
    FrameWriter& field(char tag, int number);
    FrameWriter& value(int width, int v);
    FrameWriter& end();
    QByteArray take() const { return bad_ ? QByteArray() : buf_; }

  private:
    QByteArray buf_;
    bool bad_ = false;
};

}  // namespace qv::proto
