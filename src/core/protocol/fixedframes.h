#pragma once
// Frames with a fixed set of records: the meter poll, the equaliser resets, the
// microphone tables, the FIR taps, and the unlock, password and lock frames. Built without trailer;
// values are clamped to one or two digits and an address outside 0..95 gives the empty frame.

#include <QByteArray>
#include <QList>
#include <array>

namespace qv::proto {

// What the equaliser resets set every band to: 0 dB, 1000 Hz, 0.33 octave (the type PEQ and
// the bypass off are 0).
inline constexpr int kResetLevel = 120;
inline constexpr int kResetFrequency = 980;
inline constexpr int kResetBandwidth = 31;

// "MTR0" for every channel: inputs 0..7, then outputs 0..7; no values.
QByteArray meterRequest(int dev);
// "EQL1" 120 for bands 0..30 of input ch, then "EQb1" 0.
QByteArray geqReset(int dev, int ch);
// Bands 0..7 of channel ch (0..7 inputs, 8..15 outputs): "EQL0" 120, "EQF0" 980,
// "EQB0" 31, "EQT0" 0, "EQb0" 0.
QByteArray peqReset(int dev, int ch);
// "%MP0" (input type) or "%PH0" (phantom power): one record per input, named by index.
// At least the record for input 0 is written (value 0 when the list is empty).
QByteArray inputSwitches(const char* code, int dev, const QList<int>& values);
// "MIC0": one record per input, named by channel.
QByteArray micLevels(int dev, const QList<int>& values);
// "%TP0": the taps of the four output pairs.
QByteArray firTaps(int dev, const std::array<int, 4>& taps);
// "%Lb0": unlocks one device (value 0).
QByteArray unlock(int dev);
// "%LP0": the four password characters as name codes, each record with the device tag.
QByteArray password(int dev, const std::array<int, 4>& codes);
// "%LK0": lock flags 0..17 in ascending order; only the first record carries the device tag.
QByteArray lockFlags(int dev, const std::array<int, 18>& flags);

}  // namespace qv::proto
