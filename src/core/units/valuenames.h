#pragma once
// The names of coded settings, as the buttons, captions and the printed report show them.
// Each takes the code as the device record holds it and never fails: a code that names
// nothing gives the empty text ("None" for firtype).

#include <QString>

#include "model/records.h"

namespace qv::units {

// Equaliser band type (peqstrct::typ): 0 "PEQ", 1 "LO-SH", 2 "HI-SH", 3 "AP-1", 4 "AP-2".
QString peqtype(Int32 t);
// Crossover filter type (xoverstrct::typ): 0 "None", 1 "Butwrth", 2 "Link-RI", 3 "Bessel".
QString filtype(Int32 t);
// FIR filter type (firstrct::typ): 1 "FIR", anything else "None".
QString firtype(Int32 t);
// Compressor or limiter release (cmr, lmr): 0 "2x", 1 "4x", 2 "8x", 3 "16x", 4 "32x".
QString comprelease(Int32 i);
// Compressor or limiter attack (cma, lma) in milliseconds, without a unit: 0..6 are
// 0.3..0.9 ms, 7 and above whole milliseconds i - 6 (7 -> "1", 106 -> "100"). Codes below 0,
// which no device holds, follow the first rule.
QString attack(Int32 i);

}  // namespace qv::units
