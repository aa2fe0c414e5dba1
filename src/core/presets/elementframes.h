#pragma once
// One element line of a ZData file as the download sends it: the element's code and values
// taken from the line, and the write records it adds to a download frame. The download
// builds its frames itself, element after element, without the command encoder.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

#include "model/records.h"
#include "protocol/frame.h"

namespace qv::presetframes {

struct Element {
    // Four characters, in the processor's own spelling. Its codes tell letter case apart
    // ("EQB0" and "EQb0" are two commands): a code the file wrote in another case is taken
    // for the one element it can only mean, and marked `respelled`.
    QByteArray code;
    // At least one value, as the file wrote it (held inside Int32); holdToRange() puts each
    // into its parameter's range before it is sent or stored.
    QList<Int32> values;
    // Value k's text was no number: the value is then the number the text begins with, 0
    // when it begins with none. Shorter than `values` when the rest were numbers.
    QList<bool> notNumber;
    bool respelled = false;  // the file wrote the code in another letter case
};

// A frame is sent once it holds more than this many characters.
inline constexpr qsizetype kFlushLength = proto::kFullFrame;

// The element of a line taken from its first "<" on ("<Int_" code ">" values "</Int_" code
// ">"), for a channel of side `io` (0 inputs, 1 outputs). Nothing when the line carries no
// element that may be sent: too short for its tags, a code that is not an element of the
// format or belongs to the other side, more values than the element has. A code matches an
// element in its exact spelling; failing that, in another letter case ("lvl0" is LVL0; only
// "EQB0" itself is the band width, so "eqb0" is the bypass EQb0). A value's text is a
// number when it is decimal digits with an optional sign (blanks around them allowed); any
// other text is read as the number it begins with (0 when none) and marked as no number.
std::optional<Element> parseElement(QByteArrayView line, int io);

// The values a parameter of the element may take: its range in the editors (gain 0..220,
// delay 0..62400, an equaliser type one of the list's five rows, ...). The meter readings
// "MTR0" and the FIR taps "XTP0", which no editor sets, keep what three value digits carry.
// "EQB0" is the band width and any other letter case of it the band bypass, as the value
// store takes them.
struct ValueRange {
    Int32 lowest = 0;
    Int32 highest = 0;
};
ValueRange valueRange(QByteArrayView code);

// Holds every value of the element inside its parameter's range; returns how many numbers
// were moved (a value whose text was no number is held all the same, and counted by
// notNumbers()).
int holdToRange(Element& e);

// How many values of the element were no number.
int notNumbers(const Element& e);

// The write records of an element. At the start of a frame (`startFrame`) they come with the
// frame's header and the device, side and channel fields; otherwise with the code alone.
QByteArray elementRecords(const Element& e, bool startFrame, int dev, int io, int ch);

// How many values of the element the device record keeps; 0 for the elements the record does
// not keep (the meter readings MTR0, the FIR taps XTP0). A line that carries fewer values
// stores only those: the processor keeps the rest as they are, and so does the record.
int storedSlots(const QByteArray& code);

// How many values a line of the element carries in a file the program writes (0 for a code
// that is no element).
int elementValues(const QByteArray& code);

}  // namespace qv::presetframes
