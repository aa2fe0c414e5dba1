#pragma once
// What the channel editor does, apart from its widgets: which sections the selected channel
// shows, which button a pressed-button code names and what that button opens, and where an
// edited value, a list choice or a switch goes (the parameter code and the address it is
// stored and sent with).
//
// Channels are numbered as in the device record: ch 0-7 inputs, 8-15 outputs. A parameter
// is addressed as on the wire: its channel within the side (0-7), the side (0 inputs, 1
// outputs) and an index (band, filter side or mixer input; 0 where the code has none); the
// record is written through Main::storeChannelValue with the same address.

#include <QString>
#include <optional>

#include "model/records.h"

namespace qv {
class Main;
}

namespace qv::editor {

// ---- sections ----

// The parts of the editor that a side has and a lock holds back: the signal controls of the
// strip (gain, delay, polarity), its name and mute buttons, and the group boxes.
enum class Section { signal, name, mute, peq, geq, xover, fir, comp, limit, mix };

// The lock flag that holds section `s` back on a side, or -1 when that side lacks it.
int sectionLock(Section s, bool output);

// Whether the editor shows section `s` for the selected channel (Main::chnlselect) of the
// current device: the channel's side has it, its lock does not hold it back (Main::locked),
// and the FIR section only on a product with FIR filters (units::offersFir). A handler that
// stores or sends a section's value checks this: what the editor does not show, it does not
// change.
bool sectionShown(const Main& m, Section s);

// ---- addresses ----

// The editor's selectors, set by the button that opened a panel or a list.
struct Selection {
    Int32 peqselect = 0;  // PEQ band 0-7
    Int32 curin = 0;      // GEQ band 0-30 (-1 after a graph press that hit no GEQ band)
    Int32 xtype = 0;      // crossover side: 0 low (high-pass), 1 high (low-pass)
    Int32 firtyp = 0;     // FIR side: 0 low, 1 high
    Int32 mixsel = 0;     // mixer input 0-7
    Int32 comptyp = 0;    // 0 compressor, 1 limiter
};

// A parameter's code and address.
struct Param {
    QString code;
    Int32 ch = 0;
    Int32 io = 0;
    Int32 idx = 0;
    bool operator==(const Param&) const = default;
};

// Where a value goes, and what the editor does around it.
struct Route {
    Param param;
    Section section = Section::signal;
    bool setsIoselect = false;       // Main::ioselect := param.io before sending
    bool redrawsGraph = false;       // Main::plotupd := 1 after it
};

// An edit type of the value panel (units::EditType) for channel ch. Nothing when the type's
// section is not on ch's side, ch is not a channel or the selector it needs is out of range:
// such an entry is not stored or sent. The crossover and FIR frequencies go to the side of
// their type (7 and 9 the high side, 8 and 10 the low side).
std::optional<Route> editRoute(int type, Int32 ch, const Selection& sel);

// The choice lists and what they set: the PEQ band type (Listbox2), the crossover type
// (Listbox3) and slope (Listbox6), the FIR type (Listbox5) and the compressor or limiter
// release (Listbox4). Row r of a list is the value r.
enum class ChoiceList { peqType, xoverType, release, firType, xoverSlope };
int listRows(ChoiceList l);
// Nothing when the list's section is not on ch's side or the selector is out of range.
std::optional<Route> listRoute(ChoiceList l, Int32 ch, const Selection& sel);

// The switches: a PEQ band's bypass, the GEQ bypass, mute and polarity. `band` is the PEQ
// band (0-7) for the band bypass. Nothing when the switch is not on ch's side.
enum class Toggle { peqBypass, geqBypass, mute, polarity };
std::optional<Route> toggleRoute(Toggle t, Int32 ch, Int32 band);

// The stored value of a parameter (a mute as 0 or 1). Throws OutOfRange, reading nothing,
// for an address outside its field, and std::invalid_argument for a code the editor does
// not edit.
Int32 paramValue(const device& d, const Param& p);

// ---- the pressed-button code ----

// The value buttons by family; `peqTypeList` stands for the PEQ type buttons, whose code
// names the type list they opened.
enum class Button {
    none,
    channel,
    name,
    gain,
    ddelay,
    mix,
    peqTypeList,
    eqlvl,
    eqfreq,
    eqbw,
    xlo,
    firl,
    xhi,
    firh,
    comp,
    lmt,
    geq
};
struct ButtonRef {
    Button family = Button::none;
    int index = 0;
    bool operator==(const ButtonRef&) const = default;
};
// The code a button records (0 for none or an index the family lacks) and the button a
// code names (codes that name nothing give none).
int buttonCode(Button family, int index);
ButtonRef pressedButton(int code);

// What a value button opens: an edit type of the value panel, a choice list, or nothing
// (the metres and feet readouts, the strip's list and name buttons).
struct Opens {
    int editType = 0;
    std::optional<ChoiceList> list;
};
Opens buttonOpens(Button family, int index);

// The value button whose parameter an edit type edits, by the selectors (the GEQ band
// `curin`, the PEQ band `peqselect`, the mixer input `mixsel`); none for a selector out of
// range or an unknown type.
ButtonRef editButton(int type, const Selection& sel);

// ---- resets ----

// The record after a reset, as the reset frames set the processor: the 8 PEQ bands of a
// channel at 0 dB, 1000 Hz, 0.33 octave, type PEQ and not bypassed; the 31 GEQ bands of an
// input at 0 dB and its GEQ not bypassed.
void resetPeq(device& d, Int32 ch);
void resetGeq(device& d, Int32 ch);

}  // namespace qv::editor
