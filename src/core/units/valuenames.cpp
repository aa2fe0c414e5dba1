/*
 * Turns coded device settings into the names the interface shows: enumerated types through one
 * lookup by list position, and attack codes through the number writers.
 */
#include "units/valuenames.h"

#include "units/numbertext.h"

namespace qv::units {

namespace {

// Position k of the list names code k, so a negative code or one past the list's end matches
// nothing and falls through to the empty text.
QString named(Int32 code, std::initializer_list<const char*> names) {
    Int32 k = 0;
    for (const char* n : names) {
        if (code == k) return QString::fromLatin1(n);
        ++k;
    }
    return QString();
}

}  // namespace

QString peqtype(Int32 t) { return named(t, {"PEQ", "LO-SH", "HI-SH", "AP-1", "AP-2"}); }

QString filtype(Int32 t) { return named(t, {"None", "Butwrth", "Link-RI", "Bessel"}); }

QString firtype(Int32 t) { return t == 1 ? QStringLiteral("FIR") : QStringLiteral("None"); }

QString comprelease(Int32 i) { return named(i, {"2x", "4x", "8x", "16x", "32x"}); }

QString attack(Int32 i) {
    if (i >= 7) return wholeText(i - 6);
    return numberText(i / 10.0 + 0.3);
}

}  // namespace qv::units
