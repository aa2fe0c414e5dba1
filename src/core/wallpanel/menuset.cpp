/*
 * Builds the set-up window's value lists and the rules a function type applies to them. Each list
 * is laid out so that a row's position is the processor's value: absolute levels run from -40 dB
 * at row 0 in quarter-dB steps, mixer levels put "Off" at row 0 before them, presets start at row
 * 0. typeRule says which lists a type rebuilds and enables, and valueLimits gives the last row of
 * those lists, so the two must change together.
 */
#include "wallpanel/menuset.h"

namespace qv {

void MenuSet::startValues() {
    // Sets only datamax, the "On" row of a mute menu; the spare elements 30-32 are left untouched.
    for (int i = 0; i < kMenus; ++i) mnu.at(i).datamax = 1;
}

QStringList functionTypeRows() {
    return {QStringLiteral("Mute"),
            QStringLiteral("Relative signal level"),
            QStringLiteral("Absolute signal level"),
            QStringLiteral("Absolute mixer level"),
            QStringLiteral("Recall preset"),
            QStringLiteral("Custom")};
}

QString levelRow(double dB) {
    // Levels are multiples of 0.25: at most two decimals, written without trailing zeros.
    QString text = QString::number(dB, 'f', 2);
    while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0'))) text.chop(1);
    // Zeros are cut only after a decimal point, so "-40.00" becomes "-40." and then "-40", while a
    // whole number never loses digits.
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A negative zero from a caller would write "-0"; it is shown as "0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text + QStringLiteral("dB");
}

namespace {

// Rows from `from` to `to` dB in quarter steps.
QStringList quarterRows(int fromQuarters, int toQuarters) {
    QStringList rows;
    // Row q - fromQuarters holds q / 4 dB, one row per quarter step.
    for (int q = fromQuarters; q <= toQuarters; ++q) rows << levelRow(q / 4.0);
    return rows;
}

}  // namespace

QStringList muteMinRows() { return {QStringLiteral("Off")}; }
QStringList muteMaxRows() { return {QStringLiteral("Off"), QStringLiteral("On")}; }
// Row n is (n + 1) x 0.25 dB, matching datastep: row 0 is 0.25dB, row 11 is 3dB.
QStringList stepRows() { return quarterRows(1, 12); }
QStringList absoluteLevelRows() { return quarterRows(-160, 60); }

QStringList mixerLevelRows() {
    QStringList rows{QStringLiteral("Off")};
    // "Off" at row 0 moves -40dB to row 1 and 0dB to row 161, the mixer steps where 0 is off.
    rows << quarterRows(-160, 0);
    return rows;
}

QStringList presetRows() {
    QStringList rows;
    for (int p = 1; p <= 30; ++p) rows << QStringLiteral("Preset #%1").arg(p);
    return rows;
}

QStringList numberRows(int count) {
    QStringList rows;
    for (int n = 1; n <= count; ++n) rows << QString::number(n);
    return rows;
}

std::optional<TypeRule> typeRule(int t) {
    using List = TypeRule::List;
    // A rebuilt list is enabled; a kept list is neither rebuilt nor enabled and keeps the rows an
    // earlier type put into it.
    auto rebuilt = [](QStringList rows, int selected) {
        return List{true, std::move(rows), selected, true};
    };
    const List kept{};  // not rebuilt, disabled
    TypeRule r;
    switch (t) {
        case funcMute:
            r.min = rebuilt(muteMinRows(), 0);
            r.max = rebuilt(muteMaxRows(), 1);
            // Both mute lists are rebuilt and then disabled, so a mute menu always runs from row 0
            // to row 1.
            r.min.enabled = r.max.enabled = false;
            r.step = kept;
            r.columns = {true, true, true, true, false};
            break;
        case funcRelativeLevel:
            r.min = r.max = kept;
            r.step = rebuilt(stepRows(), 0);
            r.columns = {true, true, true, true, false};
            break;
        case funcAbsoluteLevel:
            r.min = rebuilt(absoluteLevelRows(), 0);
            r.max = rebuilt(absoluteLevelRows(), 0);
            r.step = kept;
            r.columns = {true, true, true, true, false};
            break;
        case funcMixerLevel:
            r.min = rebuilt(mixerLevelRows(), 0);
            r.max = rebuilt(mixerLevelRows(), 0);
            r.step = kept;
            r.columns = {true, true, true, true, true};
            break;
        case funcRecallPreset:
            r.min = rebuilt(presetRows(), 0);
            r.max = rebuilt(presetRows(), 0);
            r.step = kept;
            r.columns = {true, true, false, false, false};
            break;
        case funcCustom:
            // A custom menu uses no list and no target column; only its raw command is enabled.
            r.min = r.max = r.step = kept;
            r.commandEnabled = true;
            r.columns = {false, false, false, false, false};
            break;
        default:
            return std::nullopt;
    }
    return r;
}

ValueLimits valueLimits(int t) {
    switch (t) {
        case funcMute:
            return {0, 1};
        case funcAbsoluteLevel:
            return {220, 220};
        case funcMixerLevel:
            return {161, 161};
        case funcRecallPreset:
            return {29, 29};
        // Relative level and custom menus rebuild neither list, so they give -1 like an unknown
        // type.
        default:
            return {-1, -1};
    }
}

}  // namespace qv
