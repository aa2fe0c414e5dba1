#pragma once
// The texts and meter sizes of the live mixer, built from a device record. The window only
// places what these return.

#include <QString>

#include "model/records.h"

namespace qv::units {

// A strip's channel label: the channel's number on its side (1..8), ": ", then its six name
// characters as they stand, trailing blanks kept ("3: KICK  ").
QString liveChannelText(int number, const QString& name);

// The equaliser panel's line: "<n> peq active" for the input's parametric bands that act on
// the sound (activePeqBands(), overviewtext.h), one or more; else empty.
QString peqActiveText(const device& d, int input);

// The height of a strip meter's cover (0..220 pixels, the meter column's unlit part from the
// top) for a meter reading: 220 - reading * 220 / 255, made whole. Readings beyond 0..255
// are taken as the nearest end, so the cover never leaves the column.
constexpr int kLiveMeterHeight = 220;
int liveMeterCover(Int32 reading);

}  // namespace qv::units
