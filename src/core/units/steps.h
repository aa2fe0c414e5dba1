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

}  // namespace qv::units
