#pragma once
// The one binding between an editable control and the record. Every control that edits a
// device value (a value panel, a choice list, a check box, a text field, a fader) has one: the
// window's refresh asks each binding to follow, and the binding shows the record's value
// again, unless the user holds the control or has edited it since it opened. An open list
// re-selects the record's row and stays open. What an "OK" sends is the user's value where the
// user edited the control and the record's value now everywhere else, so nothing is sent that
// the record no longer holds. No window keeps this rule of its own.
//
// A binding is a child of its control and goes with it.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QAbstractSlider;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace qv {

class Binding : public QObject {
  public:
    // Shows the record's value, unless the user holds the control or has edited it since it
    // opened. A control that shows it already is not touched: a read and a compare.
    void follow() {
        if (!held_ && !edited_) sync();
    }
    // The control opens afresh: what the user did to it is forgotten and it shows the record.
    void reset() {
        held_ = edited_ = false;
        sync();
    }
    // The user holds the control with the mouse (a slider or a fader): it stays where the
    // hand has it.
    void hold(bool on) { held_ = on; }
    bool held() const { return held_; }
    // The user changed what the control shows (typed, ticked, chose a row) and has not
    // entered it: it keeps it until it opens again or the value is entered.
    void markEdited() { edited_ = true; }
    // What the user set was entered, or put back: the control follows the record again.
    void clearEdited() { edited_ = false; }
    bool edited() const { return edited_; }

  protected:
    explicit Binding(QObject* control) : QObject(control) {}
    // Shows the record's value where the control shows another.
    virtual void sync() = 0;

  private:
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
        // Whether the control shows a value at all now (a closed panel or list shows none);
        // none given: always.
        std::function<bool()> open = {};
    };
    ValueBinding(QObject* control, Reach reach) : Binding(control), reach_(std::move(reach)) {}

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

// The bindings of the program's kinds of controls. Each shows values with the control's
// signals blocked, so showing a value never sends it.
//
// A drop-down list whose row is the value: the user's choice of a row edits it. While it is
// open, the row it highlights is the row it shows.
ValueBinding<int>* bindRow(QComboBox* box, std::function<int()> row);
// A check box or a button that stays down: the user's click edits it.
ValueBinding<bool>* bindCheck(QAbstractButton* box, std::function<bool()> ticked);
// A text field: the user's typing edits it.
ValueBinding<QString>* bindText(QLineEdit* field, std::function<QString()> text);
// A list that drops down under a button and sends each row the user moves to at once (so it
// is never edited): while it is shown its current row is the record's (-1: none).
ValueBinding<int>* bindOpenList(QListWidget* list, std::function<int()> row);
// A slider or fader whose position shows a value: its window holds it while the hand has it.
ValueBinding<int>* bindPosition(QAbstractSlider* slider, std::function<int()> position);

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

  private:
    QList<Binding*> list_;  // children of the window's controls, which live as long as it
};

}  // namespace qv
