/*
 * Turns a transfer's progress into user messages: confirmed blocks out of the total, a note on a
 * block possibly sent in part, and the lost-link text for an upgrade.
 */
#include "model/blockcount.h"

namespace qv {

QString blocksSentText(int confirmed, bool onItsWay, int total) {
    const QString sent = QStringLiteral("%1 of %2 blocks sent").arg(confirmed).arg(total);
    if (!onItsWay) return sent;
    // Blocks count from 1, so with 3 confirmed the suspect one is block 4.
    return sent + QStringLiteral("; block %1 may have been sent only in part").arg(confirmed + 1);
}

QString upgradeLinkLostText(const QString& peer, BlocksSent b, int total) {
    return QStringLiteral(
               "The connection to %1 was lost during the firmware upgrade (%2). The upgrade was "
               "stopped.")
        .arg(peer, blocksSentText(b, total));
}

}  // namespace qv
