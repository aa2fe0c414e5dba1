#pragma once
// Preset names as the presets window shows them: all 13 name characters, trailing blanks
// kept, so that the name can be edited and stored as it stands.

#include <QString>

#include "units/overviewtext.h"

namespace qv::presetnames {

// The 13 characters of preset p (0..29); a code without a character adds nothing. The empty
// text for a preset number outside the table.
QString field(const units::PresetNameTable& pname, int p);

// A row of the preset list: p + 1, two spaces, then the 13 characters ("1  MAIN HALL    ").
QString row(const units::PresetNameTable& pname, int p);

}  // namespace qv::presetnames
