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

// The text with each Tab set as blanks up to the next stop of eight characters; a field
// that ends right at a stop is kept apart from the next by its own trailing blank, else the
// Tab goes on to the following stop. In a fixed-pitch font the fields of a line stand apart
// and those of one kind line up from line to line. Lines end at a carriage return or a line
// feed.
QString tabsToStops(const QString& text);
// The text as a printable document: black, 9 points, fixed pitch, lines kept and Tabs set
// to their stops (tabsToStops), a line too long for the page wrapped onto the next line.
QString printHtml(const QString& reportText);

}  // namespace qv::report
