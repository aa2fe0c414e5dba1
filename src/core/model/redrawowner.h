#pragma once
// The one owner of window drawing. Whatever changes what a window shows (a reply block, the
// end of a whole read, a refused step, a step in one window that others show) only marks it
// out of date, by the device it is for and what it changes (Content); the owner draws each
// open window that shows it, at most once a frame on the program's clock. No window draws
// another, and no list of windows is kept here: the windows layer says which windows are
// open, which device each shows and what it shows of it, as each window declares them
// (Views::openWindows).
//
// The windows of a round are drawn one per pass of the event loop, each repainting in the pass
// after, and the pass after the last window drawn only repaints it: the engine's receiving
// asks due() and leaves those passes to the windows (see ReceivePacer). A round starts at
// once after a quiet frame (an echo), else when its frame has come, so the last value always
// shows within a frame. Nothing is drawn while received bytes are parsed. Status texts do not
// wait: only drawing does.

#include <QList>
#include <QObject>
#include <QTimer>
#include <array>

#include "model/views.h"

namespace qv {

class Main;

class RedrawOwner : public QObject {
  public:
    static constexpr int kDevices = 16;

    explicit RedrawOwner(Main& main);
    RedrawOwner(const RedrawOwner&) = delete;
    RedrawOwner& operator=(const RedrawOwner&) = delete;

    // What device `device` shows in `what` has changed: every open window that shows it is
    // drawn again. A device outside 0..15 marks nothing.
    void mark(int device, Content what);
    // Windows are marked and not yet drawn, or the last one drawn has not yet repainted.
    bool pending() const;
    // Some of that runs in the next passes (windows wait to be drawn, or the last one drawn to
    // repaint); what is left waits for its frame to come.
    bool due() const;

    // The shortest time between two rounds (a frame; 0 lets every pass draw).
    void setFrame(qint64 nanoseconds) { frameNs_ = nanoseconds; }
    // The program's clock was replaced: a time it told before means nothing on the new one.
    void clockChanged() { roundStartNs_ = -1; }

  private:
    // Arms the next pass for what waits.
    void arm();
    void step();
    bool frameCome() const;
    bool anyMarked() const;
    // Draws the next window of the round; false when none is left.
    bool drawOne();
    Content wanted(const OpenWindow& w) const;

    Main& main_;
    QTimer timer_;
    qint64 frameNs_;
    std::array<Content, kDevices> marks_{};  // marked since the round began
    std::array<Content, kDevices> round_{};  // what the round draws
    bool inRound_ = false;
    QList<Win> drawn_;          // the windows the round has drawn
    bool repaintPass_ = false;  // the next pass only repaints the last window drawn
    qint64 roundStartNs_ = -1;  // when the last round began; -1 never
};

}  // namespace qv
