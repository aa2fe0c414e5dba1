#pragma once
// The settings report of a device: a plain-text listing of its channels in engineering
// units, limited to the channels and modules chosen in the save and print dialog. Every line
// is preceded by a carriage return (so the text opens with an empty line), and every field
// of a line begins with a Tab.

#include <QString>
#include <QStringList>

#include "model/records.h"
#include "presets/zdata.h"

namespace qv::report {

// "Off" for 0, "On" for any other value.
QString onoff(Int32 v);
// "Off" for 0, "FIR" for any other value.
QString firtp(Int32 v);

// The report's lines in order (without their carriage returns).
QStringList settingsLines(const device& d, const zdata::Selection& sel);
// The report text: a carriage return before every line.
QString settingsReport(const device& d, const zdata::Selection& sel);

// The text as a printable document: black, 9 points, lines and Tabs kept, a line too long
// for the page wrapped onto the next line.
QString printHtml(const QString& reportText);

}  // namespace qv::report
