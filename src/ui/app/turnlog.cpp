/*
 * Measures how long the event loop goes between turns. TurnLog's 1 ms timer ticks a TurnRecord
 * with steadyNs(), and each gap becomes a Turn in the record's latest section, whose TurnStats
 * keeps it in fixed memory as counts, a histogram and a heap of the longest turns. SIGUSR1 only
 * bumps an atomic counter, and the next tick turns each new count into a mark. write() puts
 * TurnRecord::text() in the file once, and TurnRecord::read() parses it back section by section.
 */
#include "app/turnlog.h"

#include <QtDebug>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

#include "model/wholefile.h"

namespace qv {

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Worked: n = 10 gives rank 10 for q = 0.99 (ceil 9.9), 5 for q = 0.5 and 1 for q = 0 (ceil 0 is
// raised); a q above 1 is capped at n.
size_t quantileRank(size_t n, double q) {
    if (n == 0) return 0;
    const double rank = std::ceil(q * double(n));
    if (!(rank >= 1)) return 1;  // also q not a number
    return rank >= double(n) ? n : size_t(rank);
}

// ---------------------------------------------------------------------------------------------
// TurnStats

namespace {

// The kept turns are a min-heap by length: the shortest kept one is at the front.
bool longer(const Turn& a, const Turn& b) { return a.length > b.length; }

QByteArray ms(qint64 ns) { return QByteArray::number(double(ns) / 1e6, 'f', 3); }

bool toNumber(const QByteArray& field, qint64& out) {
    bool ok = false;
    out = field.toLongLong(&ok);
    return ok;
}

}  // namespace

// Every bin starts at 0, and kept_ reserves its full kKept so the heap never reallocates as it
// fills.
TurnStats::TurnStats() : bins_(kBins, 0) { kept_.reserve(kKept); }

// Microseconds below 256 have a bin each. Above, a length with w significant bits falls in
// a bin of 2^(w-8) µs: its top 8 bits (128…255) and the shift, so every power of two has 128
// bins. Lengths from 2^32 µs (about 71 minutes) share the last bin.
size_t TurnStats::binOf(qint64 lengthNs) {
    // Negative lengths count as 0 µs, and lengths are capped at 2^32 − 1 µs, whose bin is kBins −
    // 1 (shift 24, top bits 255).
    const quint64 us =
        std::min<quint64>(quint64(std::max<qint64>(lengthNs, 0)) / 1000, (quint64(1) << 32) - 1);
    if (us < 256) return size_t(us);
    // Worked: 1000 µs has 10 bits, so shift 2, top bits 250 and bin 2·128 + 250 = 506; 256 µs
    // gives 128 + 128 = 256, right after the exact bins.
    const int shift = std::bit_width(us) - 8;
    return size_t(shift) * 128 + size_t(us >> shift);
}

qint64 TurnStats::binStartNs(size_t bin) {
    if (bin < 256) return qint64(bin) * 1000;
    // The inverse of binOf: bin 506 gives shift 2 and (506 − 256) << 2 = 1000 µs, the shortest
    // length in it.
    const size_t shift = bin / 128 - 1;
    return qint64((bin - shift * 128) << shift) * 1000;
}

void TurnStats::keep(Turn turn) {
    // Until the heap is full every turn is kept; after that a turn replaces the shortest kept one
    // only if it is strictly longer, so of equal lengths the earlier one stays.
    if (kept_.size() < kKept) {
        kept_.push_back(turn);
        std::push_heap(kept_.begin(), kept_.end(), longer);
    } else if (turn.length > kept_.front().length) {
        std::pop_heap(kept_.begin(), kept_.end(), longer);
        kept_.back() = turn;
        std::push_heap(kept_.begin(), kept_.end(), longer);
    }
}

void TurnStats::add(Turn turn) {
    ++count_;
    totalNs_ += turn.length;
    if (turn.length > kFrameNs) ++overFrame_;
    ++bins_[binOf(turn.length)];
    keep(turn);
}

void TurnStats::merge(const TurnStats& other) {
    count_ += other.count_;
    totalNs_ += other.totalNs_;
    overFrame_ += other.overFrame_;
    for (size_t b = 0; b < kBins; ++b) bins_[b] += other.bins_[b];
    // Each side's kept turns are its longest, so the longest kKept of all turns are among them and
    // keep() retains the longest of these.
    for (const Turn& t : other.kept_) keep(t);
}

qint64 TurnStats::quantile(double q) const {
    const size_t rank = quantileRank(size_t(count_), q);
    if (rank == 0) return 0;
    // The kept turns are the longest: ranks count_ - kept + 1 … count_.
    const size_t firstKept = size_t(count_) - kept_.size() + 1;
    if (rank >= firstKept) {
        std::vector<qint64> lengths;
        lengths.reserve(kept_.size());
        for (const Turn& t : kept_) lengths.push_back(t.length);
        const auto nth = lengths.begin() + qsizetype(rank - firstKept);
        std::nth_element(lengths.begin(), nth, lengths.end());
        return *nth;
    }
    qint64 below = 0;
    // The first bin whose running total reaches the rank holds that turn, and its lower end is
    // returned.
    for (size_t b = 0; b < kBins; ++b) {
        below += bins_[b];
        if (below >= qint64(rank)) return binStartNs(b);
    }
    return binStartNs(kBins - 1);  // not reached: the bins count every turn
}

std::vector<Turn> TurnStats::longestTurns() const {
    std::vector<Turn> turns = kept_;
    std::sort(turns.begin(), turns.end(),
              [](const Turn& a, const Turn& b) { return a.end < b.end; });
    return turns;
}

QByteArray TurnStats::text(const QByteArray& prefix) const {
    QByteArray out;
    // Example line: "section 0 counts 3 3000000 0", then one "kept <end> <length>" line per kept
    // turn, in the order they ended.
    out += prefix + " counts " + QByteArray::number(count_) + ' ' + QByteArray::number(totalNs_) +
           ' ' + QByteArray::number(overFrame_) + '\n';
    for (const Turn& t : longestTurns())
        out += prefix + " kept " + QByteArray::number(t.end) + ' ' + QByteArray::number(t.length) +
               '\n';
    QByteArray line;
    int onLine = 0;
    // Only bins with a count are written, sixteen "bin:count" pairs to a line.
    for (size_t b = 0; b < kBins; ++b) {
        if (bins_[b] == 0) continue;
        line += ' ' + QByteArray::number(qulonglong(b)) + ':' + QByteArray::number(bins_[b]);
        if (++onLine == 16) {
            out += prefix + " bins" + line + '\n';
            line.clear();
            onLine = 0;
        }
    }
    if (onLine > 0) out += prefix + " bins" + line + '\n';
    return out;
}

bool TurnStats::read(const QList<QByteArray>& fields) {
    if (fields.isEmpty()) return false;
    const QByteArray& what = fields[0];
    // A counts line replaces the counts; a negative count, or more turns over a frame than turns,
    // is refused.
    if (what == "counts" && fields.size() == 4) {
        qint64 count = 0, total = 0, over = 0;
        if (!toNumber(fields[1], count) || !toNumber(fields[2], total) ||
            !toNumber(fields[3], over) || count < 0 || over < 0 || over > count)
            return false;
        count_ = count;
        totalNs_ = total;
        overFrame_ = over;
        return true;
    }
    if (what == "kept" && fields.size() == 3) {
        Turn t;
        // A kept line beyond kKept is refused, as text() never writes more.
        if (!toNumber(fields[1], t.end) || !toNumber(fields[2], t.length) || kept_.size() == kKept)
            return false;
        keep(t);
        return true;
    }
    // Bin counts are added, so several bins lines build one histogram; an index outside 0…kBins −
    // 1 is refused.
    if (what == "bins" && fields.size() > 1) {
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QList<QByteArray> pair = fields[i].split(':');
            qint64 bin = 0, n = 0;
            if (pair.size() != 2 || !toNumber(pair[0], bin) || !toNumber(pair[1], n) || bin < 0 ||
                bin >= qint64(kBins) || n < 0)
                return false;
            bins_[size_t(bin)] += n;
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TurnRecord

TurnRecord::TurnRecord(qint64 startNs) : last_(startNs) {
    sections_.reserve(kMaxSections);
    sections_.push_back({startNs, {}});
}

void TurnRecord::tick(qint64 nowNs) {
    // The first tick's turn is measured from startNs; each turn goes into the latest section.
    sections_.back().stats.add({nowNs, nowNs - last_});
    last_ = nowNs;
}

void TurnRecord::mark(qint64 nowNs) {
    // Past kMaxSections a mark is only counted, and turns keep going into the last section.
    if (sections_.size() < kMaxSections)
        sections_.push_back({nowNs, {}});
    else
        ++marksDropped_;
}

TurnStats TurnRecord::whole() const {
    TurnStats all;
    for (const Section& s : sections_) all.merge(s.stats);
    return all;
}

QByteArray TurnRecord::text() const {
    // The summary lines come from all sections merged; read() skips them and rebuilds only the
    // sections.
    const TurnStats all = whole();
    QByteArray out;
    out += "turns " + QByteArray::number(all.count()) + '\n';
    out += "longest_ms " + ms(all.longest()) + '\n';
    out += "p99_ms " + ms(all.quantile(0.99)) + '\n';
    out += "median_ms " + ms(all.quantile(0.5)) + '\n';
    out += "over_frame " + QByteArray::number(all.overFrame()) + '\n';
    out += "marks_dropped " + QByteArray::number(marksDropped_) + '\n';
    for (size_t i = 0; i < sections_.size(); ++i) {
        const QByteArray prefix = "section " + QByteArray::number(qulonglong(i));
        out += prefix + " start " + QByteArray::number(sections_[i].start) + '\n';
        out += sections_[i].stats.text(prefix);
    }
    return out;
}

std::optional<TurnRecord> TurnRecord::read(const QByteArray& text, QString* why) {
    TurnRecord record(0);
    // The constructor's own section is dropped, so every section must come from a start line.
    record.sections_.clear();
    int lineNumber = 0;
    for (const QByteArray& line : text.split('\n')) {
        ++lineNumber;
        // simplified() trims and joins blanks, so an empty line gives one field and is skipped, as
        // are the summary lines.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || fields[0] != "section") continue;
        bool ok = false;
        const qsizetype index = fields[1].toLongLong(&ok);
        const qsizetype count = qsizetype(record.sections_.size());
        // A start line must name the next index in order, within kMaxSections; any other section
        // line must name a section already started, and its fields after the index go to that
        // section's TurnStats.
        if (ok && fields.size() == 4 && fields[2] == "start" && index == count &&
            count < qsizetype(kMaxSections)) {
            record.sections_.push_back({fields[3].toLongLong(&ok), {}});
        } else if (ok && index >= 0 && index < count) {
            ok = record.sections_[size_t(index)].stats.read(fields.mid(2));
        } else {
            ok = false;
        }
        if (!ok) {
            if (why) *why = QStringLiteral("line %1 is not a turn log's").arg(lineNumber);
            return std::nullopt;
        }
    }
    // An empty text, or one with no section line, is no turn log.
    if (record.sections_.empty()) {
        if (why) *why = QStringLiteral("no section of turns");
        return std::nullopt;
    }
    return record;
}

// ---------------------------------------------------------------------------------------------
// TurnLog

namespace {

// SIGUSR1 only counts; the next tick starts the sections.
std::atomic<int> marksSignalled{0};
// The handler touches only this counter, which must be lock-free to be used from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef Q_OS_UNIX
struct sigaction previousAction;
extern "C" void countMark(int) { marksSignalled.fetch_add(1, std::memory_order_relaxed); }
#endif

}  // namespace

TurnLog::TurnLog(const QString& path) : path_(path) {
    // With no path nothing is set up: no record, no handler and no running timer; write() then
    // returns empty.
    if (path_.isEmpty()) return;
    record_.emplace(steadyNs());
    // Signals counted before this log began start no section.
    marksSeen_ = marksSignalled.load(std::memory_order_relaxed);
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = countMark;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, &previousAction);
#endif
    // A precise 1 ms timer; its gaps are the turns, as it can fire only when the loop comes back.
    beat_.setTimerType(Qt::PreciseTimer);
    beat_.setInterval(1);
    QObject::connect(&beat_, &QTimer::timeout, [this] {
        const qint64 now = steadyNs();
        const int marks = marksSignalled.load(std::memory_order_relaxed);
        // Marks come first, at the same time, so the turn ending now counts in the new section;
        // two signals between ticks make two sections, the first left empty.
        for (; marksSeen_ != marks; ++marksSeen_) record_->mark(now);
        record_->tick(now);
    });
    beat_.start();
}

TurnLog::~TurnLog() {
    const QString why = write();
    if (!why.isEmpty()) qWarning("turn log not written: %s", qPrintable(why));
#ifdef Q_OS_UNIX
    // The old action is put back only when the constructor installed the handler, which it did
    // only along with a record.
    if (record_) sigaction(SIGUSR1, &previousAction, nullptr);
#endif
}

QString TurnLog::write() {
    // Once only: the timer stops before the text is taken, so no tick changes the record
    // afterwards, and a second call returns empty.
    if (!record_ || written_) return {};
    written_ = true;
    beat_.stop();
    return writeWholeFile(path_, record_->text());
}

}  // namespace qv
