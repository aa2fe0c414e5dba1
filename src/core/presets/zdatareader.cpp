#include "presets/zdatareader.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace qv::zdata {

namespace {

// Characters from `from` on are `text`, in any letter case.
bool at(const QByteArray& line, qsizetype from, const char* text) {
    const QByteArrayView t(text);
    return line.size() >= from + t.size() &&
           QByteArrayView(line).sliced(from, t.size()).compare(t, Qt::CaseInsensitive) == 0;
}

// A channel digit 1..8, as 0..7; -1 for anything else.
int channelDigit(const QByteArray& line, qsizetype pos) {
    if (pos >= line.size()) return -1;
    const char c = line[pos];
    return c >= '1' && c <= '8' ? c - '1' : -1;
}

// Two decimal digits, as a preset group's number stands in its lines.
bool twoDigits(const QByteArray& nn) {
    return nn.size() == 2 && std::isdigit(static_cast<unsigned char>(nn[0])) &&
           std::isdigit(static_cast<unsigned char>(nn[1]));
}

bool blank(const QByteArray& text) {
    for (char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

// The lines at the head of a file that carry nothing for the reader, each taken once; an
// all-presets file has no Audio line.
constexpr const char* kHeaders[] = {"?xml", "Root", "Format", "Version", "Audio"};
constexpr unsigned kAudioHeader = 4;

}  // namespace

QByteArray Reader::stripspaces(const QByteArray& line) {
    const qsizetype p = line.indexOf('<');
    return p < 0 ? QByteArray() : line.mid(p);
}

Reader::Line Reader::take(const QByteArray& text, bool tooLong) {
    ++lineNo_;
    Line l = ended_ ? afterEnd(text, tooLong) : act(text, tooLong);
    if (l.unusable) found_.unusable.add(lineNo_);
    return l;
}

void Reader::countUnclosed(qint64 line, const QByteArray& tag) {
    unclosedLines_ << line;
    unclosedPresets_ << tag.toInt() - 1;
    found_.unclosed.add(OpenGroup{line, tag, 0});
}

// What was sent of a preset is known only once its group has closed: the groups left open and
// the presets given again are told from what has been sent by now.
Reader::Findings Reader::findings() const {
    Findings f = found_;
    for (OpenGroup& g : f.unclosed.first) g.sent = sentLines_[size_t(g.tag.toInt() - 1)];
    for (int p : unclosedPresets_)
        if (sentLines_[size_t(p)] != 0) ++f.unclosedSent;
    for (size_t p = 0; p < groupLines_.size(); ++p) {
        const QList<qint64>& lines = groupLines_[p];
        if (lines.size() < 2) continue;
        Repeated r{QByteArray::number(qint64(p) + 1).rightJustified(2, '0'), sentLines_[p], {}};
        for (qint64 line : lines)
            if (line != r.sent) r.leftOut.add(line);
        f.repeated.add(r);
    }
    return f;
}

int Reader::presetsGiven() const {
    return int(
        std::count_if(sentLines_.begin(), sentLines_.end(), [](qint64 l) { return l != 0; }));
}

QList<qint64> Reader::replacedGroupLines() const {
    QList<qint64> out;
    for (const QList<qint64>& lines : groupLines_)
        out << lines.first(qMax<qsizetype>(lines.size() - 1, 0));
    std::sort(out.begin(), out.end());
    return out;
}

void Reader::leaveOutGroupsAt(const QList<qint64>& open, const QList<qint64>& replaced) {
    leaveOpen_ = open;
    leaveReplaced_ = replaced;
    nextOpen_ = nextReplaced_ = 0;
}

bool Reader::listed(const QList<qint64>& lines, qsizetype& next, qint64 line) {
    while (next < lines.size() && lines[next] < line) ++next;
    return next < lines.size() && lines[next] == line;
}

void Reader::groupLeftOpen() {
    if (!inPreset_) return;
    inPreset_ = false;
    countUnclosed(presetLine_, presetTag_);
}

void Reader::endOfFile() {
    if (!ended_) groupLeftOpen();
}

Reader::Line Reader::afterEnd(const QByteArray& text, bool tooLong) {
    Line l;
    if (!tooLong && blank(text)) return l;
    const QByteArray t = stripspaces(text);
    if (!tooLong && !all_ && !rootSeen_ && at(t, 1, "/Root")) {
        rootSeen_ = true;
        return l;
    }
    l.unusable = true;
    return l;
}

Reader::Line Reader::act(const QByteArray& text, bool tooLong) {
    Line l;
    l.unusable = true;
    if (tooLong) return l;
    if (blank(text)) {
        l.unusable = false;
        return l;
    }
    const QByteArray t = stripspaces(text);
    const bool opensPreset = all_ && at(t, 1, "Preset");
    const bool closesPreset = at(t, 1, "/Preset");
    const bool closesRoot = at(t, 1, "/Root");
    // A group left out is passed over whole (it is told as one group); the next group that
    // opens ends it, as it ends any group left open.
    if (leavingOut_ && !opensPreset && !closesPreset && !closesRoot) {
        l.unusable = false;
        return l;
    }
    if (skipPreset_ && !opensPreset && !closesPreset && !closesRoot) return l;

    // The header lines: at the head of the file, each once.
    for (unsigned i = 0; i < std::size(kHeaders); ++i) {
        if (!at(t, 1, kHeaders[i]) || (all_ && i == kAudioHeader)) continue;
        if (atHead_ && !(headers_ & (1u << i))) {
            headers_ |= 1u << i;
            l.unusable = false;
        }
        return l;
    }
    atHead_ = false;

    if (at(t, 1, "Int_")) {
        if (!inChannel_) return l;
        auto e = presetframes::parseElement(t, io_);
        if (!e) return l;
        if (e->values.size() < presetframes::elementValues(e->code)) found_.shortLines.add(lineNo_);
        if (e->respelled) found_.respelled.add(Respelled{lineNo_, e->code});
        l.unusable = false;
        l.act = Line::Act::element;
        l.element = std::move(*e);
        ++elements_;
        ++groupElements_;
        return l;
    }
    const bool opensIn = at(t, 1, "In");
    if (opensIn || at(t, 1, "Out")) {
        l.flush = true;  // what a group left pending without its closing line
        inChannel_ = false;
        const int c = channelDigit(t, opensIn ? 3 : 4);
        if (c < 0 || (all_ && !inPreset_)) return l;
        inChannel_ = true;
        io_ = opensIn ? 0 : 1;
        ch_ = c;
        l.unusable = false;
        l.act = Line::Act::openChannel;
        l.io = io_;
        l.ch = ch_;
        return l;
    }
    const bool closesOut = at(t, 1, "/Out");
    if (closesOut || at(t, 1, "/In")) {
        l.flush = true;
        const int io = closesOut ? 1 : 0;
        l.unusable = !inChannel_ || io != io_ || channelDigit(t, closesOut ? 5 : 4) != ch_;
        if (!l.unusable) l.act = Line::Act::closeChannel;
        inChannel_ = false;
        return l;
    }
    if (at(t, 1, "/Audio")) {
        if (all_) return l;
        l.unusable = false;
        l.act = Line::Act::end;
        ended_ = true;
        return l;
    }
    if (at(t, 1, "Preset")) {
        if (!all_) return l;
        l.flush = true;
        inChannel_ = false;
        groupLeftOpen();  // the group before has no closing line
        skipPreset_ = leavingOut_ = false;
        const QByteArray nn = t.mid(7, 2);
        const int p = twoDigits(nn) ? nn.toInt() : 0;
        if (p < 1 || p > 30) {
            skipPreset_ = true;
            return l;
        }
        const bool open = listed(leaveOpen_, nextOpen_, lineNo_);
        const bool replaced = !open && listed(leaveReplaced_, nextReplaced_, lineNo_);
        presetLine_ = lineNo_;
        presetTag_ = nn;
        l.unusable = false;
        if (open || replaced) {
            // Known from a look through the file: left open, or replaced by a later group of
            // the same preset. None of it is sent, so that no part of a preset reaches the
            // processor without being stored, and a preset is stored once, as the file's
            // last group of it gives it.
            if (open) countUnclosed(lineNo_, nn);
            if (replaced) groupLines_[size_t(p - 1)] << lineNo_;
            leavingOut_ = true;
            return l;
        }
        inPreset_ = true;
        groupElements_ = 0;
        l.act = Line::Act::openPreset;
        l.preset = p - 1;
        l.tag = nn;
        return l;
    }
    if (closesPreset) {
        if (!all_) return l;
        // A closing line with another preset's digits closes nothing: the group stays open
        // (and is left open when no closing line of its own comes).
        const QByteArray nn = t.mid(8, 2);
        if ((inPreset_ || leavingOut_) && twoDigits(nn) && nn != presetTag_) return l;
        const bool store = inPreset_;
        const bool leftOut = leavingOut_;
        inPreset_ = skipPreset_ = leavingOut_ = inChannel_ = false;
        // (A group left open has no closing line, unless the file changed since it was looked
        // through: the group stays left out, told as such.)
        if (leftOut) {
            l.unusable = false;
            return l;
        }
        if (!store) return l;
        if (groupElements_ > 0) ++storedPresets_;
        groupLines_[size_t(presetTag_.toInt() - 1)] << presetLine_;
        sentLines_[size_t(presetTag_.toInt() - 1)] = presetLine_;
        l.unusable = false;
        l.flush = true;
        l.act = Line::Act::closePreset;
        return l;
    }
    if (closesRoot) {
        groupLeftOpen();
        l.unusable = false;
        l.act = Line::Act::end;
        ended_ = rootSeen_ = true;
        return l;
    }
    return l;
}

}  // namespace qv::zdata
