#pragma once
// The typed-value panel of the gain and mixer windows: a level typed in dB or set with a
// slider. The panel keeps the entry within the value's range and hands it to its window,
// which stores and sends it (the window's `entervalue`).
//
// The panel is the design's `Rectangle1`, hidden until a strip's readout opens it. Its
// controls lie at the design's window positions, shifted by the window's offset.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <optional>

#include "model/records.h"

namespace qv {

class Main;

class ValuePanel : public QFrame {
    Q_OBJECT
  public:
    // Kinds of value: a channel gain (0..220) and a mixer level (0..161, 0 off).
    static constexpr Int32 kindGain = 5;
    static constexpr Int32 kindMix = 16;

    // `entervalue(final)` applies the field: 1 a final entry (refreshes), 0 a preview.
    ValuePanel(Main& main, QWidget* window, QPoint offset, std::function<void(int)> entervalue);

    QLineEdit* EditField1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Ok"
    QLabel* StaticText1 = nullptr;       // the unit
    QSlider* scrollbar1 = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Cancel", never shown

    Int32 edittype = 0;
    QString units;
    Int32 oldval = 0;  // the slider value last applied in a drag

    // Opens the panel for a value of `kind` whose device value is `value`.
    void editvalue(Int32 kind, Int32 value);
    // The field's entry brought into range and written as the field shows it; nothing when
    // it is not a number. Changes nothing.
    std::optional<QString> checkvalue() const;
    // The field's text for a device value of the open kind.
    QString entryText(Int32 value) const;
    // After an entry: the field shows `text`, the slider `value`.
    void showEntry(const QString& text, Int32 value);
    // An entry that is not a number: the field shows the slider's value again.
    void revert();

    // ---- handlers ----
    // A key for the field; true when consumed (always).
    bool EditField1_KeyDown(int key, const QString& typed);
    void EditField1_LostFocus();
    void PushButton1_Action();
    void PushButton2_Action();
    bool scrollbar1_MouseDown(int x, int y);
    void scrollbar1_MouseDrag(int x, int y);
    void scrollbar1_MouseUp(int x, int y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void handle(const char* where, const std::function<void()>& body);
    Main& main_;
    std::function<void(int)> entervalue_;
    bool holding_ = false;  // the slider is held with the mouse
};

}  // namespace qv
