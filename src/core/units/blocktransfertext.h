#pragma once
// What a transfer of blocks tells the user: the processor's firmware upgrade (Upgrade >
// Firmware), and the wall panel's programming and firmware upgrade. Every text the user reads
// about one of them is built here: its progress, how it ended and what the processor or the
// panel now holds, what quitting or closing the window would cut off, its questions and why
// it does not start. The texts that tell how far a transfer got are built from a record of
// what runs and the blocks it sent; the steps (comm/firmware.cpp, wallpanel/panellink.cpp)
// keep that record and only show what these return.

#include <QString>

#include "model/blockcount.h"

namespace qv::units {

// A transfer of blocks: what runs, and how far it got.
struct BlockTransfer {
    enum class Kind { firmware, panelProgramming, panelFirmware };
    Kind kind = Kind::firmware;
    BlocksSent blocks;  // the blocks the other end confirmed, and the one on its way
    int total = 0;      // the blocks of the whole transfer
};

// How a transfer of blocks ends.
enum class BlockEnd {
    finished,   // the request after the last block
    elsewhere,  // another step ended the processor's transfer mode
    silent,     // the other end stopped asking or answering within its time limit
    linkLost,   // its link closed or failed, or the program quits
    unwritten,  // a frame or block could not be written to the panel
    byUser,     // the user chose to stop it
};

// The status text at the end; empty where the end leaves the status as it stands.
QString endStatus(const BlockTransfer& t, BlockEnd how);
// The message at the end: how it stopped and what the other end now holds; empty where the
// end tells nothing.
QString endMessage(const BlockTransfer& t, BlockEnd how);

// What would cut a running transfer off.
enum class Leaving { quit, closeWindow };
// What runs, how far it got and what stopping it now leaves behind.
QString runningText(const BlockTransfer& t, Leaving by);
// The question that closing the programming window asks while `t` runs.
QString closeQuestion(const BlockTransfer& t);

// ---- the processor's firmware upgrade ----
// The status line after `sent` of `total` blocks: "Upgrading " and the whole percentage.
QString upgradingText(int sent, int total);
QString firmwareStartText();
// Why it does not start, and its two questions.
QString firmwareNotConnectedText();
QString firmwareNeedsSerialText();
QString firmwareBackupQuestion();
QString firmwarePowerQuestion();
// The image file chosen (`name` without its folder) cannot be read; it is `size` bytes, not
// `expected`; its last two bytes are no hexadecimal device address.
QString firmwareUnreadableText(const QString& name);
QString firmwareSizeText(qint64 size, qint64 expected);
QString firmwareNoAddressText();

// ---- the wall panel ----
// A row of the serial port list: the port's number and name, or that it cannot be opened now.
QString panelPortRow(int number, const QString& name, bool available);
// The port chosen is one that the processor links hold.
QString panelPortInUseText();
// A field of the panel's address (`octet` as typed) is no number from 0 to 255.
QString panelAddressText(const QString& octet);
// The programming connect: under way, failed, made.
QString panelConnectingText();
QString panelNotConnectedText();
QString panelConnectedText();
// The firmware upgrade's question, the firmware file (`file`) missing or unusable (`why`),
// no port chosen, the port not opened, and the call to power cycle the panel.
QString panelFirmwareQuestion();
QString panelFirmwareMissingText(const QString& file);
QString panelFirmwareUnusableText(const QString& file, const QString& why);
QString panelNoPortText();
QString panelPortNotOpenText();
QString panelPowerCycleText();
// The window's title while it waits for the boot loader: the firmware state and the block
// pointer.
QString panelLoaderTitle(int mode, int blockptr);

}  // namespace qv::units
