#pragma once
// The compressor window: the compressor of every input of the current device, one column
// per input with its number and name, threshold, attack, release and ratio.
//
// A threshold, attack or ratio button opens the value panel for that input: the value typed
// in dBu, ms or as "1:n", or set with the slider, queued for the processor ("CMT0", "CMA0",
// "CMX0") and passed on to linked inputs. A release button drops the release list under
// itself; a release chosen there is sent at once ("CMR0"). The input compressor lock holds
// every change back.

#include "dynamics/dynamicswindow.h"

namespace qv {

class CompressorWindow : public DynamicsWindow {
    Q_OBJECT
  public:
    explicit CompressorWindow(Main& main, QWidget* parent = nullptr);

    // ---- the columns; entry c of each row belongs to input c ----
    QList<QToolButton*> label;
    QList<ValueButton*> compdb, compms, compmult, compratio;

    // ---- handlers ----
    void compdb_Action(int c);
    void compms_Action(int c);
    void compmult_Action(int c);
    void compratio_Action(int c);
    void Listbox4_Change(int row);

    void updatescreen() override;
    bool entervalue(int r) override;

  protected:
    QString title() const override;
    Content edits() const override { return Content::compressor; }
    Int32 releaseRow() const override;
    Int32 side() const override { return 0; }
    bool valuesLocked() const override;
    ValueButton* buttonOfCode(Int32 code) const override;
    QList<ValueButton*> valueButtons() const override;
};

}  // namespace qv
