#include "presets/linereader.h"

namespace qv {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

bool LineReader::fill() {
    if (!in_) return false;
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    // Reads what the device has (a small file whole), at most a chunk: a read buffer is not
    // made larger than what can come. The bytes go straight into the buffer, whose room is
    // kept from read to read (a slow device hands over a few bytes at a time).
    const qint64 want = qBound<qint64>(1024, in_->bytesAvailable(), kChunk);
    const qsizetype had = buf_.size();
    buf_.resize(had + want);
    const qint64 got = in_->read(buf_.data() + had, want);
    buf_.resize(had + qMax<qint64>(got, 0));
    return got > 0;
}

bool LineReader::atEnd() const { return pos_ >= buf_.size() && (!in_ || in_->atEnd()); }

std::optional<LineReader::Line> LineReader::next() {
    Line line;
    bool any = false;
    for (;;) {
        if (pos_ >= buf_.size() && !fill()) return any ? std::optional<Line>(line) : std::nullopt;
        if (skipLf_) {
            skipLf_ = false;
            if (buf_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        any = true;
        const char* data = buf_.constData();
        const qsizetype size = buf_.size();
        qsizetype end = pos_;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        const qsizetype room = limit_ - line.text.size();
        const qsizetype take = qMin(end - pos_, qMax<qsizetype>(room, 0));
        line.text.append(data + pos_, take);
        if (end - pos_ > take) line.tooLong = true;
        if (end < size) {
            skipLf_ = data[end] == '\r';
            pos_ = end + 1;
            return line;
        }
        pos_ = end;  // the line goes on in the next chunk
    }
}

}  // namespace qv
