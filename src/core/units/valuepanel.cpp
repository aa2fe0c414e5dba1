/*
 * Implements the value panel's paths: panelRange sets up the slider, sliderText writes a slider
 * position, checkvalue limits a typed number and rewrites it in the type's form, and entryStep
 * turns that checked text into a device step through steps.h. The small type predicates group the
 * frequencies, levels, thresholds and attacks so that every switch treats a group alike.
 * checkvalue must run before entryStep, which limits nothing and reads only the forms checkvalue
 * writes.
 */
#include "units/valuepanel.h"

#include <algorithm>

#include "units/display.h"
#include "units/numbertext.h"
#include "units/steps.h"

namespace qv::units {

namespace {

// Relies on the two crossover and two FIR frequency types being numbered 7 to 10 in a row.
bool isFrequency(int t) {
    return t == editPeqFrequency || (t >= editXoverHighFrequency && t <= editFirLowFrequency);
}
bool isLevel(int t) { return t == editPeqLevel || t == editGeqLevel; }
bool isThreshold(int t) { return t == editCompThreshold || t == editLimThreshold; }
bool isAttack(int t) { return t == editCompAttack || t == editLimAttack; }

// Rounds by whole(), the rounding rule steps.h also uses, so the written number and the step read
// back from it agree.
QString wholeNumber(double x) { return wholeText(whole(x)); }

// The panel's number forms: "#.000", "-#.00", "##0.00", "-#.0", "#.0", "#" and "-#".
QString attackForm(double ms) {
    // From 1 ms on only whole milliseconds exist, so a typed 2.4 is rounded and written "2.0".
    return ms < 1 ? patternText(ms, 1) : wholeNumber(ms) + QStringLiteral(".0");
}

QString numberForm(int t, double x) {
    if (t == editDelay) return patternText(x, 3);
    if (isLevel(t) || t == editGain) return patternText(x, 2);
    if (isFrequency(t)) return wholeNumber(x);
    if (t == editPeqBandwidth) return patternText(x, 2, /*zeroBeforeMark=*/true);
    if (isThreshold(t)) return patternText(x, 1);
    if (isAttack(t)) return attackForm(x);
    return wholeNumber(x);  // the mixer: whole decibels
}

// The slider measure of a typed number x is scale * x + offset; the limits of x are the
// slider's ends in that measure.
struct Measure {
    double scale;
    double offset;
};

// Worked: a typed delay of 700 ms measures 96 * 700 = 67200, above the maximum 62400, so
// checkvalue sets it to 62400 / 96 = 650 and writes "650.000". A level's 0..180 is -30..+15 dB, a
// threshold's 0..80 is -20..+20 dBu.
Measure measureOf(int t) {
    if (t == editDelay) return {96, 0};
    if (isLevel(t)) return {4, 120};
    if (isFrequency(t)) return {1, -20};
    if (t == editPeqBandwidth) return {100, -2};
    if (t == editGain || t == editMixLevel) return {4, 160};
    if (isThreshold(t)) return {2, 40};
    return {1, 0};
}

}  // namespace

// Relies on the sixteen types being numbered 1 to 16 without gaps.
bool isEditType(int type) { return type >= editDelay && type <= editMixLevel; }

// Where a type has a measure, the page step is one display unit in slider positions: 96 make 1 ms,
// 4 make 1 dB, 2 make 1 dBu; the bandwidth pages by 0.1 octave.
PanelRange panelRange(int type) {
    switch (type) {
        case editDelay:
            return {0, 62400, 96, QStringLiteral("ms")};
        case editPeqLevel:
        case editGeqLevel:
            return {0, 180, 4, QStringLiteral("dB")};
        case editPeqFrequency:
        case editXoverHighFrequency:
        case editXoverLowFrequency:
        case editFirHighFrequency:
        case editFirLowFrequency:
            return {0, 29980, 1, QStringLiteral("Hz")};
        case editPeqBandwidth:
            return {0, 359, 10, QStringLiteral("Oct")};
        case editGain:
            return {0, 220, 4, QStringLiteral("dB")};
        case editCompThreshold:
        case editLimThreshold:
            return {0, 80, 2, QStringLiteral("dBu")};
        case editCompAttack:
        case editLimAttack:
            return {0, 106, 1, QStringLiteral("ms")};
        case editCompRatio:
            return {1, 40, 1, QString()};
        case editMixLevel:
            return {0, 161, 4, QStringLiteral("dB")};
        default:
            return {};
    }
}

int sliderPosition(int type, Int32 step) { return type == editCompRatio ? step + 1 : step; }

QString sliderText(int type, int s) {
    switch (type) {
        case editDelay:
            return patternText(delayMs(s), 3);
        case editPeqLevel:
        case editGeqLevel:
            return patternText(eqDb(s), 2);
        case editGain:
            return patternText(gainDb(s), 2);
        case editPeqBandwidth:
            return patternText(bandwidthOctaves(s), 2, true);
        case editCompThreshold:
        case editLimThreshold:
            return patternText(thresholdDbu(s), 1);
        case editCompAttack:
        case editLimAttack:
            // Positions 0..6 are 0.3..0.9 ms in tenths, 7 and above whole milliseconds: 7 gives 1,
            // 106 gives 100, the same split as attack() in valuenames.
            return patternText(s <= 6 ? s / 10.0 + 0.3 : s - 6.0, 1);
        case editCompRatio:
            return QStringLiteral("1:") + wholeText(s);
        case editMixLevel:
            return s == 0 ? QStringLiteral("off") : patternText(mixDb(s), 2);
        default:
            // The five frequency types share this branch; any other type gives the empty text.
            return isFrequency(type) ? wholeText(frequencyHz(s)) : QString();
    }
}

std::optional<QString> checkvalue(int type, const QString& text) {
    if (!isEditType(type)) return std::nullopt;
    // Accepts "off" in any case and with spaces around it, and writes it in the lower-case form
    // that entryStep compares exactly.
    if (type == editMixLevel &&
        text.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("off");
    if (type == editCompRatio) {
        // The first two characters are the "1:" of the ratio, whatever they hold.
        const std::optional<double> n = readNumber(text.mid(2));
        if (!n) return std::nullopt;
        // The ratio's number is held to the slider's 1..40, so "1:50" becomes "1:40".
        const double x = std::clamp(*n, 1.0, 40.0);
        return QStringLiteral("1:") + wholeNumber(x);
    }
    const std::optional<double> typed = readNumber(text);
    if (!typed) return std::nullopt;
    // The number is narrowed to a 32-bit float here, as steps.h takes it, so limiting and the
    // later step conversion see the same value.
    float x = static_cast<float>(*typed);
    const PanelRange r = panelRange(type);
    if (isAttack(type)) {
        // Attack limits are in milliseconds, not slider positions: the maximum 106 less 6 gives
        // 100 ms and the minimum 0 plus 0.3 gives 0.3 ms.
        if (x > r.maximum - 6) x = static_cast<float>(r.maximum - 6.0);
        if (x < r.minimum + 0.3) x = static_cast<float>(r.minimum + 0.3);
    } else {
        const Measure m = measureOf(type);
        // Beyond either end the number is set back to that end in typed units: a level of 20 dB
        // measures 200, above 180, and becomes (180 - 120) / 4 = 15 dB.
        if (m.scale * x + m.offset > r.maximum)
            x = static_cast<float>((r.maximum - m.offset) / m.scale);
        if (m.scale * x + m.offset < r.minimum)
            x = static_cast<float>((r.minimum - m.offset) / m.scale);
    }
    return numberForm(type, x);
}

std::optional<Int32> entryStep(int type, const QString& checked) {
    if (!isEditType(type)) return std::nullopt;
    // Only the exact "off" that checkvalue writes gives step 0; any other spelling is read as a
    // number and fails.
    if (type == editMixLevel && checked == QLatin1String("off")) return 0;
    if (type == editCompRatio) {
        // Skips the "1:" the same way checkvalue did, so the number read is the one it wrote.
        const std::optional<double> n = readNumber(checked.mid(2));
        if (!n) return std::nullopt;
        return ratioStep(*n);
    }
    const std::optional<double> typed = readNumber(checked);
    if (!typed) return std::nullopt;
    const float x = static_cast<float>(*typed);
    if (type == editDelay) return delayStep(x);
    if (isLevel(type)) return eqLevelStep(x);
    if (isFrequency(type)) return frequencyStep(x);
    if (type == editPeqBandwidth) return bandwidthStep(x);
    if (type == editGain) return gainStep(x);
    if (isThreshold(type)) return thresholdStep(x);
    if (isAttack(type)) return attackStep(x);
    // Only the mixer level reaches this line; every other edit type has returned above.
    return mixStep(x);
}

}  // namespace qv::units
