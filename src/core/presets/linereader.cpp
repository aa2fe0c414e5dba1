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
    const QByteArray more = in_->read(kChunk);
    if (more.isEmpty()) return false;
    buf_ += more;
    return true;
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
