#pragma once
// The delay window: the delays of the inputs or the outputs of the current device, one
// column per channel with its number and name and the delay in milliseconds, metres and
// feet. The row of the delay unit chosen in the delay set-up stands out. The side is
// Main::ioselect as the window is activated (the overview's delay blocks set it); the window
// keeps it until its next activation, so that a refresh never shows one side's delays under
// the other side's names.
//
// A press on a millisecond button opens the value panel for that channel: the delay typed
// in milliseconds or set with the slider, queued for the processor ("DLY3") and passed on
// to linked channels. The side's signal lock holds every change back.

#include "dynamics/dynamicswindow.h"

namespace qv {

class DelayWindow : public DynamicsWindow {
    Q_OBJECT
  public:
    explicit DelayWindow(Main& main, QWidget* parent = nullptr);

    // ---- the columns; entry c of each row belongs to channel c of the side ----
    QList<QToolButton*> Label;
    QList<ValueButton*> delayms, delaym, delayft;

    // The side shown: 0 inputs, 1 outputs.
    Int32 side() const override { return side_; }

    // ---- handlers ----
    void delayms_Action(int c);

    void updatescreen() override;
    bool entervalue(int r) override;
    // The delays in the unit chosen.
    Content shows() const override { return DynamicsWindow::shows() | Content::display; }

  protected:
    QString title() const override;
    Content edits() const override { return Content::delay; }
    void chooseSide() override;
    bool valuesLocked() const override;
    ValueButton* buttonOfCode(Int32 code) const override;
    QList<ValueButton*> valueButtons() const override;

  private:
    Int32 delayOf(int c) const;
    Int32 side_ = 0;
};

}  // namespace qv
