#pragma once
// Display values to device steps: what a typed entry, a dragged fader or a panel slider
// stores. The other direction is display.h.
//
// Every real number becomes a step through the program's one rounding rule (whole(),
// numbertext.h), so a value never stores one step low. Each function keeps its result
// within the parameter's range.
//
// Typed entries are read strictly: a text that is not a plain decimal number (an empty
// field, a lone "-", "1.2.3") reads as nothing and is not applied. A number is held in
// single precision, as the entry panels always have.

#include <QString>
#include <optional>

#include "model/records.h"

namespace qv::units {

// ---- reading a typed entry ----

// The number a typed text stands for: a decimal number with an optional sign, blanks
// around it ignored; nothing for any other text.
std::optional<float> readEntry(const QString& text);

// ---- values to steps ----

// Channel gain in dB to its step (0..220, 160 = 0 dB).
Int32 gainStep(double db);
// Mixer level in dB to its step (1..161, 161 = 0 dB); "off" (step 0) is never a number.
Int32 mixStep(double db);

// ---- pointer positions to steps ----

// The gain fader of the gain window (220 pixels, +15 dB at the top): the gain a drag to
// height y (pixels from the fader's top edge) sets. Position (y - 10) + 0.1 y, held within
// 0..220, gain 220 minus it.
Int32 gainFaderStep(int y);
// The mixer fader (0 dB at the top, off at the bottom): position (y - 10) - 0.2 y held
// within 0..161, level 161 minus it.
Int32 mixFaderStep(int y);
// A horizontal panel slider of `width` pixels: the value at x pixels from its left edge,
// x / width of the span max - min, held within min..max.
Int32 sliderStep(int x, int width, Int32 min, Int32 max);

// ---- typed entries brought into range ----

// A typed gain brought within -40..+15 dB and written with two decimals ("3.33",
// "15.00", "-40.00"); nothing when the text is not a number.
std::optional<QString> checkGainEntry(const QString& text);
// A typed mixer level: "off" in any letter case stays "off"; a number is brought within
// -40..0 dB and written as a whole number of dB ("-12", "0", "-40"); nothing otherwise.
std::optional<QString> checkMixEntry(const QString& text);
// The step of a mixer entry that checkMixEntry() wrote: 0 for "off", else mixStep().
std::optional<Int32> mixEntryStep(const QString& checked);

}  // namespace qv::units
