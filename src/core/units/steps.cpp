#include "units/steps.h"

#include <algorithm>

#include "units/numbertext.h"

namespace qv::units {

namespace {
// The entered number as the panel holds it, widened for the arithmetic.
double wide(float x) { return static_cast<double>(x); }
}  // namespace

Int32 delayStep(float ms) { return integerPart(wide(ms) * 96 + 0.5); }
Int32 eqLevelStep(float dB) { return integerPart(wide(dB) * 4 + 120); }
Int32 frequencyStep(float hz) { return integerPart(wide(hz) - 20); }
Int32 bandwidthStep(float octaves) { return integerPart(wide(octaves) * 100 - 1.5); }
Int32 gainStep(float dB) { return integerPart(wide(dB) * 4 + 160); }
Int32 thresholdStep(float dBu) { return integerPart(wide(dBu) * 2) + 40; }
Int32 attackStep(float ms) {
    if (ms < 1) return integerPart(wide(ms) * 10.1 - 3);
    return integerPart(wide(ms) + 6);
}
Int32 ratioStep(double n) { return integerPart(n) - 1; }
Int32 mixStep(float dB) { return integerPart(wide(dB) * 4 + 161); }

Int32 gainOfFaderPosition(int position) { return 220 - position; }
Int32 gainFaderStep(int y) {
    return gainOfFaderPosition(std::clamp(whole((y - 10) + y * 0.1), 0, 220));
}
Int32 geqLevelStep(int position, GeqRange range) {
    return range == GeqRange::sixDb ? (290 - position) / 2 : 170 - position;
}
int geqDragPosition(int y) { return std::clamp(whole((y - 5) - y / 4.0), 0, 100); }

}  // namespace qv::units
