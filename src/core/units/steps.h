#pragma once
// Entered numbers to device steps: the way back from display.h.
//
// Each takes a number in the unit the user sees (as the value panel holds it: a 32-bit
// float, so that a typed text and the step it gives agree on every machine) and returns the
// processor's step. The step is the integer part of the conversion (integerPart()); where
// the nearest step is meant the conversion carries its own rounding term (+ 0.5 for the
// delay, - 1.5 for the bandwidth, the factor 10.1 below 1 ms of attack), so that every
// number the value panel writes gives back the step it was written from. None limits its
// result: the panel limits the number first.

#include "model/records.h"
#include "units/display.h"

namespace qv::units {

// Delay in ms to 1/96 ms steps, to the nearest step: 10.417 -> 1000, 0.01 -> 1.
Int32 delayStep(float ms);
// Equaliser band level in dB to 0.25 dB steps from -30 dB: 0 -> 120.
Int32 eqLevelStep(float dB);
// Frequency in Hz to hertz minus 20: 1000 -> 980.
Int32 frequencyStep(float hz);
// Equaliser bandwidth in octaves to its step, to the nearest: 0.39 -> 37, 1 -> 98.
Int32 bandwidthStep(float octaves);
// Channel gain in dB to 0.25 dB steps from -40 dB: -2.3 -> 150 (the step below).
Int32 gainStep(float dB);
// Compressor or limiter threshold in dBu: the half-dB count is taken towards zero before
// the offset, so -10.3 -> 20 (-10 dBu) and -10.5 -> 19.
Int32 thresholdStep(float dBu);
// Compressor or limiter attack in ms: below 1 ms tenths (0.3 -> 0, 0.9 -> 6), from 1 ms whole
// milliseconds (1 -> 7, 100 -> 106).
Int32 attackStep(float ms);
// Compressor ratio 1:n to its step n - 1 (the ratio's number is held as a double).
Int32 ratioStep(double n);
// Mixer level in dB (whole decibels) to its step: -40 -> 1, -3 -> 149, 0 -> 161. "off" is
// step 0, which no level gives.
Int32 mixStep(float dB);

// ---- slider positions and pointer heights to steps ----

// The gain of a gain fader's position (0..220, display.h): 220 - position.
Int32 gainOfFaderPosition(int position);
// The gain a drag of a gain fader (220 pixels, +15 dB at the top) to height y sets, y in
// pixels from the fader's top edge: position (y - 10) + 0.1 y made whole and held within
// 0..220, the gain 220 minus it (y 9 or less +15 dB, 50 -> 175, 210 or more -40 dB).
Int32 gainFaderStep(int y);
// The band level of a graphic equaliser slider position in its range (display.h): +/-6 dB
// (290 - position) div 2, so 0 -> 145, 1 and 2 -> 144, 99 and 100 -> 95; +/-12 dB
// 170 - position. No further limit.
Int32 geqLevelStep(int position, GeqRange range);
// The graphic equaliser slider position (150 pixels, 0..100) that a drag to height y sets:
// 0.75 y - 5 made whole and held within 0..100 (0 up to y = 7, 100 from y = 140).
int geqDragPosition(int y);

}  // namespace qv::units
