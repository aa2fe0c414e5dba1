#pragma once
// How the engine takes in what the current link receives, however much it brings: what one
// pass of the event loop does is bounded, so that timers and repaints run between the reads of
// a flood.
// - The bytes of a data event are parsed at once. The link is read again only after the event
//   loop has turned: the next read is a paced step of its own, which a zero timer runs. Data
//   events meanwhile leave their bytes in the link (whose buffer is capped, so that a flood is
//   held back there).
// - Much in one read is parsed in slices: each parses at least `kSliceMinBytes` and ends at the
//   first block end after `kSliceNs` of work; the next slice is the next paced step. Bytes that
//   arrive meanwhile wait behind the rest.
// - One pass does one thing: a paced step runs only in a pass in which no window waits to be
//   drawn (RedrawOwner::due), nor the last one drawn to repaint. The windows are drawn at most
//   once a frame, so a flood never starves them, nor they the link.
// - A data event that runs nested inside a wait of a slice only sets its bytes aside; the slice
//   takes them in once it is back.
// What the bytes mean (the receive buffer, its blocks, the parser) is Main's.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

namespace qv {

class Main;
class RedrawOwner;

class ReceivePacer : public QObject {
  public:
    static constexpr qsizetype kSliceMinBytes = 64 * 1024;
    static constexpr qint64 kSliceNs = 4'000'000;

    // How much one slice parses: at least `minBytes`, then up to the first block end after
    // `ns` of work.
    class Slice {
      public:
        Slice(qsizetype minBytes, qint64 ns) : minBytes_(minBytes), ns_(ns) { timer_.start(); }
        // `bytes` more were parsed; true when the slice has had its share.
        bool spent(qsizetype bytes) {
            parsed_ += bytes;
            return parsed_ >= minBytes_ && timer_.nsecsElapsed() >= ns_;
        }

      private:
        qsizetype minBytes_;
        qint64 ns_;
        qsizetype parsed_ = 0;
        QElapsedTimer timer_;
    };

    ReceivePacer(Main& main, const RedrawOwner& redraws);
    ReceivePacer(const ReceivePacer&) = delete;
    ReceivePacer& operator=(const ReceivePacer&) = delete;

    // Bytes a data event of the current link hands on (`serialLink` names the link).
    void received(const QByteArray& bytes, bool serialLink);
    // Whether received bytes, or a read of the link, wait for a paced step still to come.
    bool pending() const { return queued_; }
    // True while a slice parses (nested data events only set their bytes aside, and nothing is
    // drawn).
    bool parsing() const { return parsing_; }
    // Sets the size of the slices (tests make every slice one block with 0, 0).
    void setSlice(qsizetype minBytes, qint64 ns) {
        sliceMinBytes_ = minBytes;
        sliceNs_ = ns;
    }
    // Drops every received byte not yet in the receive buffer (it was emptied).
    void drop();
    // What nested data events have set aside and no slice has taken in yet.
    const QByteArray& setAside() const { return setAside_; }

  private:
    void step();
    void slice();

    Main& main_;
    const RedrawOwner& redraws_;
    QTimer timer_;
    bool queued_ = false;     // a paced step waits
    bool drawsSeen_ = false;  // the last pass left the windows to be drawn
    bool parsing_ = false;
    QByteArray setAside_;        // bytes of nested data events
    QList<QByteArray> backlog_;  // received bytes that later slices parse, oldest first
    qsizetype backlogAt_ = 0;    // bytes of its first piece already in the buffer
    bool serial_ = false;        // the link they came from
    qsizetype sliceMinBytes_ = kSliceMinBytes;
    qint64 sliceNs_ = kSliceNs;
};

}  // namespace qv
