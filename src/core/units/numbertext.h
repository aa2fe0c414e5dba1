#pragma once
// Numbers as the program writes them, and the one rounding rule it uses.
//
// Every number that a window, the printed report or a file shows as text goes through
// these functions, so that the whole program writes numbers one way: a full stop as the
// decimal mark whatever the user's locale, and the same rounding everywhere.

#include <QByteArray>
#include <QString>
#include <optional>

#include "model/records.h"

namespace qv::units {

// The program's one conversion of a computed size or value to a whole number (bar
// widths, bar values, any "whole(...)"): the nearest integer, halves away from zero.
// Values beyond the Int32 range give its nearest end; NaN gives 0.
Int32 whole(double v);

// Number text: the decimal reading of v with a full stop, a leading minus when negative,
// a zero before the mark below 1, no trailing zeros and no mark for a whole value
// (15 -> "15", -29.75 -> "-29.75", 0.33 -> "0.33"). A value that double arithmetic leaves
// a hair off its decimal reading reads as that decimal (0.8999999999999999 -> "0.9").
// At most seven significant digits (100 / 96 -> "1.041667"); values from 10^7 up and below
// 10^-4 are written with an exponent ("1e+07").
QString numberText(double v);

// Whole-number text: the decimal digits of n, a leading minus when negative.
QString wholeText(Int32 n);
// The same digits appended to a text being built, without a text of their own (the file
// writers put thousands of numbers into one buffer).
void appendWhole(QByteArray& out, Int32 n);
void appendWhole(QString& out, Int32 n);

// The decimal patterns "#.0", "#.00", "#.000" (zeroBeforeMark false) and "#0.00"
// (zeroBeforeMark true): v rounded to `decimals` places, always with that many decimals.
// "#" writes no digit for a whole part of 0 (0 -> ".000", 0.3426 -> ".34"), "#0" writes
// it. Negative values keep their minus ("-1.50"); a value that rounds to zero has none.
// The result always has a full stop.
QString patternText(double v, int decimals, bool zeroBeforeMark = false);

// The number a text holds: blanks around it, an optional sign, digits with at most one
// decimal mark ("." or ",") and at least one digit ("12", "-.5", "+3.", "1,25"). Anything
// else ("", "-", "1-2", "off", "1e3") holds no number.
std::optional<double> readNumber(const QString& text);

// The text with every "," made a "." (a decimal comma from a formatter that follows the
// user's locale); everything else unchanged.
QString dotonly(const QString& text);

}  // namespace qv::units
