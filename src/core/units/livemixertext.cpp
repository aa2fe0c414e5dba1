/*
 * Builds the live mixer's strip labels and equaliser line from a device record and turns meter
 * readings into cover heights, leaving the band count to activePeqBands.
 */
#include "units/livemixertext.h"

#include <algorithm>
#include <cmath>

#include "units/numbertext.h"
#include "units/overviewtext.h"

namespace qv::units {

namespace {
constexpr Int32 kFullScale = 255;  // the top meter reading
}  // namespace

QString liveChannelText(int number, const QString& name) {
    return wholeText(number) + QStringLiteral(": ") + name;
}

QString peqActiveText(const device& d, int input) {
    const int n = activePeqBands(d, input);
    return n > 0 ? wholeText(n) + QStringLiteral(" peq active") : QString();
}

int liveMeterCover(Int32 reading) {
    const Int32 m = std::clamp<Int32>(reading, 0, kFullScale);
    // Reading 255 gives |220 - 220| = 0, no cover; 0 gives 220; 128 gives |110.43 - 220| = 109.57,
    // made whole 110.
    return whole(std::abs(m * kLiveMeterHeight / double(kFullScale) - kLiveMeterHeight));
}

}  // namespace qv::units
