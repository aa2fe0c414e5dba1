#include "units/steps.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "units/display.h"
#include "units/numbertext.h"

namespace qv::units {

namespace {

constexpr Int32 kGainMax = 220;
constexpr Int32 kMixMax = 161;

}  // namespace

std::optional<float> readEntry(const QString& text) {
    const QString t = text.trimmed();
    // Only a plain decimal number: no exponent, no "inf" or "nan", no group separators.
    for (QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'+') return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}

Int32 gainStep(double db) { return std::clamp(whole(db * 4 + 160), 0, kGainMax); }

Int32 mixStep(double db) { return std::clamp(whole(db * 4 + 161), 1, kMixMax); }

Int32 gainFaderStep(int y) {
    const Int32 position = std::clamp(whole((y - 10) + y * 0.1), 0, kGainMax);
    return kGainMax - position;
}

Int32 mixFaderStep(int y) {
    const Int32 position = std::clamp(whole((y - 10) - y * 0.2), 0, kMixMax);
    return kMixMax - position;
}

Int32 sliderStep(int x, int width, Int32 min, Int32 max) {
    if (width <= 0 || max < min) return min;
    return std::clamp(whole(static_cast<double>(x) / width * (max - min)), min, max);
}

std::optional<QString> checkGainEntry(const QString& text) {
    const std::optional<float> entered = readEntry(text);
    if (!entered) return std::nullopt;
    const double db = std::clamp(static_cast<double>(*entered), gainDb(0), gainDb(kGainMax));
    return patternText(db, 2);
}

std::optional<QString> checkMixEntry(const QString& text) {
    if (text.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("off");
    const std::optional<float> entered = readEntry(text);
    if (!entered) return std::nullopt;
    // Up to a quarter dB above 0 rounds to 0 dB; a number never gives "off".
    const double db = std::clamp(static_cast<double>(*entered), mixDb(1), gainDb(kMixMax));
    return wholeText(whole(db));
}

std::optional<Int32> mixEntryStep(const QString& checked) {
    if (checked.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) return 0;
    const std::optional<float> entered = readEntry(checked);
    if (!entered) return std::nullopt;
    return mixStep(*entered);
}

}  // namespace qv::units
