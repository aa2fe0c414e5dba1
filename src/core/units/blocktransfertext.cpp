/*
 * Builds every text the user reads about a block transfer of the processor or the panel. endStatus
 * and endMessage choose by kind, then by how the transfer ended, and return an empty string where
 * that pair says nothing. blocksText gives them the same progress phrase. runningText and
 * closeQuestion describe what leaving now would cut off. The remaining functions return fixed or
 * lightly filled texts for the firmware upgrade and the panel link. The warnings and questions of
 * the processor's firmware upgrade begin with kWarning on a line of its own.
 */
#include "units/blocktransfertext.h"

namespace qv::units {

namespace {

using Kind = BlockTransfer::Kind;

// Every box of the processor's firmware upgrade starts so.
const QString kWarning = QStringLiteral("WARNING\n");

// "5 of 128 blocks sent; block 6 may have been sent only in part" with a block on its way,
// "5 of 128 blocks sent" with none.
QString blocksText(const BlockTransfer& t) {
    // Blocks count from 1, so the block on its way is the one after the last confirmed block.
    const QString sent =
        QStringLiteral("%1 of %2 blocks sent").arg(t.blocks.confirmed).arg(t.total);
    if (!t.blocks.onItsWay) return sent;
    return sent +
           QStringLiteral("; block %1 may have been sent only in part").arg(t.blocks.confirmed + 1);
}

// An upgrade whose link to `peer` closed or failed.
QString linkLostText(const QString& peer, const BlockTransfer& t) {
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the peer or the
    // progress text is not taken for a placeholder.
    return QStringLiteral(
               "The connection to %1 was lost during the firmware upgrade (%2). The upgrade was "
               "stopped.")
        .arg(peer, blocksText(t));
}

QString powerCycle() { return QStringLiteral("Please power cycle the Zplate ..."); }
QString turnOffAndOn() {
    return QStringLiteral("Please turn device off then on for normal operation");
}
QString upgradeStopped() { return QStringLiteral("Firmware upgrade stopped"); }

}  // namespace

// Each inner switch names every BlockEnd and has no default, so a compiler that warns on unhandled
// enumerators flags a new end value here. A break drops through to the empty result.
QString endStatus(const BlockTransfer& t, BlockEnd how) {
    switch (t.kind) {
        case Kind::firmware:
            switch (how) {
                case BlockEnd::finished:
                    // A finished upgrade leaves the status at the call to restart the device, not
                    // at a percentage.
                    return turnOffAndOn();
                case BlockEnd::linkLost:
                    return QStringLiteral(
                        "Firmware upgrade stopped: the connection to the device was lost");
                case BlockEnd::elsewhere:
                case BlockEnd::silent:
                    return upgradeStopped();
                case BlockEnd::unwritten:
                case BlockEnd::byUser:
                    break;
            }
            break;
        case Kind::panelProgramming:
            switch (how) {
                // A lost link and a frame that could not be written look the same in the status;
                // endMessage tells them apart.
                case BlockEnd::linkLost:
                case BlockEnd::unwritten:
                    return QStringLiteral("Connection lost");
                case BlockEnd::silent:
                    return QStringLiteral("No answer from Zplate");
                case BlockEnd::byUser:
                    return QStringLiteral("Programming stopped");
                case BlockEnd::finished:
                case BlockEnd::elsewhere:
                    break;
            }
            break;
        case Kind::panelFirmware:
            switch (how) {
                case BlockEnd::silent:
                case BlockEnd::linkLost:
                case BlockEnd::byUser:
                    // Every stopped panel firmware upgrade shows the same status, whichever way it
                    // stopped.
                    return upgradeStopped();
                case BlockEnd::finished:
                case BlockEnd::elsewhere:
                case BlockEnd::unwritten:
                    break;
            }
            break;
    }
    return {};
}

QString endMessage(const BlockTransfer& t, BlockEnd how) {
    switch (t.kind) {
        case Kind::firmware:
            switch (how) {
                case BlockEnd::finished:
                    // The message has two lines: the result, then the restart call that also
                    // serves as the status.
                    return QStringLiteral("Upgrading finished\n") + turnOffAndOn();
                case BlockEnd::silent:
                    // Only the processor's end messages carry kWarning; the panel's messages below
                    // start directly with their text.
                    return kWarning + QStringLiteral(
                                          "The device stopped answering during the firmware "
                                          "upgrade (%1). The upgrade was stopped.")
                                          .arg(blocksText(t));
                case BlockEnd::linkLost:
                    return kWarning + linkLostText(QStringLiteral("the device"), t);
                case BlockEnd::elsewhere:
                // These three ends show no message for the processor's upgrade.
                case BlockEnd::unwritten:
                case BlockEnd::byUser:
                    break;
            }
            break;
        case Kind::panelProgramming:
            switch (how) {
                case BlockEnd::linkLost:
                    return QStringLiteral(
                               "The connection to the Zplate was lost: programming stopped "
                               "(%1).")
                        .arg(blocksText(t));
                case BlockEnd::unwritten:
                    return QStringLiteral(
                               "The Zplate could not be reached: programming stopped (%1).")
                        .arg(blocksText(t));
                case BlockEnd::silent:
                    return QStringLiteral(
                               "The Zplate did not answer: programming stopped (%1). Check the "
                               "panel and its address and program it again.")
                        .arg(blocksText(t));
                case BlockEnd::byUser:
                    return QStringLiteral(
                               "Programming was stopped (%1): the Zplate holds an incomplete "
                               "menu set. Program it again before use.")
                        .arg(blocksText(t));
                case BlockEnd::finished:
                case BlockEnd::elsewhere:
                    break;
            }
            break;
        case Kind::panelFirmware:
            switch (how) {
                case BlockEnd::finished:
                    return QStringLiteral("Upgrading finished\n") + powerCycle();
                case BlockEnd::silent:
                    return QStringLiteral(
                               "The Zplate boot loader stopped asking for blocks (%1). The "
                               "upgrade was stopped; power cycle the Zplate and start it again.")
                        .arg(blocksText(t));
                case BlockEnd::linkLost:
                    // Shares the link-lost wording with the processor's upgrade, names the panel
                    // as the peer, and has no kWarning.
                    return linkLostText(QStringLiteral("the Zplate"), t);
                case BlockEnd::byUser:
                    return QStringLiteral(
                               "The Zplate firmware upgrade was stopped (%1): the Zplate may be "
                               "left without working firmware. Power cycle it and run the "
                               "upgrade again.")
                        .arg(blocksText(t));
                case BlockEnd::elsewhere:
                case BlockEnd::unwritten:
                    break;
            }
            break;
    }
    return {};
}

// The counts are made strings first so that the three-argument arg can fill %1, %2 and %3 in one
// pass. The `now` phrase starts a sentence, as in "(5 of 128 blocks). Quitting now leaves ...".
QString runningText(const BlockTransfer& t, Leaving by) {
    const QString now = by == Leaving::quit ? QStringLiteral("Quitting now")
                                            : QStringLiteral("Closing this window now");
    const QString confirmed = QString::number(t.blocks.confirmed);
    const QString total = QString::number(t.total);
    switch (t.kind) {
        case Kind::firmware:
            return QStringLiteral(
                       "A firmware upgrade is running (%1 of %2 blocks). %3 leaves the processor "
                       "without working firmware.")
                .arg(confirmed, total, now);
        case Kind::panelProgramming:
            return QStringLiteral(
                       "The Zplate is being programmed (%1 of %2 blocks sent). %3 leaves the "
                       "Zplate with an incomplete menu set.")
                .arg(confirmed, total, now);
        case Kind::panelFirmware:
            return QStringLiteral(
                       "A Zplate firmware upgrade is running (%1 of %2 blocks). %3 leaves the "
                       "Zplate without working firmware.")
                .arg(confirmed, total, now);
    }
    // Reached only when kind holds a value outside its three enumerators.
    return {};
}

QString closeQuestion(const BlockTransfer& t) {
    // Always phrased for closing the window, never for quitting.
    return runningText(t, Leaving::closeWindow) + QStringLiteral(" Close anyway?");
}

// ---- the processor's firmware upgrade ----

QString upgradingText(int sent, int total) {
    // The whole percentage is rounded down: 5 of 128 gives 500 / 128 = 3, shown as "Upgrading 3%".
    // A total of 0 shows 0% and avoids dividing by zero.
    return QStringLiteral("Upgrading ") + QString::number(total > 0 ? sent * 100 / total : 0) +
           QLatin1Char('%');
}

QString firmwareStartText() { return QStringLiteral("Starting to upgrade firmware"); }

// The newline at the end of kWarning puts the reason on its own line below the heading.
QString firmwareNotConnectedText() { return kWarning + QStringLiteral("Device is not connected"); }

QString firmwareNeedsSerialText() {
    return kWarning + QStringLiteral("Use RS232/USB connection to upgrade firmware.");
}

QString firmwareBackupQuestion() {
    return kWarning + QStringLiteral(
                          "Make sure to backup all data before proceeding.\nAre you sure to "
                          "Continue?");
}

QString firmwarePowerQuestion() {
    return kWarning + QStringLiteral(
                          "Do not turn off device while upgrading. Use RS232 when USB cannot "
                          "perform the Upgrade. Continue?");
}

QString firmwareUnreadableText(const QString& name) {
    return kWarning + QStringLiteral("The firmware file cannot be read:\n") + name;
}

QString firmwareSizeText(qint64 size, qint64 expected) {
    // The first arg fills %1 with the word, and the next two fill %2 and %3 in turn: 1000 of 1024
    // bytes reads "too short (1000 bytes, 1024 expected)".
    return kWarning + QStringLiteral(
                          "The firmware file is too %1 (%2 bytes, %3 expected). Nothing was "
                          "sent.")
                          .arg(size < expected ? QStringLiteral("short") : QStringLiteral("long"))
                          .arg(size)
                          .arg(expected);
}

QString firmwareNoAddressText() {
    return kWarning +
           QStringLiteral("The firmware file holds no valid device address. Nothing was sent.");
}

// ---- the wall panel ----

QString panelPortRow(int number, const QString& name, bool available) {
    // Both forms put the number first and the name last; an unavailable port gets "not available:"
    // between them.
    return (available ? QStringLiteral("%1 %2") : QStringLiteral("%1 not available: %2"))
        .arg(number)
        .arg(name);
}

QString panelPortInUseText() {
    return QStringLiteral(
        "This port is in use by the processor link. Choose the port that the Zplate is "
        "attached to.");
}

QString panelAddressText(const QString& octet) {
    // The octet is shown in quotes exactly as typed, even when it is empty.
    return QStringLiteral(
               "The Zplate IP address is not valid: \"%1\" is not a number from 0 to 255.")
        .arg(octet);
}

QString panelConnectingText() { return QStringLiteral("Beginning synchronous connection..."); }
QString panelNotConnectedText() { return QStringLiteral("Not connected"); }
QString panelConnectedText() { return QStringLiteral("Connected"); }

QString panelFirmwareQuestion() {
    return QStringLiteral(
        "Upgrading Firmware will erase all settings in Zplate hardware!   Continue?");
}

QString panelFirmwareMissingText(const QString& file) {
    // The file text comes first exactly as given; no folder is removed here.
    return file + QStringLiteral(" does not exist.");
}

QString panelFirmwareUnusableText(const QString& file, const QString& why) {
    // Both placeholders are filled in one pass; `why` ends the first sentence, and the second line
    // says nothing was sent.
    return QStringLiteral("%1 cannot be used: %2.\nNothing was sent.").arg(file, why);
}

QString panelNoPortText() { return QStringLiteral("No COM Port is selected"); }
QString panelPortNotOpenText() {
    return QStringLiteral("Port does not exist or is already opened");
}
// The same text that follows "Upgrading finished" when a panel firmware upgrade finishes.
QString panelPowerCycleText() { return powerCycle(); }

QString panelLoaderTitle(int mode, int blockptr) {
    // Both numbers appear as plain decimals joined by " - ": mode 2 and block pointer 17 give "2 -
    // 17".
    return QStringLiteral("%1 - %2").arg(mode).arg(blockptr);
}

}  // namespace qv::units
