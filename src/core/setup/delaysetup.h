#pragma once
// The rows of the delay set-up: temperatures from -10 to 40 degrees Celsius with their
// Fahrenheit value. The delay display units are in units/display.h.

#include <QString>
#include <QStringList>

#include "model/records.h"

namespace qv {

inline constexpr int kLowestTemperature = -10;
inline constexpr int kHighestTemperature = 40;

// "t C (f F)": the Fahrenheit value whole when it is whole, else with one decimal
// ("-9 C (15.8F)", "0 C (32F)").
QString temperatureRow(int t);
// Every temperature row, -10 first.
QStringList temperatureRows();
// The row that shows temperature t; a temperature outside the list shows its nearest row.
int temperatureRowOf(Int32 t);
// The temperature a shown row stands for: the whole number at the start of its first three
// characters, 0 when there is none ("-10 C (14F)" -10, "5 C (41F)" 5).
Int32 temperatureOf(const QString& shown);

}  // namespace qv
