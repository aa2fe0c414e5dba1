#pragma once
// The limiter window: the limiter of every output of the current device, one column per
// output with its number and name, threshold, attack and release.
//
// A threshold or attack button opens the value panel for that output: the value typed in
// dBu or ms or set with the slider, queued for the processor ("LMT0", "LMA0") and passed on
// to linked outputs. A release button drops the release list under itself; a release chosen
// there is sent at once ("LMR0"). The output limiter lock holds every change back.

#include "dynamics/dynamicswindow.h"

namespace qv {

class LimiterWindow : public DynamicsWindow {
    Q_OBJECT
  public:
    explicit LimiterWindow(Main& main, QWidget* parent = nullptr);

    // ---- the columns; entry c of each row belongs to output c ----
    QList<QToolButton*> label;
    QList<ValueButton*> limitdb, limitms, limitratio;

    // ---- handlers ----
    void limitdb_Action(int c);
    void limitms_Action(int c);
    void limitratio_Action(int c);
    void Listbox4_Change(int row);

    void updatescreen() override;
    bool entervalue(int r) override;

  protected:
    QString title() const override;
    Content edits() const override { return Content::limiter; }
    Int32 releaseRow() const override;
    Int32 side() const override { return 1; }
    bool valuesLocked() const override;
    ValueButton* buttonOfCode(Int32 code) const override;
    QList<ValueButton*> valueButtons() const override;
};

}  // namespace qv
