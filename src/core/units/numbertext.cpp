#include "units/numbertext.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace qv::units {

Int32 whole(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);  // halves away from zero
    if (r >= static_cast<double>(std::numeric_limits<Int32>::max()))
        return std::numeric_limits<Int32>::max();
    if (r <= static_cast<double>(std::numeric_limits<Int32>::min()))
        return std::numeric_limits<Int32>::min();
    return static_cast<Int32>(r);
}

QString numberText(double v) {
    if (v == 0) return QStringLiteral("0");  // also -0
    // Seven significant digits: the decimal that the arithmetic meant, and still more than
    // any value of the program needs (a delay step of 1/96 ms stays apart from the next one up
    // to the longest delay); 'g' drops trailing zeros and the mark of a whole value.
    return QString::number(v, 'g', 7);
}

QString wholeText(Int32 n) { return QString::number(n); }

namespace {
// A sign and up to ten digits.
template <typename Use>
void withDigits(Int32 n, Use&& use) {
    char digits[11];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
    use(digits, end - digits);
}
}  // namespace

void appendWhole(QByteArray& out, Int32 n) {
    withDigits(n, [&out](const char* d, qsizetype size) { out.append(d, size); });
}

void appendWhole(QString& out, Int32 n) {
    withDigits(n, [&out](const char* d, qsizetype size) {
        out.append(QLatin1StringView(d, size));
    });
}

QString patternText(double v, int decimals, bool zeroBeforeMark) {
    if (decimals < 1) decimals = 1;
    QString s = QString::number(v, 'f', decimals);  // C locale: always a full stop
    bool zero = true;
    for (QChar c : s)
        if (c.isDigit() && c != QLatin1Char('0')) zero = false;
    if (zero && s.startsWith(QLatin1Char('-'))) s.remove(0, 1);
    if (!zeroBeforeMark) {
        const qsizetype digit = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (s.mid(digit, 2) == QLatin1String("0.")) s.remove(digit, 1);
    }
    return s;
}

std::optional<double> readNumber(const QString& text) {
    const QString t = dotonly(text).trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    int digits = 0, marks = 0;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            ++digits;
        else if (t[i] == QLatin1Char('.') && marks == 0)
            ++marks;
        else
            return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // C locale: a full stop
    if (ok) return v;
    // "+3." and "-.5" are numbers toDouble may not take in every form.
    QString n = t;
    if (n.endsWith(QLatin1Char('.'))) n.chop(1);
    const double w = n.toDouble(&ok);
    return ok ? std::optional<double>(w) : std::nullopt;
}

QString dotonly(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

}  // namespace qv::units
