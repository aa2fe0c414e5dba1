#pragma once
// The graph settings dialog "Graph Window Setup": which contributions and curves the
// channel editor's response graph shows, the channels overlaid on it, the colour of each
// curve and the dB range. Nothing reaches Main before "OK", which stores every setting at
// once, hides the dialog and marks the graph for redrawing; the range and the colours are
// kept in the settings file when the program saves its settings. Each showing fills every
// control from Main, so OK never writes back values that have changed elsewhere since. The
// close box (or Escape) ends the dialog without storing, and the next showing builds it
// afresh.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

#include "model/records.h"

namespace qv {

class Main;

// A rectangle filled with a colour inside a one-pixel black border, reporting presses.
class ColourSwatch : public QWidget {
    Q_OBJECT
  public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    QColor fill() const { return fill_; }
    void setFill(const QColor& c);

  signals:
    void pressed();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QColor fill_{254, 255, 247};
};

class GraphSettingsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit GraphSettingsWindow(Main& main, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;       // "Plot"
    QCheckBox* CheckBox1 = nullptr;       // "PEQ"
    QCheckBox* CheckBox2 = nullptr;       // "GEQ"
    QCheckBox* CheckBox3 = nullptr;       // "Magnitude"
    QCheckBox* CheckBox4 = nullptr;       // "Phase"
    std::array<QCheckBox*, 8> chan{};     // "Ch 1" .. "Ch 8": overlay of slot i
    std::array<ColourSwatch*, 16> mag{};  // magnitude colours 0-7, phase colours 8-15
    QGroupBox* GroupBox2 = nullptr;       // "Scale"
    QComboBox* ComboBox1 = nullptr;       // top of the scale, 5 .. 40 dB
    QComboBox* ComboBox2 = nullptr;       // bottom of the scale, -5 .. -100 dB
    QLabel* StaticText1 = nullptr;        // "dB Max"
    QLabel* StaticText2 = nullptr;        // "dB Min"
    QPushButton* PushButton2 = nullptr;   // "OK"

    // Once per instance, before the first showing: the scale rows and the swatches.
    void Event_Open();
    // Each showing, and each later activation: the scale lists and the four switches from
    // Main. The activation that follows the dialog's own colour picker keeps what the user
    // has changed meanwhile.
    void Event_Activate();
    // A swatch press: the colour picker, preselected with the swatch's colour.
    bool mag_MouseDown(int index);
    // "OK": every setting into Main, the dialog hidden, the graph marked stale.
    void PushButton2_Action();

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    void guarded(const char* where, const std::function<void()>& fn);
    // The sixteen swatches from Main's colours.
    void showColours();
    // Each showing: the swatches and the overlay boxes from Main.
    void showStored();

    Main& main_;
    bool showActivation_ = false;    // the activation that follows a showing has run already
    bool pickerActivation_ = false;  // the next activation is the return from the picker
};

}  // namespace qv
