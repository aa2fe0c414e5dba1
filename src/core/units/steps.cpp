#include "units/steps.h"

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

}  // namespace qv::units
