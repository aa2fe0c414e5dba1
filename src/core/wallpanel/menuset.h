#pragma once
// The wall panel's menu set: up to 30 menus for the panel's 16-character LCD, each with a
// function type, a value range or step, a raw command for a custom menu and 16 targets.
// Every number in a menu is a position in one of the set-up window's lists, and each list
// is built so that the position is the processor's own value for that parameter.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "model/checked.h"
#include "model/records.h"

namespace qv {

// A text field of a fixed number of bytes, as the panel holds it. Characters are held one
// byte each (Latin-1; a character outside it becomes "?"), a longer text keeps its first
// Width bytes, and line breaks are never stored: a menu's texts each stay one line of the
// setup file and one field of the panel image.
template <int Width>
class PanelText {
  public:
    static constexpr int width = Width;

    // The stored text without trailing zero bytes.
    QString get() const {
        qsizetype n = bytes_.size();
        while (n > 0 && bytes_.at(n - 1) == '\0') --n;
        return QString::fromLatin1(bytes_.constData(), n);
    }
    void set(const QString& s) {
        QString one = s;
        one.remove(QLatin1Char('\r'));
        one.remove(QLatin1Char('\n'));
        bytes_ = one.toLatin1().left(Width);
    }
    // The stored bytes, at most Width.
    const QByteArray& bytes() const { return bytes_; }

    bool operator==(const PanelText& o) const { return get() == o.get(); }

  private:
    QByteArray bytes_;
};

// Function types, in the order of the editor's "Control Data" list.
enum FuncType : Int32 {
    funcMute = 0,
    funcRelativeLevel = 1,
    funcAbsoluteLevel = 2,
    funcMixerLevel = 3,
    funcRecallPreset = 4,
    funcCustom = 5,
};

// One menu of the panel.
struct mnustrct {
    static constexpr int kTitleWidth = 16;
    static constexpr int kCommandWidth = 1024;

    PanelText<kTitleWidth> title;
    Int32 functype = 0;
    Int32 datamin = 0;
    Int32 datamax = 0;
    Int32 datastep = 0;                // step of (datastep + 1) x 0.25 dB for a relative level menu
    PanelText<kCommandWidth> command;  // hexadecimal digit pairs for a custom menu
    Checked<bool, 15> enable;
    Checked<Int32, 15> device;   // 0-15: processors 1-16
    Checked<Int32, 15> inout;    // 0 inputs, 1 outputs
    Checked<Int32, 15> channel;  // 0-7 within the side
    Checked<Int32, 15> aux;      // 0-7; the mixer input of a mixer level menu

    bool operator==(const mnustrct&) const = default;
};

// The set as the set-up window holds it. Menus 0..maxmenu are in use; the menus above keep
// their contents, so lowering the count clears nothing. Elements 30-32 are spare.
class MenuSet {
  public:
    static constexpr int kMenus = 30;      // menus the panel can hold
    static constexpr int kMenuUpper = 32;  // last element of mnu
    static constexpr int kTargets = 16;

    Int32 maxmenu = 0;  // menus in use minus one, 0-29
    Checked<mnustrct, kMenuUpper> mnu;
    Int32 curmenu = 0;  // the menu the editor shows

    // The start values of an opened set-up window: each usable menu a "Mute" menu from off
    // to on.
    void startValues();

    bool operator==(const MenuSet&) const = default;
};

// ---- the editor's lists ----

// "Mute", "Relative signal level", "Absolute signal level", "Absolute mixer level",
// "Recall preset", "Custom".
QStringList functionTypeRows();

// A level in dB as a list row: "-39.75dB", "0dB", "3dB".
QString levelRow(double dB);

// The rows of one value list, by what the lists are rebuilt for.
QStringList muteMinRows();          // "Off"
QStringList muteMaxRows();          // "Off", "On"
QStringList stepRows();             // 0.25dB .. 3dB (12)
QStringList absoluteLevelRows();    // -40dB .. 15dB (221)
QStringList mixerLevelRows();       // "Off", -40dB .. 0dB (162)
QStringList presetRows();           // "Preset #1" .. "Preset #30"
QStringList numberRows(int count);  // "1" .. count

// What choosing a function type does to the editor's controls: which value lists are
// rebuilt (with their rows and the row then selected), which controls are enabled, and the
// enabled state of the five target columns (Enable, Device, In/Out, Channel, Aux).
struct TypeRule {
    struct List {
        bool rebuilt = false;
        QStringList rows;
        int selected = -1;
        bool enabled = false;
    };
    List min, max, step;
    bool commandEnabled = false;
    std::array<bool, 5> columns{};
};

// The rule of function type t; nothing for a value that is no function type.
std::optional<TypeRule> typeRule(int t);

// The widest position each value list offers for a menu of type t, or -1 when the type
// does not rebuild the list and it keeps the rows of an earlier type.
struct ValueLimits {
    int min = -1;
    int max = -1;
};
ValueLimits valueLimits(int t);

}  // namespace qv
