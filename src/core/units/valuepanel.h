#pragma once
// The channel editor's value panel: the sixteen edit types, each with its slider range, page
// step and unit, the text of a slider position, the check of a typed text and the device
// step that a checked text gives.
//
// The slider holds the device step itself, except for the compressor ratio, whose slider
// holds the ratio's number (1..40, one more than the step). A text is always written from
// a number the way the panel writes it, and the step of a text the panel wrote is the step
// it was written from, so the typed, dragged and Ok paths give one step for one text.

#include <QString>
#include <optional>

#include "model/records.h"

namespace qv::units {

enum EditType : int {
    editDelay = 1,
    editPeqLevel = 2,
    editPeqFrequency = 3,
    editPeqBandwidth = 4,
    editGain = 5,
    editGeqLevel = 6,
    editXoverHighFrequency = 7,
    editXoverLowFrequency = 8,
    editFirHighFrequency = 9,
    editFirLowFrequency = 10,
    editCompThreshold = 11,
    editCompAttack = 12,
    editCompRatio = 13,
    editLimThreshold = 14,
    editLimAttack = 15,
    editMixLevel = 16,
};

bool isEditType(int type);

// The slider and unit of an edit type (an unknown type gives 0..0 and no unit).
struct PanelRange {
    int minimum = 0;
    int maximum = 0;
    int pageStep = 1;
    QString units;  // "ms", "dB", "Hz", "Oct", "dBu", or empty for the ratio
};
PanelRange panelRange(int type);

// The slider position of a device step (the ratio: step + 1).
int sliderPosition(int type, Int32 step);

// The entry text of a slider position: the delay "10.417", a level "-2.00" or ".00", a
// frequency "1000", the bandwidth "0.33", a threshold "-5.5", an attack ".9" or "1", the
// ratio "1:4", the mixer "off" or "-2.75". The panel opens with the text of the stored step.
QString sliderText(int type, int position);

// The typed text checked for an edit type: its number limited to the type's range and
// written in the type's form ("700" -> "650.000" for the delay, "2.4" -> "2.0" for an
// attack, "2:4" -> "1:4" for the ratio, which reads its number from the third character on,
// "OFF" -> "off" for the mixer). Nothing when the text holds no number, or for an unknown
// type: such a text is not entered.
std::optional<QString> checkvalue(int type, const QString& text);

// The device step of a text that checkvalue() wrote; nothing for any other text.
std::optional<Int32> entryStep(int type, const QString& checked);

}  // namespace qv::units
