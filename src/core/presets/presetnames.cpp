/*
 * Turns the preset name table into the presets window's texts: each preset's 13 coded characters,
 * and a numbered list row.
 */
#include "presets/presetnames.h"

#include "model/main.h"

namespace qv::presetnames {

QString field(const units::PresetNameTable& pname, int p) {
    if (p < 0 || p > 29) return {};
    QString name;
    for (int k = 0; k <= 12; ++k) name += Main::numtoasc(pname.get(p, k));
    return name;
}

QString row(const units::PresetNameTable& pname, int p) {
    // Rows count from 1 while p counts from 0, so p = 29 gives "30" before its name.
    return QString::number(p + 1) + QStringLiteral("  ") + field(pname, p);
}

}  // namespace qv::presetnames
