#pragma once
// The command code table: one row per code with its operation letter, address fields in
// frame order, value width and what it does to the transfer mode. A new code is one row.

#include <QByteArray>
#include <QString>
#include <array>
#include <span>

namespace qv::proto {

// Where an address field's number comes from.
enum class Arg : unsigned char { Dev, Io, Ch, Idx, Zero };

struct FieldDef {
    char tag;
    Arg arg;
};

// What a system command does to the engine once it is built.
enum class Effect : unsigned char {
    None,
    Read,      // moderead, unless modepreset or modeupload
    Preset,    // modepreset; in modeupload records the preset and shows the progress
    Upload,    // modeupload
    Idle,      // modeidle
    Firmware,  // modefirmware, receive buffer emptied
};

struct CodeRow {
    const char* code;
    char op;  // 'W', or 'R' for the read request
    std::array<FieldDef, 5> fields;
    int fieldCount;
    int width;       // value digits, 0 = no value field
    int fixedValue;  // value sent whatever the argument; -1 = the argument
    bool system;     // built by fillvalue only
    bool names;      // six name records follow (the channel name)
    bool closed;     // returned with its trailer already appended
    Effect effect;
};

// Every row, system codes first, then the parameter codes in dispatch order.
std::span<const CodeRow> codeTable();

// The row of `code`: letter case ignored (ASCII only), except that "EQB0" exactly is the
// bandwidth and every other case of it the band bypass "EQb0". nullptr when no row
// matches, or when the row is a system code and `withSystem` is false.
const CodeRow* findCode(const QString& code, bool withSystem);

// The arguments of one command.
struct CommandArgs {
    int dev = 0;
    int ch = 0;
    int io = 0;
    int idx = 0;
    int value = 0;
    std::array<int, 6> names{};  // the six name codes, for the channel name only
};

// The frame of `row` with the caller's four code characters. Values are clamped to
// their fields; an address outside 0..95 gives the empty frame. A closed row comes back
// with its trailer.
QByteArray buildCommand(const CodeRow& row, const QString& code, const CommandArgs& a);

}  // namespace qv::proto
