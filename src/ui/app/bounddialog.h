#pragma once
// A dialog that edits values of the current processor through bindings and stores them with
// its "OK" (the device set-up, microphone, FIR taps and lock windows). Each showing opens
// every binding afresh on what the record holds, and while the window is open a control the
// user has not changed follows the record (the processor reports it, a preset is recalled).
// "OK" first asks each binding whether its control still edits what it opened on: where the
// device has changed under the window, the window opens afresh on the new one and nothing is
// sent. Otherwise the window's step stores and sends what the user set and what the record
// holds for the rest. A refused step keeps the window (see GatedDialog); one that cannot use
// what was set says so in a message and keeps the window too; otherwise the window hides.
// The close box and Escape end the window without storing; the instance goes with it.

#include "app/binding.h"
#include "app/gateddialog.h"
#include "app/windowregistry.h"
#include "model/applied.h"

class QCloseEvent;

namespace qv {

class BoundDialog : public GatedDialog, public ModelView {
    Q_OBJECT
  public:
    QPushButton* PushButton2 = nullptr;  // "OK"

    void PushButton2_Action();
    // Each showing: every binding opens afresh.
    void Event_Activate() override;
    // ModelView: the controls the user has not changed show the record.
    void refresh() override;

  protected:
    using GatedDialog::GatedDialog;

    // Made once the window's other controls are, so that it comes last: the "OK" button at
    // `geometry`, the window's default button.
    void placeOk(const QRect& geometry);

    // The window's step with what its bindings hold now (each one's value()).
    virtual Applied apply() = 0;
    // What was set cannot be used: `why` says why. The window stays open with it.
    virtual void sayInvalid(const QString& why);

    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    Bindings bindings_;
};

}  // namespace qv
