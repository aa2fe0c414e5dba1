#pragma once
// A diagnostic of the event loop, off unless asked for: with the environment variable
// QUORVANE_TURN_LOG naming a file, a timer ticks every millisecond in the event loop, and
// every gap between two of its ticks is a turn of the loop (how long the program went
// without getting back to it). At quit the file gets the turns' statistics and every turn.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <vector>

namespace qv {

class TurnLog {
  public:
    // Nothing is measured when `path` is empty.
    explicit TurnLog(const QString& path);
    // Writes the file (see write()); a failure is logged.
    ~TurnLog();
    TurnLog(const TurnLog&) = delete;
    TurnLog& operator=(const TurnLog&) = delete;

    // Writes the file (once): the statistics of all turns, then one line per turn with the
    // time it ended (nanoseconds of the system's steady clock, as std::chrono::steady_clock
    // counts them) and its length in nanoseconds. An empty string when written, otherwise
    // why not.
    QString write();

  private:
    QString path_;
    QTimer beat_;
    std::vector<qint64> ends_;  // steady-clock nanoseconds of every tick
    bool written_ = false;
};

}  // namespace qv
