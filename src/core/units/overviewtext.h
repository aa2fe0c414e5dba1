#pragma once
// The texts and bar sizes of the device overview and the meters window, built from a
// device record. The windows only place what these return.
//
// Channel counts, preset numbers, product-name codes and meter readings come from the
// processor; these functions keep them within what they drive (rows, table rows, bars)
// instead of trusting them.

#include <QString>

#include "model/records.h"

namespace qv::units {

// The number of rows a reported input or output count gives: 0..8.
int channelRows(Int32 reported);

// The device's name: the characters of its first 14 name codes, every blank left out
// (MAIN HALL -> "MAINHALL"); empty when it has none.
QString deviceName(const device& d);

// Preset p's name: its 13 name characters without trailing blanks. A preset number that
// is not a row of the table gives the empty text.
using PresetNameTable = Checked2<Int32, 30, 13>;
QString presetName(const PresetNameTable& pname, Int32 p);

// The overview's title, e.g. "Device MAINHALL Preset 1* Show A [TV]": the device name (or
// the device number `deviceIndex` + 1 when it has none), the current preset counted from 1
// and its name, and the first two product-name codes as characters. Codes that are not
// printable characters (below 32, for instance) are left out.
QString overviewTitle(const device& d, Int32 deviceIndex, const PresetNameTable& pname);

// Whether the device is a product with FIR filters: its first two product-name codes, each
// plus 32, read "tv" in either letter case.
bool offersFir(const device& d);

// The channel buttons: " In3: " or " Out3: " in the overview, "In3: " or "Out3: " in the
// meters window, then the channel's six name characters as they stand.
QString overviewChannelText(bool output, int number, const QString& name);
QString metersChannelText(bool output, int number, const QString& name);

// The number of bands of channel ch's parametric equaliser that act on the sound: level not
// 0 dB (120) and not bypassed. Type and frequency play no part.
int activePeqBands(const device& d, int ch);

// Which sections of a channel the user may see: each true when its lock holds it back.
struct FilterLocks {
    bool geq = false;  // inputs only
    bool peq = false;
    bool xover = false;
};

// The filter block's caption of channel ch (0-7 inputs with the graphic equaliser, 8-15
// outputs without): "<n> GEQ" (then a line break when more follows), "<n> PEQ" and " HP",
// " LP" or " BP" for the crossover filters in use, each left out when its lock holds it
// back; "Bypass" when nothing shows.
QString filterSummary(const device& d, int ch, const FilterLocks& locks);

// The mixer block of output o (0-7): for each input of the device, its number when it is
// routed to the output, a blank when it is not ("1 3 " with inputs 1 and 3 of four).
QString mixerStatus(const device& d, int o);

// The overview's level bar (0..100) for a meter reading: reading / 2.5.
int overviewBarValue(Int32 reading);
// The meters window's bars in pixels: the level bar (0..450) and the compression bar
// (0..331) for a reading.
constexpr int kLevelBarWidth = 450;
constexpr int kCompressionBarWidth = 331;
int levelBarWidth(Int32 reading);
int compressionBarWidth(Int32 reading);

}  // namespace qv::units
