#include "model/redrawowner.h"

#include <algorithm>
#include <utility>

#include "model/main.h"

namespace qv {

RedrawOwner::RedrawOwner(Main& main) : main_(main), frameNs_(Clock::kNsPerTick) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this,
            [this] { Main::guarded("RedrawOwner", [this] { step(); }); });
}

void RedrawOwner::mark(int device, Content what) {
    if (device < 0 || device >= kDevices || !any(what)) return;
    const bool wasIdle = !anyMarked() && !inRound_;
    marks_[size_t(device)] = marks_[size_t(device)] | what;
    if (wasIdle) arm();
}

bool RedrawOwner::anyMarked() const {
    return std::any_of(marks_.begin(), marks_.end(), [](Content c) { return any(c); });
}

bool RedrawOwner::pending() const { return inRound_ || repaintPass_ || anyMarked(); }

bool RedrawOwner::due() const { return inRound_ || repaintPass_ || (anyMarked() && frameCome()); }

bool RedrawOwner::frameCome() const {
    if (roundStartNs_ < 0) return true;
    const qint64 since = main_.clock().nanoseconds() - roundStartNs_;
    return since < 0 || since >= frameNs_;
}

void RedrawOwner::arm() {
    if (due()) {
        timer_.start(0);
    } else if (anyMarked()) {
        // The next round, when its frame has come.
        const qint64 left = frameNs_ - (main_.clock().nanoseconds() - roundStartNs_);
        timer_.start(int(std::clamp<qint64>((left + 999'999) / 1'000'000, 1, 1000)));
    } else {
        timer_.stop();
    }
}

void RedrawOwner::step() {
    // Run inside a wait of a slice that is still parsing: nothing is drawn before it is back.
    if (main_.parsing()) {
        arm();
        return;
    }
    if (std::exchange(repaintPass_, false)) {
        // This pass repaints the last window of the round, and does nothing more.
    } else if (inRound_ || (anyMarked() && frameCome())) {
        // This pass draws one window; it repaints with the next.
        drawOne();
    }
    arm();
}

Content RedrawOwner::wanted(const OpenWindow& w) const {
    if (w.device == OpenWindow::kAllDevices) {
        Content any = Content::none;
        for (Content c : round_) any = any | c;
        return any & w.shows;
    }
    const int d = w.device == OpenWindow::kCurrentDevice ? main_.curdev : w.device;
    if (d < 0 || d >= kDevices) return Content::none;
    return round_[size_t(d)] & w.shows;
}

bool RedrawOwner::drawOne() {
    const qint64 startedBefore = roundStartNs_;
    if (!inRound_) {
        inRound_ = true;
        roundStartNs_ = main_.clock().nanoseconds();
        round_ = std::exchange(marks_, {});
        drawn_.clear();
    }
    Views& views = main_.views();
    // The windows of the round still to draw, as they are open now.
    QList<std::pair<Win, Content>> due;
    for (const OpenWindow& w : views.openWindows()) {
        const Content need = wanted(w);
        if (any(need) && !drawn_.contains(w.win)) due.append({w.win, need});
    }
    if (due.isEmpty()) {
        // No open window shows what was marked (or every one left closed meanwhile): a round
        // that drew nothing does not hold back the next.
        inRound_ = false;
        if (drawn_.isEmpty()) roundStartNs_ = startedBefore;
        return false;
    }
    const auto [win, need] = due.first();
    drawn_ << win;
    if (due.size() == 1) {
        // The last one: the round is over, and the next pass only repaints it.
        inRound_ = false;
        repaintPass_ = true;
    }
    if (any(need & ~Content::meters)) views.refresh(win);
    if (any(need & Content::meters)) views.refreshMeters(win);
    return true;
}

}  // namespace qv
