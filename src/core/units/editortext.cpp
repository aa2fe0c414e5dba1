/*
 * Builds the channel editor's captions and converts between list rows and record channel numbers,
 * where 0-7 are inputs and 8 upward outputs. The list holds the clamped input rows first, then the
 * output rows; channelOfRow and rowOfChannel undo each other over those rows and give -1 outside
 * them.
 */
#include "units/editortext.h"

#include "units/numbertext.h"
#include "units/overviewtext.h"

namespace qv::units {

QString editorTitle(Int32 dev, Int32 ch) {
    return QStringLiteral("Controls Window Device") + wholeText(dev + 1) + QStringLiteral("  ") +
           (ch <= 7 ? QStringLiteral("In Ch") + wholeText(ch + 1)
                    : QStringLiteral("Out Ch") + wholeText(ch - 7));
}

QString editorChannelText(Int32 ch) {
    return ch <= 7 ? QStringLiteral("In ") + wholeText(ch + 1)
                   : QStringLiteral("Out ") + wholeText(ch - 7);
}

QStringList channelListRows(Int32 inputs, Int32 outputs) {
    QStringList rows;
    for (int n = 1; n <= channelRows(inputs); ++n) rows << QStringLiteral("In ") + wholeText(n);
    for (int n = 1; n <= channelRows(outputs); ++n) rows << QStringLiteral("Out ") + wholeText(n);
    return rows;
}

Int32 channelOfRow(int row, Int32 inputs, Int32 outputs) {
    const int n = channelRows(inputs);
    if (row < 0 || row >= n + channelRows(outputs)) return -1;
    // With 4 inputs, row 4 is the first output and maps to 8 + 4 - 4 = 8, skipping the unused
    // input numbers 4-7.
    return row < n ? row : 8 + row - n;
}

int rowOfChannel(Int32 ch, Int32 inputs, Int32 outputs) {
    const int n = channelRows(inputs);
    // An input beyond the reported count, such as channel 5 with four inputs, has no row.
    if (ch >= 0 && ch < n) return ch;
    if (ch >= 8 && ch < 8 + channelRows(outputs)) return n + ch - 8;
    return -1;
}

}  // namespace qv::units
