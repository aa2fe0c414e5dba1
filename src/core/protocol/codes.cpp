/*
 * Holds the command code table and turns a row plus the caller's arguments into a frame. findCode
 * matches a code string against kRows ignoring ASCII letter case, splits EQB0 from EQb0 by exact
 * spelling, and withholds system rows unless asked for them. buildCommand then walks the chosen
 * row's fields in frame order, takes each number from CommandArgs through argValue, adds the value
 * or the six name records, and appends the trailer for a closed row. Table order matters, since
 * the case-insensitive scan returns the first row that matches.
 */
#include "protocol/codes.h"

#include "protocol/frame.h"

namespace qv::proto {

namespace {

// Field shorthands: the first four take their number from the command's arguments, while those
// ending in 0 always write 0 in that field.
constexpr FieldDef D{devtag, Arg::Dev};
constexpr FieldDef IO{iotag, Arg::Io};
constexpr FieldDef CH{chtag, Arg::Ch};
constexpr FieldDef IX{idxtag, Arg::Idx};
constexpr FieldDef IO0{iotag, Arg::Zero};
constexpr FieldDef CH0{chtag, Arg::Zero};
constexpr FieldDef IX0{idxtag, Arg::Zero};
constexpr FieldDef I20{idx2tag, Arg::Zero};

// A parameter row: always a write, with no fixed value, not a system code, no name records, no
// trailer and no effect on the transfer mode.
constexpr CodeRow param(const char* code, std::array<FieldDef, 5> f, int n, int width) {
    return {code, 'W', f, n, width, -1, false, false, false, Effect::None};
}
// A system row; `fixed` left at -1 sends the argument, and `closed` makes buildCommand append the
// trailer.
constexpr CodeRow sys(const char* code, char op, std::array<FieldDef, 5> f, int n, int width,
                      Effect e, int fixed = -1, bool closed = false) {
    return {code, op, f, n, width, fixed, true, false, closed, e};
}

// System codes, then the parameter codes in the order the builders test them.
// Fields after the code, in frame order.
constexpr CodeRow kRows[] = {
    sys("%SU0", 'R', {D}, 1, 0, Effect::Read),
    sys("%SD0", 'W', {D}, 1, 1, Effect::None),
    sys("%PD0", 'W', {D}, 1, 1, Effect::None),
    sys("%PN0", 'W', {D, IO0, CH0, IX, I20}, 5, 1, Effect::None),
    sys("%PR0", 'W', {D, IO0, CH0, IX0, I20}, 5, 1, Effect::Preset),
    sys("%PS0", 'W', {D, IO0, CH0, IX0, I20}, 5, 1, Effect::None),
    sys("%PU0", 'W', {D}, 1, 1, Effect::Upload),
    sys("%ND0", 'W', {D, IX}, 2, 1, Effect::Idle),
    sys("%EN0", 'W', {D, IX}, 2, 2, Effect::Idle),
    sys("%RS0", 'W', {D}, 1, 1, Effect::Firmware, 95, true),

    param("MUT0", {D, IO, CH, IX0}, 4, 1),
    param("MIC0", {D, IO, CH, IX0}, 4, 1),
    param("POL0", {D, IO, CH, IX0}, 4, 1),
    param("LVL0", {D, IO, CH, IX0}, 4, 2),
    param("MIX0", {D, IO, CH, IX}, 4, 2),
    param("DLY3", {D, IO, CH, IX}, 4, 3),
    param("EQT0", {D, I20, IX, IO, CH}, 5, 1),
    param("EQF0", {D, IO, CH, IX}, 4, 3),
    param("EQB0", {D, IO, CH, IX}, 4, 2),       // bandwidth: exactly this letter case
    param("EQb0", {D, I20, IX, IO, CH}, 5, 1),  // band bypass: any other case of it
    param("EQL0", {D, IO, CH, IX}, 4, 2),
    param("EQb1", {D, IO, CH, IX0}, 4, 1),
    param("EQL1", {D, IO, CH, IX}, 4, 2),
    param("XRT0", {D, IO, CH, IX}, 4, 1),
    param("XRF0", {D, IO, CH, IX}, 4, 3),
    param("XRS0", {D, IO, CH, IX}, 4, 1),
    param("LMT0", {D, IO, CH, IX}, 4, 2),
    param("LMA0", {D, IO, CH, IX}, 4, 2),
    param("LMR0", {D, IO, CH, IX}, 4, 1),
    param("CMT0", {D, IO, CH, IX}, 4, 2),
    param("CMA0", {D, IO, CH, IX}, 4, 2),
    param("CMR0", {D, IO, CH, IX}, 4, 1),
    param("CMX0", {D, IO, CH, IX}, 4, 1),
    param("XFE0", {D, IO, CH, IX}, 4, 1),
    param("XFF0", {D, IO, CH, IX}, 4, 3),
    // Channel name: device and second index once, then six records of index, side,
    // channel and one name code each.
    {"NCH0", 'W', {D, I20}, 2, 1, -1, false, true, false, Effect::None},
};

// Lowers only 'A'..'Z'; any other value is just narrowed to char, which is why sameIgnoringCase
// rejects characters above 127 before comparing.
char asciiLower(char16_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
}

// Equal ignoring ASCII letter case; a character beyond ASCII never matches.
bool sameIgnoringCase(const QString& a, const char* b) {
    // Walks the C string b. A shorter `a` fails inside the loop and a longer one fails the final
    // size check, so "eqf0" matches "EQF0" but "EQF01" does not.
    int i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size()) return false;
        char16_t c = a.at(i).unicode();
        if (c > 127 || asciiLower(c) != asciiLower(static_cast<char16_t>(b[i]))) return false;
    }
    return i == a.size();
}

// Exact, case-sensitive lookup, used only to pick between the two EQB0 rows.
const CodeRow* rowNamed(const char* exact) {
    for (const CodeRow& r : kRows)
        if (qstrcmp(r.code, exact) == 0) return &r;
    return nullptr;
}

// Maps a field's source to its number, and Zero ignores the arguments. The final return only
// covers values outside the enum.
int argValue(Arg a, const CommandArgs& c) {
    switch (a) {
        case Arg::Dev:
            return c.dev;
        case Arg::Io:
            return c.io;
        case Arg::Ch:
            return c.ch;
        case Arg::Idx:
            return c.idx;
        case Arg::Zero:
            return 0;
    }
    return 0;
}

}  // namespace

std::span<const CodeRow> codeTable() { return kRows; }

// Any spelling of EQB0 is handled first because a plain case-insensitive scan would stop at
// whichever of EQB0 and EQb0 comes first. Only "EQB0" exactly gets the bandwidth row; "eqb0",
// "Eqb0" or "EQb0" get the band bypass row.
const CodeRow* findCode(const QString& code, bool withSystem) {
    const CodeRow* found = nullptr;
    if (sameIgnoringCase(code, "EQB0")) {
        found = rowNamed(code == QLatin1String("EQB0") ? "EQB0" : "EQb0");
    } else {
        for (const CodeRow& r : kRows) {
            if (sameIgnoringCase(code, r.code)) {
                found = &r;
                break;
            }
        }
    }
    // A system row is found but returned as nullptr when withSystem is false, so parameter callers
    // cannot build one.
    if (found && found->system && !withSystem) return nullptr;
    return found;
}

QByteArray buildCommand(const CodeRow& row, const QString& code, const CommandArgs& a) {
    FrameWriter w(row.op);
    // The caller's code is written as given, not the row's spelling, so its letter case reaches
    // the frame unchanged.
    w.command(code.toLatin1());
    for (int i = 0; i < row.fieldCount; ++i)
        w.field(row.fields[static_cast<size_t>(i)].tag,
                argValue(row.fields[static_cast<size_t>(i)].arg, a));
    // The channel name row: after the device and second index fields come six records with index
    // 0..5, the caller's side and channel, and one name code each. No fixed value or trailer
    // applies.
    if (row.names) {
        for (int i = 0; i < 6; ++i) {
            w.field(idxtag, i).field(iotag, a.io).field(chtag, a.ch);
            w.value(row.width, a.names[static_cast<size_t>(i)]).end();
        }
        return w.take();
    }
    // A width of 0, as on the read request %SU0, gives no value field; a fixed value, such as
    // %RS0's 95, replaces the argument.
    if (row.width > 0) w.value(row.width, row.fixedValue >= 0 ? row.fixedValue : a.value);
    w.end();
    QByteArray frame = w.take();
    // An empty frame gets no trailer.
    if (row.closed && !frame.isEmpty()) frame = withTrailer(frame);
    return frame;
}

}  // namespace qv::proto
