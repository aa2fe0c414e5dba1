/*
 * Builds a message such as "index 5 outside 0..3" and throws OutOfRange.
 */
#include "model/checked.h"

namespace qv {

void throwOutOfRange(long long index, long long upper) {
    throw OutOfRange("index " + std::to_string(index) + " outside 0.." + std::to_string(upper));
}

}  // namespace qv
