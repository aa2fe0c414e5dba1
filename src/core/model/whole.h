#pragma once
// whole(v): the program's one conversion of a Double to an Int32, used wherever a
// computed value becomes a pixel, a list row, a level or a device step, so that drawing,
// hit tests and drags land on the same integer.

#include <cmath>
#include <limits>

#include "model/records.h"

namespace qv {

// To the nearest integer, halves away from zero (0.5 -> 1, -0.75 -> -1). A value beyond
// Int32 gives the nearest limit and NaN gives 0, so no input is undefined.
inline Int32 whole(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<Int32>::min();
    constexpr double hi = std::numeric_limits<Int32>::max();
    const double r = std::round(v);
    if (r <= lo) return std::numeric_limits<Int32>::min();
    if (r >= hi) return std::numeric_limits<Int32>::max();
    return static_cast<Int32>(r);
}

}  // namespace qv
