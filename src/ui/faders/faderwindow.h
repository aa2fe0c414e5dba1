#pragma once
// What the gain and the mixer window share: a fixed floating window of eight strips built
// from design positions, faders that the window moves itself, the typed-value panel, and
// the rules for a change (a lock checked first, one change at a time, a window closed
// during a linked send left alone). Each window names its own controls and handlers.

#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "app/binding.h"
#include "app/valuepanel.h"
#include "app/windowregistry.h"
#include "model/records.h"

namespace qv {

class Main;

class FaderWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    ValuePanel* Rectangle1 = nullptr;  // the typed-value panel
    Int32 oldval = 0;                  // the fader drag's last height
    Int32 oldbtn = 0;                  // the strip the panel edits

    // Reloads the window's texts from the current device (its faders and panel follow their
    // bindings in refresh()).
    virtual void screenupdate() = 0;
    // Applies the panel's entry to strip `oldbtn` (1 a final entry, 0 a preview: both are
    // stored and sent). False when nothing was applied.
    virtual bool entervalue(int final) = 0;
    // What the window's faders set (gains, mixer levels).
    virtual Content edits() const = 0;

    // ModelView: the strips, and the faders and the open panel that the user does not hold,
    // show the record.
    void refresh() override {
        screenupdate();
        bindings_.follow();
    }

  protected:
    FaderWindow(Main& main, QWidget* parent, QSize size, const QString& title);
    // Made after the strips, so that the panel lies in front of them; `offset` is where it
    // lies against the gain window's panel.
    void makePanel(QPoint offset);

    // ---- building a strip; positions are window coordinates ----
    QGroupBox* stripBox(const QRect& geometry);
    QToolButton* stripButton(QGroupBox* box, const char* name, const QString& caption,
                             const QRect& geometry, const std::function<void()>& action);
    QToolButton* numberButton(QGroupBox* box, const char* name, int strip, const QRect& geometry);
    // A fader held with the mouse (takeMouse): its presses, drags and the hold's end go to
    // `press`, `drag`, `release`; its position shows `position` (read from the record) unless
    // it is held. `target` is the value it sets: when that changes under a hold (another side
    // or device), the hold ends and the rest of the drag sends nothing.
    QSlider* stripFader(QGroupBox* box, const char* name, const QRect& geometry, int maximum,
                        std::function<Press(int, int)> press, std::function<void(int, int)> drag,
                        std::function<void(int, int)> release, std::function<int()> position,
                        TargetFn target);
    // A readout whose press goes to `press` and is not taken.
    QLabel* stripReadout(QGroupBox* box, const char* name, const QRect& geometry,
                         std::function<void(int, int)> press);
    void handle(const char* where, const std::function<void()>& body);

    // ---- a fader held with the mouse ----
    // A press on a fader: a hold begins unless `locked` or the engine refuses a step. The
    // fader then stays where the hand puts it (moveHeld) until the hold ends.
    Press startHold(bool locked);
    // The held fader moves with the hand to `position`.
    static void moveHeld(QSlider* fader, int position);
    // Whether a drag to height y is a new step of the hold.
    bool newDragStep(int y);

    // Runs `change` unless `locked` or the engine refuses the step (a sequence runs, or
    // another step's send waits); `change` may wait for a linked send. The change marks what
    // it changed; the redraw owner draws the window. A step that is not made marks the window,
    // so that a fader the hand left goes back to the value that stands.
    void runChange(bool locked, const std::function<void()>& change);
    // Applies the panel's entry unless `locked` or the engine refuses the step: `apply` gets
    // the entry brought into range (a text that is not a number is not applied: the field
    // shows the value again) and stores and sends it; the redraw owner draws the window.
    bool applyEntry(bool locked, const std::function<void(const QString&)>& apply);

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // At each activation, after the reload.
    virtual void activated() {}

    Main& main_;
    Bindings bindings_;  // the faders' and the panel's

  private:
    // Closed, though perhaps not yet destroyed (that comes at a later turn of the event
    // loop): a change that waited leaves it alone.
    bool closed_ = false;
};

}  // namespace qv
