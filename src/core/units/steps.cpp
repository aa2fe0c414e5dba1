/*
 * Converts entered values and pointer positions back to device steps, undoing the maps in
 * display.cpp, and rounds every result through whole. Entered floats are widened to double before
 * scaling; the fader and slider functions clamp a position to its track before turning it into a
 * step.
 */
#include "units/steps.h"

#include <algorithm>

#include "units/numbertext.h"

namespace qv::units {

namespace {
// The entered number as the panel holds it, widened for the arithmetic.
double wide(float x) { return static_cast<double>(x); }
}  // namespace

// Undoes delayMs: 100 ms gives 9600.
Int32 delayStep(float ms) { return whole(wide(ms) * 96); }
Int32 eqLevelStep(float dB) { return whole(wide(dB) * 4 + 120); }
Int32 frequencyStep(float hz) { return whole(wide(hz) - 20); }
Int32 bandwidthStep(float octaves) { return whole(wide(octaves) * 100 - 2); }
Int32 gainStep(float dB) { return whole(wide(dB) * 4 + 160); }
// The halved value is rounded before 40 is added: 0.3 dBu gives whole(0.6) = 1, then 41.
Int32 thresholdStep(float dBu) { return whole(wide(dBu) * 2) + 40; }
Int32 attackStep(float ms) {
    // Below 1 ms a separate scale applies: 0.3 ms gives whole(3.03 - 3) = 0; from 1 ms on, 1 ms
    // gives 7.
    if (ms < 1) return whole(wide(ms) * 10.1 - 3);
    return whole(wide(ms) + 6);
}
Int32 ratioStep(double n) { return whole(n) - 1; }
// 0 dB gives 161 and -40 dB gives 1, matching mixDb.
Int32 mixStep(float dB) { return whole(wide(dB) * 4 + 161); }

Int32 gainFaderStep(int y) {
    constexpr Int32 top = 220;
    // y = 10 gives whole(0 + 1) = 1, position 1, step 219; the clamp keeps the result within
    // 0..220.
    const Int32 position = std::clamp(whole((y - 10) + y * 0.1), 0, top);
    return top - position;
}

Int32 mixFaderStep(int y) {
    constexpr Int32 top = 161;
    const Int32 position = std::clamp(whole((y - 10) - y * 0.2), 0, top);
    return top - position;
}

Int32 sliderStep(int x, int width, Int32 min, Int32 max) {
    // A zero or negative width or an inverted range returns min instead of dividing by zero.
    if (width <= 0 || max < min) return min;
    // Width 200, range 0..100 and x 50 give 0 + whole(25) = 25; an x beyond the track is clamped
    // to the range.
    return std::clamp(min + whole(static_cast<double>(x) / width * (max - min)), min, max);
}

Int32 gainOfFaderPosition(int position) { return 220 - position; }
Int32 geqLevelStep(int position, GeqRange range) {
    // Integer division: position 51 in the six-dB range gives 239 / 2 = 119, so an odd position
    // takes the lower level.
    return range == GeqRange::sixDb ? (290 - position) / 2 : 170 - position;
}
// y = 45 gives whole(40 - 11.25) = 29.
int geqDragPosition(int y) { return std::clamp(whole((y - 5) - y / 4.0), 0, 100); }

}  // namespace qv::units
