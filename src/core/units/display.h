#pragma once
// Device steps to display values and texts.
//
// Every parameter is held, stored and sent in the processor's own integer steps and
// converted only to be shown. The functions here go one way, from a device step to what
// the user sees, and are named for what they return: gainDb(step) is the gain in dB of a
// gain step, gainText(step) its caption. Conversions the other way (a typed or dragged
// value to a device step) are named for the step they return (gainStep(...)) and live
// beside these in steps.h.
//
// A text is a number followed directly by its unit, no blank between. Numbers without a
// pattern are number text (numbertext.h); the delay patterns always show a full stop.

#include <QString>
#include <QStringList>

#include "model/records.h"

namespace qv::units {

// ---- values ----

// Channel gain: 0.25 dB steps, 160 = 0 dB (0..220 = -40..+15 dB).
double gainDb(Int32 step);
// Parametric and graphic equaliser band level: 0.25 dB steps, 120 = 0 dB (0..180 = -30..+15).
double eqDb(Int32 step);
// Compressor and limiter threshold: 0.5 dB steps from -20 dBu (0..80 = -20..+20 dBu).
double thresholdDbu(Int32 step);
// Delay: steps of 1/96 ms (0..62400 = 0..650 ms).
double delayMs(Int32 step);
// Delay as a distance, by the program's fixed speed of sound: 2.919 ms a metre, 0.889 ms a
// foot. Neither follows the temperature chosen in the delay set-up.
constexpr double kMsPerMetre = 2.919;
constexpr double kMsPerFoot = 0.889;
double delayMetres(Int32 step);
double delayFeet(Int32 step);
// Frequencies (equaliser, crossover, FIR): hertz minus 20 (0..29980 = 20..30000 Hz).
Int32 frequencyHz(Int32 step);
// Equaliser bandwidth in octaves: value / 100 + 0.02 (0..359 = 0.02..3.61).
double bandwidthOctaves(Int32 step);
// The Q of an equaliser bandwidth: with P = 2 ^ octaves, sqrt(P) / (P - 1).
double bandwidthQ(Int32 step);
// Mixer level: 0 is off (no dB value), 1..161 = -40..0 dB in 0.25 dB steps.
double mixDb(Int32 step);
// The vertical gain fader (gain window, live mixer): position 0 at the top of its track is
// +15 dB, 220 at the bottom -40 dB; position = 220 - step.
int gainFaderPosition(Int32 step);
// The live mixer's graphic equaliser sliders (positions 0..100, 0 at the top) show a band
// level in one of two ranges: +/-6 dB, two positions a step (290 - 2 * level: 145 at the top,
// 95 at the bottom), or +/-12 dB, one position a step (170 - level: 170 .. 70). Level 120
// (0 dB) is position 50 in both. A level beyond the range gives a position beyond 0..100.
enum class GeqRange { sixDb, twelveDb };
int geqSliderPosition(Int32 level, GeqRange range);
// Compressor ratio 1:n, n = value + 1 (0..39 = 1:1..1:40).
Int32 ratioDenominator(Int32 step);
// Crossover slope in dB per octave: value * 6 + 6 (0..7 = 6..48).
Int32 slopeDbPerOctave(Int32 step);

// ---- captions ----

QString gainText(Int32 step);         // "0dB", "0.25dB", "-40dB"
QString eqLevelText(Int32 step);      // "0dB", "-29.75dB"
QString geqLevelText(Int32 step);     // "0dB ", "-29.75dB ": the graphic equaliser's, a blank after
QString thresholdText(Int32 step);    // "-20dBu", "0.5dBu"
QString delayMsText(Int32 step);      // "100.000ms", ".000ms" (pattern "#.000")
QString delayMetresText(Int32 step);  // "34.26m" (pattern "#.00")
QString delayFeetText(Int32 step);    // "112.49ft" (pattern "#.00")
// The program's delay unit (Main::dlyunit): "ms" milliseconds, "ft" feet, any other text
// metres; letter case is ignored.
enum class DelayUnit { milliseconds, metres, feet };
DelayUnit delayUnitOf(const QString& unit);
// The units as the delay set-up lists them and the files carry them: "ms", "m " (metres,
// with its blank) and "ft".
QStringList delayUnitRows();
// The row of a stored unit, letter case ignored: "m " 1, "ft" 2, anything else "ms" 0.
int delayUnitRowOf(const QString& unit);
// The delay in the program's delay unit.
QString delayText(Int32 step, const QString& unit);
QString frequencyText(Int32 step);   // "1000Hz"
QString bandwidthText(Int32 step);   // "0.33Oct"
QString qText(Int32 step);           // "Q=4.362", "Q=.907" (pattern "#.000")
QString mixLevelText(Int32 step);    // "off", "-40", "0": the mixer's heading carries the unit
QString mixReadoutText(Int32 step);  // "Off", "-40dB", "-2.25dB", "0dB": the mixer window's strips
QString ratioText(Int32 step);       // "1:4"
QString attackText(Int32 step);      // "0.3ms", "100ms"
QString polarityText(Int32 pol);     // "- Polarity" when inverted (1), else "+ Polarity"
QString slopeText(Int32 step);       // "48dB/Oct"

}  // namespace qv::units
