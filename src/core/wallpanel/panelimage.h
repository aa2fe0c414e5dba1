#pragma once
// The panel image: the menu set as the wall panel's memory of 32 blocks of 1024 bytes, each
// sent with one sum byte after it. Block 1 is the text block (count, types, titles, value
// pairs, step modes, device name), blocks 3-17 hold two 512-byte menu records each, and
// blocks 2 and 18-32 are 0xFF filler. The image always describes menus 0-29.

#include <QByteArray>
#include <QString>

#include "wallpanel/menuset.h"

namespace qv {

// What a block is built from: the set, the "Device Name" text and the "Clear Zplate data"
// box, as they are at the moment the block falls due.
struct PanelSource {
    MenuSet set;
    QString deviceName;
    bool clear = false;
};

namespace PanelImage {

constexpr int kBlocks = 32;
constexpr int kBlockBytes = 1024;
constexpr int kRecordBytes = 512;
constexpr int kFirstParamBlock = 3;
constexpr int kLastParamBlock = 17;

// The sum of the byte values modulo 256: the sum byte of a block.
int checks2(const QByteArray& s);

// Bytes 4.. of a menu's command record up to its first target group, by function type
// ("MUT0" 0C 20, "#LVL" 0C 20 10 step+0x20, ...); empty for a custom or unknown type.
QByteArray cmd2str(const mnustrct& m);

// One menu record of 512 bytes.
QByteArray menuRecord(const mnustrct& m);

// The three kinds of block, each 1024 data bytes and the sum byte (1025 bytes).
QByteArray textBlock(const MenuSet& set, const QString& deviceName, bool clear);
QByteArray fillerBlock();
// Parameter block `counter` (3-17): the records of menus 2 x counter - 6 and - 5.
QByteArray paramBlock(const MenuSet& set, int counter);

// Block `counter` of the image (1-32), with its sum byte; empty for any other number.
QByteArray block(int counter, const PanelSource& source);

// The whole image as it goes on the wire: 32 blocks of 1025 bytes.
QByteArray image(const PanelSource& source);

// A 16-byte text field: the text's bytes (Latin-1, "?" for characters outside it), cut to
// 16 and filled with spaces.
QByteArray textField(const QString& text);

}  // namespace PanelImage

}  // namespace qv
