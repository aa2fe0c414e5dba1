#pragma once
// The value panel of the editor windows: a value typed in its unit or set with a slider.
// It opens for one value of one kind (an edit type of units/valuepanel.h), keeps every key
// of its entry field to the panel's filter, keeps the entry within the kind's range and
// hands it to its window, which stores and sends it (`entervalue`).
//
// The panel is the design's `Rectangle1`, hidden until a value button opens it. Its
// controls lie at the design's window positions. While it is open it shows the record's value
// of what it edits after every redraw of its window (its binding, which the window follows),
// unless the user holds it: its slider held with the mouse, or a value typed and not yet
// entered. A key or "Ok" on a value not typed enters the record's value: a touch never sends
// a value that the record no longer holds. The gain and mixer windows keep it open after
// Return and Escape; the delay, limiter and compressor windows close it. When the keyboard
// goes to another control of its window (a click on a control that takes it), the panel
// closes without entering what was typed; a click on another window keeps it open with what
// was typed, as every part that opens over a window does (onFocusLostInWindow). Tab moves
// nothing: the field swallows it, as every key it does not use. Its slider is held with the
// mouse as every such control is (takeMouse).

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <functional>
#include <optional>

#include "app/mousehold.h"
#include "model/records.h"

namespace qv {

class Main;
template <class V>
class ValueBinding;
struct Target;

// Where the panel's controls lie, in window coordinates, and how it behaves.
struct PanelDesign {
    QRect panel;   // Rectangle1
    QRect slider;  // scrollbar1
    QRect edit;    // EditField1
    QRect unit;    // StaticText1
    QRect ok;      // the "Ok" button
    QRect cancel;  // the "Cancel" button, never shown
    // The gain and mixer windows name "Ok" PushButton1, the editors PushButton2.
    bool okIsButton1 = false;
    // Return, Enter and Escape close the panel after entering the value (the editors).
    bool closeOnEnter = true;
};

class ValuePanel : public QFrame {
    Q_OBJECT
  public:
    // `entervalue(final)` applies the field: 1 a final entry (refreshes), 0 without
    // refreshes; it returns false when it applied nothing (a text that is not a number, a
    // lock). `closed` runs whenever the panel closes.
    ValuePanel(Main& main, QWidget* window, const PanelDesign& design,
               std::function<bool(int)> entervalue, std::function<void()> closed = {});

    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText1 = nullptr;  // the unit
    QSlider* scrollbar1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* okButton() const { return ok_; }

    Int32 edittype = 0;
    QString units;
    Int32 oldval = 0;  // the slider value last applied in a drag

    // Opens the panel for a value of `kind`; `standing` reads the device value it edits from
    // the record, now and whenever its window is drawn again, and `target` says which value
    // of which device that is. When the target changes while the panel is open (another
    // strip, side or device), the panel closes and nothing typed or held is entered.
    void editvalue(Int32 kind, std::function<Int32()> standing, std::function<Target()> target);
    // The binding between the panel (its slider's position) and the record: held while the
    // slider is held, edited while a typed value waits to be entered. Its window follows it.
    ValueBinding<int>* binding() const { return binding_; }
    // The field's entry brought into range and written as the field shows it; nothing when
    // it is not a number. Changes nothing.
    std::optional<QString> checkvalue() const;
    // The device step of an entry that checkvalue() wrote.
    std::optional<Int32> entryStep(const QString& checked) const;
    // After an entry: the field shows `text`, the slider the position of `value`.
    void showEntry(const QString& text, Int32 value);
    // The entry to apply: the field brought into range and its device step, both shown
    // (the field the text, the slider the step). Nothing when `locked` or when the field
    // holds no number: the field then shows the slider's value again.
    struct Entry {
        QString text;
        Int32 step = 0;
    };
    std::optional<Entry> takeEntry(bool locked);
    // An entry that was not applied: the field shows the slider's value again.
    void revert();
    // Hides the panel; nothing is applied.
    void close();

    // ---- handlers ----
    // A key for the field; true when consumed (always).
    bool EditField1_KeyDown(int key, const QString& typed);
    void EditField1_LostFocus();
    void Ok_Action();
    void Cancel_Action();
    Press scrollbar1_MouseDown(int x, int y);
    void scrollbar1_MouseDrag(int x, int y);
    void scrollbar1_MouseUp(int x, int y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void handle(const char* where, const std::function<void()>& body);
    // The slider and the field show the record's value.
    void showStanding();
    // Enters the field's value; a final key entry of the editors then closes the panel.
    void enter(int final, bool thenClose);
    Main& main_;
    PanelDesign design_;
    std::function<bool(int)> entervalue_;
    std::function<void()> closed_;
    QPushButton* ok_ = nullptr;
    ValueBinding<int>* binding_ = nullptr;
    std::function<Int32()> standing_;  // the record's value of what the panel edits
    std::function<Target()> target_;   // which value of which device that is
    bool closing_ = false;
};

}  // namespace qv
