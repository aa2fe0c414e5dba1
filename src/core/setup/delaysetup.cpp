/*
 * Builds and reads back the temperature rows of the delay set-up, one row per whole degree from
 * kLowestTemperature to kHighestTemperature. It gives a row's text, the row index for a
 * temperature and the temperature a row's text holds.
 */
#include "setup/delaysetup.h"

#include <cmath>

namespace qv {

QString temperatureRow(int t) {
    const double f = double(t) * 9.0 / 5.0 + 32.0;
    const double whole = std::round(f);
    const QString fahrenheit =
        std::abs(f - whole) < 1e-9 ? QString::number(qint64(whole)) : QString::number(f, 'f', 1);
    return QStringLiteral("%1 C (%2F)").arg(t).arg(fahrenheit);
}

QStringList temperatureRows() {
    QStringList rows;
    for (int t = kLowestTemperature; t <= kHighestTemperature; ++t) rows << temperatureRow(t);
    return rows;
}

int temperatureRowOf(Int32 t) {
    // The temperature is clamped first, then shifted: 45 gives 40, which is row 50; -20 gives -10,
    // which is row 0.
    return qBound(kLowestTemperature, t, kHighestTemperature) - kLowestTemperature;
}

Int32 temperatureOf(const QString& shown) {
    const QString head = shown.left(3).trimmed();
    qsizetype i = 0;
    const bool negative = i < head.size() && head[i] == u'-';
    if (negative || (i < head.size() && head[i] == u'+')) ++i;
    Int32 value = 0;
    // Only ASCII digits count, so any other digit character ends the number.
    for (; i < head.size() && head[i].isDigit() && head[i].unicode() < 128; ++i)
        value = value * 10 + (head[i].unicode() - u'0');
    return negative ? -value : value;
}

}  // namespace qv
