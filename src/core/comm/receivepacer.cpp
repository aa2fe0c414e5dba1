#include "comm/receivepacer.h"

#include <algorithm>
#include <utility>

#include "model/main.h"
#include "model/redrawowner.h"

namespace qv {

namespace {
constexpr char kFrmStart = 1;
// The backlog reaches the buffer in pieces, so that the parsed part of the buffer is never
// moved more than a piece's length.
constexpr qsizetype kPiece = 64 * 1024;
}  // namespace

ReceivePacer::ReceivePacer(Main& main, const RedrawOwner& redraws)
    : main_(main), redraws_(redraws) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this,
            [this] { Main::guarded("ReceivePacer", [this] { step(); }); });
}

void ReceivePacer::received(const QByteArray& bytes, bool serialLink) {
    if (parsing_) {
        // Nested inside a wait of a slice: the bytes are set aside, and that slice takes them
        // in once it is back. They are held to the receive buffer's cap: past it, only what
        // follows their last block start is kept, and nothing when even that is longer than
        // the cap.
        setAside_ += bytes;
        if (setAside_.size() > Main::kInbufCap) {
            const qsizetype start = setAside_.lastIndexOf(kFrmStart);
            if (start >= 0 && setAside_.size() - start <= Main::kInbufCap)
                setAside_.remove(0, start);
            else
                setAside_.clear();
        }
        main_.linkAnswered(serialLink);
        return;
    }
    if (!bytes.isEmpty()) backlog_ << bytes;
    if (queued_) {
        // Slices of earlier bytes are still to come: these follow them.
        main_.linkAnswered(serialLink);
        return;
    }
    serial_ = serialLink;
    slice();
}

void ReceivePacer::drop() {
    setAside_.clear();
    backlog_.clear();
    backlogAt_ = 0;
}

void ReceivePacer::step() {
    // A pass inside a wait of the slice that runs: that slice queues what follows as it ends.
    if (!queued_ || parsing_) return;
    // Windows waiting to be drawn have this pass, and the pass after the last one drawn is
    // its repaint's: the step waits for the first pass after both.
    if (redraws_.due()) {
        drawsSeen_ = true;
        timer_.start(0);
        return;
    }
    if (std::exchange(drawsSeen_, false)) {
        timer_.start(0);
        return;
    }
    queued_ = false;
    if (serial_ && main_.mode == modefirmware) {
        // The upload has the link now: what the device said before it is not used.
        drop();
        return;
    }
    slice();
}

void ReceivePacer::slice() {
    const bool serialLink = serial_;
    Main::EngineStep own(main_);
    Slice share(sliceMinBytes_, sliceNs_);
    bool took = false;  // bytes reached the buffer
    bool left = false;  // the slice was spent before the bytes were
    {
        struct Busy {
            bool& flag;
            bool before;
            explicit Busy(bool& f) : flag(f), before(f) { flag = true; }
            ~Busy() { flag = before; }
        } busy(parsing_);
        // One read of the link per pass: a slice that goes on with bytes already received
        // (those its data event brought, or the rest of an earlier read) leaves the link to the
        // next.
        bool mayRead = backlog_.isEmpty();
        for (;;) {
            const Main::Parsed p = main_.parseBuffered(share);
            if (p == Main::Parsed::sliceSpent) {
                left = true;
                break;
            }
            if (p == Main::Parsed::emptied) {
                // What followed in the backlog came from the device the parser left.
                backlog_.clear();
                backlogAt_ = 0;
            }
            if (backlog_.isEmpty()) {
                // What nested events set aside, and what reached the link without a data
                // event.
                QByteArray more = std::exchange(setAside_, {});
                if (serialLink && main_.mode == modefirmware) {
                    main_.inbuf += more;
                    break;
                }
                if (std::exchange(mayRead, false))
                    more += serialLink ? main_.Serial1.readAll() : main_.TCPSocket1.readAll();
                if (more.isEmpty()) break;
                backlog_ << more;
                backlogAt_ = 0;
            }
            took = true;
            const QByteArray& first = backlog_.first();
            const qsizetype n = std::min(kPiece, first.size() - backlogAt_);
            main_.inbuf.append(QByteArrayView(first).sliced(backlogAt_, n));
            backlogAt_ += n;
            if (backlogAt_ >= first.size()) {
                backlog_.removeFirst();
                backlogAt_ = 0;
            }
        }
    }
    main_.linkAnswered(serialLink);
    // The rest, or the next read, once the event loop has turned and the windows the blocks
    // marked are drawn.
    if (left || took) {
        queued_ = true;
        timer_.start(0);
    }
}

}  // namespace qv
