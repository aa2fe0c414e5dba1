#pragma once
// The one binding between an editable control and the record. Every control that edits a
// device value (a value panel, a choice list, a check box, a text field, a fader, a button
// that stays down) has one: the window's refresh asks each binding to follow, and the binding
// shows the record's value again, unless the user holds the control or has edited it since it
// opened. An open list re-selects the record's row and stays open. What an "OK" sends is the
// user's value where the user edited the control and the record's value now everywhere else,
// so nothing is sent that the record no longer holds. No window keeps this rule of its own.
//
// A binding knows its target: the device, and the value of it that the control edits (its
// code, side, channel and index, as the processor addresses it). When the target changes, by
// whatever way (another channel chosen in the overview or in the editor, another side, band
// or device, a recall that moves the selection), the binding opens afresh on the new one:
// what the user typed, chose or held for the old target is dropped, and the control's
// window is told (a panel then closes without sending). Nothing meant for one target is ever
// sent to another. A control that sends at once (a button that stays down) has no edited
// state: it follows the record after every change, and no draw resets it.
//
// A binding is a child of its control and goes with it.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "editor/channeledit.h"

class QAbstractSlider;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace qv {

// What a control edits: a device, and a value of it as the processor addresses it. A control
// that edits no single value of the device (a chooser of the editor's channel) names the
// device alone.
struct Target {
    int device = -1;
    editor::Param value;
    bool operator==(const Target&) const = default;
};

// The target of a control that edits value `type` of the value panel (units::EditType) for
// channel `ch` of `device`; a type that channel does not have names the device alone.
Target editTarget(int device, int type, Int32 ch, const editor::Selection& sel = {});
// The same for a choice list of `kind`.
Target choiceTarget(int device, editor::ChoiceList kind, Int32 ch, const editor::Selection& sel);
// The target of a value the processor addresses by `code`, side `io`, channel `ch`, index `idx`.
Target valueTarget(int device, const char* code, Int32 ch, Int32 io = 0, Int32 idx = 0);

class Binding : public QObject {
  public:
    // Shows the record's value, unless the user holds the control or has edited it since it
    // opened. A control that shows it already is not touched: a read and a compare. A control
    // whose target has changed opens afresh on the new one (and so shows its value).
    void follow() {
        if (!reopenIfRetargeted() && !held_ && !edited_) sync();
    }
    // The control opens afresh on what it edits now: what the user did to it is forgotten and
    // it shows the record.
    void reset() {
        opened_ = target_();
        edited_ = false;
        if (held_) {
            // A hold on the old target is over: nothing more of it may be sent.
            held_ = false;
            if (auto dropped = std::exchange(dropped_, nullptr)) dropped();
        }
        sync();
    }
    // Called before anything the user set is entered or sent. When the control no longer
    // edits the target it opened on, it opens afresh on the new one: its window is told first
    // (whenRetargeted: a panel closes, a hold ends), then it is reset, and the answer is true:
    // nothing may be sent. False when the target is the one it opened on.
    bool reopenIfRetargeted() {
        Target now = target_();
        if (!opened_) {
            opened_ = std::move(now);
            return false;
        }
        if (now == *opened_) return false;
        // The window first ends what the control held or showed for the old target.
        if (retargeted_) retargeted_();
        reset();
        return true;
    }
    // What the window does when the control's target changes under it (a panel closes, a
    // hold ends, a list drops back).
    void whenRetargeted(std::function<void()> hook) { retargeted_ = std::move(hook); }
    Target target() const { return target_(); }

    // The user holds the control with the mouse (a slider or a fader): it stays where the
    // hand has it until letGo(). Only the control's mouse hold (takeMouse) holds it. When the
    // binding opens afresh meanwhile (its target changed), the hold is over and `dropped`
    // runs: nothing held for the old target may be sent.
    void hold(std::function<void()> dropped) {
        held_ = true;
        dropped_ = std::move(dropped);
    }
    void letGo() {
        held_ = false;
        dropped_ = nullptr;
    }
    bool held() const { return held_; }
    // The user changed what the control shows (typed, ticked, chose a row) and has not
    // entered it: it keeps it until it opens again or the value is entered.
    void markEdited() {
        if (editable_) edited_ = true;
    }
    // What the user set was entered, or put back: the control follows the record again.
    void clearEdited() { edited_ = false; }
    bool edited() const { return edited_; }

  protected:
    // `editable`: false for a control that sends at once, which is never edited.
    Binding(QObject* control, std::function<Target()> target, bool editable)
        : QObject(control), target_(std::move(target)), editable_(editable) {}
    // Shows the record's value where the control shows another.
    virtual void sync() = 0;

  private:
    std::function<Target()> target_;
    std::function<void()> retargeted_;
    std::function<void()> dropped_;  // what ends the hold when the target changes under it
    std::optional<Target> opened_;  // none until it first opens or follows
    bool editable_ = true;
    bool held_ = false;
    bool edited_ = false;
};

template <class V>
class ValueBinding final : public Binding {
  public:
    struct Reach {
        std::function<V()> standing;         // the record's value, as the control shows it
        std::function<V()> shown;            // what the control shows now
        std::function<void(const V&)> show;  // shows a value; sends nothing
        std::function<Target()> target;      // what the control edits now
        // Whether the control shows a value at all now (a closed panel or list shows none);
        // none given: always.
        std::function<bool()> open = {};
        // False for a control that sends at once and so is never edited.
        bool editable = true;
    };
    ValueBinding(QObject* control, Reach reach)
        : Binding(control, reach.target, reach.editable), reach_(std::move(reach)) {}

    // What an "OK" sends: the user's value where the user edited the control, else the
    // record's value now.
    V value() const { return edited() ? reach_.shown() : reach_.standing(); }

  protected:
    void sync() override {
        if (reach_.open && !reach_.open()) return;
        const V v = reach_.standing();
        if (!(reach_.shown() == v)) reach_.show(v);
    }

  private:
    Reach reach_;
};

using TargetFn = std::function<Target()>;

// The bindings of the program's kinds of controls. Each shows values with the control's
// signals blocked, so showing a value never sends it.
//
// A drop-down list whose row is the value: the user's choice of a row edits it. While it is
// open, the row it highlights is the row it shows.
ValueBinding<int>* bindRow(QComboBox* box, std::function<int()> row, TargetFn target);
// A check box whose tick is the value: the user's click edits it.
ValueBinding<bool>* bindCheck(QAbstractButton* box, std::function<bool()> ticked,
                              TargetFn target);
// A button that stays down while the value is set, and whose click sends at once: it is never
// edited, and shows the record after every change (a refused click included).
ValueBinding<bool>* bindSwitch(QAbstractButton* button, std::function<bool()> down,
                               TargetFn target);
// A text field: the user's typing edits it.
ValueBinding<QString>* bindText(QLineEdit* field, std::function<QString()> text, TargetFn target);
// A list that drops down under a button and sends each row the user moves to at once (so it
// is never edited): while it is shown its current row is the record's (-1: none).
ValueBinding<int>* bindOpenList(QListWidget* list, std::function<int()> row, TargetFn target);
// A slider or fader whose position shows a value: its window holds it while the hand has it.
ValueBinding<int>* bindPosition(QAbstractSlider* slider, std::function<int()> position,
                                TargetFn target);

// The bindings of one window: its refresh asks them all to follow, and its opening resets
// those that open with it.
class Bindings {
  public:
    template <class B>
    B* add(B* binding) {
        list_ << binding;
        return binding;
    }
    void follow() const {
        for (Binding* b : list_) b->follow();
    }
    void reset() const {
        for (Binding* b : list_) b->reset();
    }
    // Before an "OK" that sends what every control shows: each control that no longer edits
    // what it opened on opens afresh (see Binding::reopenIfRetargeted); every control is
    // asked. True when any did: nothing may be sent.
    bool reopenIfRetargeted() const {
        bool any = false;
        for (Binding* b : list_) any = b->reopenIfRetargeted() || any;
        return any;
    }

  private:
    QList<Binding*> list_;  // children of the window's controls, which live as long as it
};

}  // namespace qv
