#pragma once
// Reads a text file line by line from an open device, as the preset download does across many
// timer ticks. A line ends at CR LF, LF or CR. A line longer than the limit is not handed out
// whole: its first `limit` bytes come with `tooLong` set, the rest is passed over.

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace qv {

class LineReader {
  public:
    struct Line {
        QByteArray text;
        bool tooLong = false;
    };

    explicit LineReader(QIODevice* in, qsizetype limit = 4096) : in_(in), limit_(limit) {}

    // The next line, or nothing at the end of the input.
    std::optional<Line> next();
    bool atEnd() const;
    // Bytes of the input handed out so far (line ends included).
    qint64 position() const { return in_ ? in_->pos() - (buf_.size() - pos_) : 0; }

  private:
    bool fill();

    QIODevice* in_;
    qsizetype limit_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool skipLf_ = false;  // the line before ended in CR: a LF right after it is its end too
};

}  // namespace qv
