#pragma once
// The mixer window: the levels at which the eight inputs of the current device feed one
// output, Main::mixselect, read afresh by every refresh and handler. One strip per input:
// the level readout (a click opens the typed-value panel), "+", the fader with its 0 dB and
// off marks beside it, "-" and the input's number and name. Levels are queued for the
// processor; a drag sends the latest position at each pump tick and passes the level at
// its release on to linked channels. Under the output mixer lock nothing changes.

#include <QList>

#include "faders/faderwindow.h"

namespace qv {

class MixerWindow : public FaderWindow {
    Q_OBJECT
  public:
    explicit MixerWindow(Main& main, QWidget* parent = nullptr);

    // ---- the strips; entry i of each array belongs to input i ----
    QList<QGroupBox*> GroupBox1;
    QList<QToolButton*> dbmax, dbmin, add1, sub1, BevelButton6;
    QList<QSlider*> fader;
    QList<QLabel*> label;

    // ---- handlers; `i` is the strip (the input) ----
    void dbmax_Action(int i);
    void dbmin_Action(int i);
    Press fader_MouseDown(int i, int x, int y);
    void fader_MouseDrag(int i, int x, int y);
    void fader_MouseUp(int i, int x, int y);
    void add1_Action(int i);
    void sub1_Action(int i);
    bool label_MouseDown(int i, int x, int y);

    // Stores level `level` of input i into the output and queues it (the windows that show
    // the mixer are marked).
    void faderupdate(int i, Int32 level);
    // Reloads the title and the strips.
    void screenupdate() override;
    bool entervalue(int final) override;
    // ModelView
    Content shows() const override {
        return Content::mix | Content::selection | Content::names | Content::device;
    }
    Content edits() const override { return Content::mix; }

  protected:
  private:
    void buildStrip(int i);
    bool mixLocked() const;
    Int32 level(int i) const;
    // What strip i's fader and the panel opened on it set.
    Target target(int i) const;
    // Runs a button's change of input i's level.
    void step(int i, const std::function<Int32(Int32)>& next);
};

}  // namespace qv
