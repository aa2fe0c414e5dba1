#pragma once
// Entered numbers and pointer positions to device steps: the way back from display.h.
//
// Each takes a number in the unit the user sees (as the value panel holds it: a 32-bit
// float, so that a typed text and the step it gives agree on every machine) and returns the
// processor's step, the nearest one by the program's one rounding rule (whole()), so that a
// typed or dragged value never stores a step below (or above) the one it is nearest to, and
// every number the value panel writes gives back the step it was written from. None of the
// number conversions limits its result: the panel limits the number first. The pointer
// conversions keep their result within the control's range.

#include <algorithm>

#include "model/records.h"
#include "units/display.h"

namespace qv::units {

// ---- stepping a stored value ----

// The device steps a field takes. A stored value outside them (a processor can report one)
// is taken as the nearer end before a step starts from it, so that no step ever sends a
// value outside the field's range: a gain of 300 steps down to 219, not 299.
struct StepRange {
    Int32 min = 0;
    Int32 max = 0;
    constexpr Int32 held(Int32 stored) const { return std::clamp(stored, min, max); }
    // The stored value held to the range, moved by `by` steps and held again.
    constexpr Int32 stepped(Int32 stored, Int32 by) const { return held(held(stored) + by); }
};
// A channel gain: 0 (-40 dB) to 220 (+15 dB); the gain window's and the live mixer's faders.
inline constexpr StepRange gainRange{0, 220};
// A mixer level: 0 (off) to 161 (0 dB).
inline constexpr StepRange mixRange{0, 161};

// ---- entered numbers ----

// Delay in ms to 1/96 ms steps: 10.417 -> 1000, 0.01 -> 1.
Int32 delayStep(float ms);
// Equaliser band level in dB to 0.25 dB steps from -30 dB: 0 -> 120, -2.3 -> 111.
Int32 eqLevelStep(float dB);
// Frequency in Hz to hertz minus 20: 1000 -> 980.
Int32 frequencyStep(float hz);
// Equaliser bandwidth in octaves (value / 100 + 0.02) to its step: 0.39 -> 37, 1 -> 98.
Int32 bandwidthStep(float octaves);
// Channel gain in dB to 0.25 dB steps from -40 dB: -2.3 -> 151 (-2.25 dB), 3.33 -> 173.
Int32 gainStep(float dB);
// Compressor or limiter threshold in dBu to half-dB steps from -20 dBu: -10.3 -> 19
// (-10.5 dBu), -10.2 -> 20 (-10 dBu).
Int32 thresholdStep(float dBu);
// Compressor or limiter attack in ms: below 1 ms tenths by the processor's factor 10.1
// (0.3 -> 0, 0.9 -> 6), from 1 ms whole milliseconds (1 -> 7, 100 -> 106).
Int32 attackStep(float ms);
// Compressor ratio 1:n to its step n - 1 (the ratio's number is held as a double).
Int32 ratioStep(double n);
// Mixer level in dB to its step: -40 -> 1, -3 -> 149, 0 -> 161. "off" is step 0, which no
// level gives.
Int32 mixStep(float dB);

// ---- pointer positions and slider positions ----

// The gain window's fader (220 pixels, +15 dB at the top): the gain a drag to height y
// (pixels from the fader's top edge) sets. Position (y - 10) + 0.1 y, held within 0..220;
// the gain is 220 minus it. The live mixer's faders are the same.
Int32 gainFaderStep(int y);
// The mixer window's fader (0 dB at the top, off at the bottom): position (y - 10) - 0.2 y
// held within 0..161; the level is 161 minus it.
Int32 mixFaderStep(int y);
// A horizontal panel slider of `width` pixels: the value at x pixels from its left edge,
// min + x / width of the span max - min, held within min..max (so that the value under the
// mouse is the one the slider shows there, also for a range that does not start at 0).
Int32 sliderStep(int x, int width, Int32 min, Int32 max);
// The gain of a gain fader's position (0..220, display.h): 220 - position.
Int32 gainOfFaderPosition(int position);
// The band level of a graphic equaliser slider position in its range (display.h): +/-6 dB
// (290 - position) div 2, so 0 -> 145, 1 and 2 -> 144, 99 and 100 -> 95; +/-12 dB
// 170 - position. No further limit.
Int32 geqLevelStep(int position, GeqRange range);
// The graphic equaliser slider position (150 pixels, 0..100) that a drag to height y sets:
// 0.75 y - 5 made whole and held within 0..100 (0 up to y = 7, 100 from y = 140).
int geqDragPosition(int y);

}  // namespace qv::units
