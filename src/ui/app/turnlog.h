#pragma once
// A diagnostic of the event loop, off unless asked for: with the environment variable
// QUORVANE_TURN_LOG naming a file, a timer ticks every millisecond in the event loop, and
// every gap between two of its ticks is a turn of the loop (how long the program went
// without getting back to it). At quit the file gets the turns' statistics.
//
// The figures are kept in a fixed amount of memory however long the program runs: per
// section, a histogram of every turn and the longest turns with the time each ended. A
// SIGUSR1 sent to the program starts a new section at its next tick, so a tool that drives
// the program can read the figures of each thing it did (quorvane_program_turns does).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <optional>
#include <vector>

namespace qv {

// Nanoseconds of the system's steady clock (std::chrono::steady_clock), the one clock every
// process on the machine shares: the program's turn ends and a measuring tool's own times
// compare directly.
qint64 steadyNs();

// The 1-based rank of the nearest-rank quantile `q` of `n` sorted values: ceil(q·n), at
// least 1 (the smallest for q = 0), at most n. 0 when n is 0.
size_t quantileRank(size_t n, double q);

// The value below which a share `q` of the sorted `values` lies (nearest rank); a value
// made of nothing when there are none.
template <typename T>
T quantile(const std::vector<T>& sorted, double q) {
    const size_t rank = quantileRank(sorted.size(), q);
    return rank == 0 ? T{} : sorted[rank - 1];
}

// One turn of the event loop: when it ended (steadyNs()) and how long it lasted, in ns.
struct Turn {
    qint64 end = 0;
    qint64 length = 0;
    friend bool operator==(const Turn&, const Turn&) = default;
};

// The statistics of any number of turns in a fixed amount of memory: their count, total,
// the number longer than a frame (1/60 s), a histogram of their lengths and the kKept
// longest turns as they were. A quantile whose rank falls among the kept turns is exact;
// one below them comes from the histogram: exact to the microsecond below 256 µs, and above
// that the lower end of a bin 1/128 of its value wide (so at most 0.8 % below the truth).
class TurnStats {
  public:
    static constexpr qint64 kFrameNs = 1'000'000'000 / 60;
    static constexpr size_t kKept = 2048;

    TurnStats();

    void add(Turn turn);
    // Adds every turn `other` counted, as if each had been added here.
    void merge(const TurnStats& other);

    qint64 count() const { return count_; }
    qint64 totalNs() const { return totalNs_; }
    qint64 overFrame() const { return overFrame_; }
    qint64 longest() const { return quantile(1); }
    // Nearest rank, as qv::quantile() over every turn's length; 0 when there is none.
    qint64 quantile(double q) const;
    // The longest turns (every turn while there are at most kKept), in the order they ended.
    std::vector<Turn> longestTurns() const;
    // Whether longestTurns() holds every turn counted.
    bool keepsEveryTurn() const { return size_t(count_) == kept_.size(); }

    // Lines "<prefix> ..." that read() takes back: the counts, the kept turns, the histogram.
    QByteArray text(const QByteArray& prefix) const;
    // Takes one line that text() wrote, without its prefix (split at spaces); false when it
    // is not one of them.
    bool read(const QList<QByteArray>& fields);

  private:
    // The histogram's bins: which one a length falls in, and the shortest length in it.
    static constexpr size_t kBins = 26 * 128;
    static size_t binOf(qint64 lengthNs);
    static qint64 binStartNs(size_t bin);
    void keep(Turn turn);

    qint64 count_ = 0;
    qint64 totalNs_ = 0;
    qint64 overFrame_ = 0;
    std::vector<Turn> kept_;    // a min-heap by length, at most kKept
    std::vector<qint64> bins_;  // kBins counts
};

// The turns of a program's run: a tick for every turn's end, split into sections by marks.
// Its size is bounded: after kMaxSections sections a mark is only counted.
class TurnRecord {
  public:
    static constexpr size_t kMaxSections = 32;

    struct Section {
        qint64 start = 0;  // steadyNs() of the tick that began it
        TurnStats stats;
    };

    // Turns are counted from a first tick at `startNs`.
    explicit TurnRecord(qint64 startNs);

    // A tick at `nowNs`: the turn since the previous tick ended.
    void tick(qint64 nowNs);
    // The turns that end from now on belong to a new section.
    void mark(qint64 nowNs);

    const std::vector<Section>& sections() const { return sections_; }
    qint64 marksDropped() const { return marksDropped_; }
    // Every section's turns together.
    TurnStats whole() const;

    // The file's text: the statistics of every turn ("turns", "longest_ms", "p99_ms",
    // "median_ms", "over_frame"), then each section's start and its statistics.
    QByteArray text() const;
    // The record a text() wrote; nothing when the text is not one (`why` says where).
    static std::optional<TurnRecord> read(const QByteArray& text, QString* why = nullptr);

  private:
    qint64 last_ = 0;
    std::vector<Section> sections_;
    qint64 marksDropped_ = 0;
};

class TurnLog {
  public:
    // Nothing is measured when `path` is empty.
    explicit TurnLog(const QString& path);
    // Writes the file (see write()); a failure is logged.
    ~TurnLog();
    TurnLog(const TurnLog&) = delete;
    TurnLog& operator=(const TurnLog&) = delete;

    // Writes the file (once): TurnRecord::text(). An empty string when written, otherwise
    // why not.
    QString write();

  private:
    QString path_;
    QTimer beat_;
    std::optional<TurnRecord> record_;
    int marksSeen_ = 0;
    bool written_ = false;
};

}  // namespace qv
