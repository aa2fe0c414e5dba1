/*
 * Turns the processor's integer steps into display values by fixed linear maps, then into captions
 * by passing each value to number or pattern text and adding a unit. Each caption function calls
 * its value function, so a change to a scale shows in both. The delay functions read a stored unit
 * text: delayText dispatches on delayUnitOf, which takes any text other than ms or ft as metres,
 * while delayUnitRowOf gives row 0 (ms) for any text other than "m " or ft.
 */
#include "units/display.h"

#include <cmath>

#include "units/numbertext.h"
#include "units/valuenames.h"

namespace qv::units {

// Step 160 gives 160 * 0.25 - 40 = 0 dB; step 220 gives +15 dB.
double gainDb(Int32 step) { return step * 0.25 - 40; }
double eqDb(Int32 step) { return step * 0.25 - 30; }
// Step 40 gives 0 dBu; dividing by 2.0 keeps odd steps at the half dB that an integer division
// would drop.
double thresholdDbu(Int32 step) { return step / 2.0 - 20; }
// 96 steps a millisecond: step 9600 is 100 ms.
double delayMs(Int32 step) { return step / 96.0; }
// Goes through milliseconds, so step 9600 is 100 / 2.919, about 34.26 m.
double delayMetres(Int32 step) { return delayMs(step) / kMsPerMetre; }
double delayFeet(Int32 step) { return delayMs(step) / kMsPerFoot; }
Int32 frequencyHz(Int32 step) { return step + 20; }
double bandwidthOctaves(Int32 step) { return step * 0.01 + 0.02; }
double bandwidthQ(Int32 step) {
    // Step 98 is 1 octave, so P = 2 and Q = sqrt(2) / 1, about 1.414; the +0.02 offset keeps P
    // above 1 even at step 0.
    const double p = std::pow(2.0, bandwidthOctaves(step));
    return std::sqrt(p) / (p - 1);
}
// Step 1 is -40 dB and 161 is 0 dB; step 0 still yields -40.25 here, and the mixer texts show off
// for it instead.
double mixDb(Int32 step) { return (step - 1) / 4.0 - 40; }
// Step 220 (+15 dB) puts the fader at position 0, the top.
int gainFaderPosition(Int32 step) { return 220 - step; }
int geqSliderPosition(Int32 level, GeqRange range) {
    // Level 120 gives 290 - 240 = 50 in the six-dB range and 170 - 120 = 50 in the twelve-dB
    // range.
    return range == GeqRange::sixDb ? 290 - 2 * level : 170 - level;
}
Int32 ratioDenominator(Int32 step) { return step + 1; }
// Step 7 gives 7 * 6 + 6 = 48 dB/Oct.
Int32 slopeDbPerOctave(Int32 step) { return step * 6 + 6; }

QString gainText(Int32 step) { return numberText(gainDb(step)) + QStringLiteral("dB"); }
QString eqLevelText(Int32 step) { return numberText(eqDb(step)) + QStringLiteral("dB"); }
// Same value as eqLevelText, followed by the blank the graphic equaliser's caption carries.
QString geqLevelText(Int32 step) { return numberText(eqDb(step)) + QStringLiteral("dB "); }
QString thresholdText(Int32 step) { return numberText(thresholdDbu(step)) + QStringLiteral("dBu"); }
// The pattern writes no zero before the mark, so step 0 reads .000ms.
QString delayMsText(Int32 step) { return patternText(delayMs(step), 3) + QStringLiteral("ms"); }
QString delayMetresText(Int32 step) {
    return patternText(delayMetres(step), 2) + QStringLiteral("m");
}
QString delayFeetText(Int32 step) { return patternText(delayFeet(step), 2) + QStringLiteral("ft"); }

// Letter case is ignored; every text other than ms or ft yields metres.
DelayUnit delayUnitOf(const QString& unit) {
    if (unit.compare(QLatin1String("ms"), Qt::CaseInsensitive) == 0) return DelayUnit::milliseconds;
    if (unit.compare(QLatin1String("ft"), Qt::CaseInsensitive) == 0) return DelayUnit::feet;
    return DelayUnit::metres;
}

QStringList delayUnitRows() {
    // The metres row keeps its trailing blank, the same two characters delayUnitRowOf matches for
    // row 1.
    return {QStringLiteral("ms"), QStringLiteral("m "), QStringLiteral("ft")};
}

int delayUnitRowOf(const QString& unit) {
    // Only "m " with its blank matches row 1; a bare "m" falls through to row 0.
    if (unit.compare(QLatin1String("m "), Qt::CaseInsensitive) == 0) return 1;
    if (unit.compare(QLatin1String("ft"), Qt::CaseInsensitive) == 0) return 2;
    return 0;
}

QString delayText(Int32 step, const QString& unit) {
    // Metres breaks to the return after the switch, which also gives the function a result on
    // every path.
    switch (delayUnitOf(unit)) {
        case DelayUnit::milliseconds:
            return delayMsText(step);
        case DelayUnit::feet:
            return delayFeetText(step);
        case DelayUnit::metres:
            break;
    }
    return delayMetresText(step);
}

QString frequencyText(Int32 step) { return wholeText(frequencyHz(step)) + QStringLiteral("Hz"); }
QString bandwidthText(Int32 step) {
    return numberText(bandwidthOctaves(step)) + QStringLiteral("Oct");
}
QString qText(Int32 step) { return QStringLiteral("Q=") + patternText(bandwidthQ(step), 3); }
QString mixLevelText(Int32 step) {
    // Step 0 is off in both mixer texts; this form has no unit, the readout capitalises Off and
    // adds dB.
    return step == 0 ? QStringLiteral("off") : numberText(mixDb(step));
}
QString mixReadoutText(Int32 step) {
    return step == 0 ? QStringLiteral("Off") : numberText(mixDb(step)) + QStringLiteral("dB");
}
QString ratioText(Int32 step) { return QStringLiteral("1:") + wholeText(ratioDenominator(step)); }
// The attack caption from valuenames.h is followed directly by ms.
QString attackText(Int32 step) { return attack(step) + QStringLiteral("ms"); }
// Only 1 reads as inverted; every other value shows + Polarity.
QString polarityText(Int32 pol) {
    return pol == 1 ? QStringLiteral("- Polarity") : QStringLiteral("+ Polarity");
}
QString slopeText(Int32 step) {
    return wholeText(slopeDbPerOctave(step)) + QStringLiteral("dB/Oct");
}

}  // namespace qv::units
