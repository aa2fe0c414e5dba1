// What a firmware upgrade or the wall panel's programming says as it ends, and the texts of
// theirs that no end-to-end test reads whole.
#include "units/blocktransfertext.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::units;

namespace {

using Kind = BlockTransfer::Kind;

}  // namespace

// Each case gives a transfer kind, its progress as {blocks sent, a block on its way} and its
// total, plus how it ended, and expects both the short status and the longer message. The case
// name is streamed into any failure, so a wrong row can be found in the table.
TEST(BlockTransferText, EachEndSaysHowFarItGot) {
    struct Case {
        const char* name;
        BlockTransfer t;
        BlockEnd how;
        QString status;
        QString message;
    };
    // Traced from the first case, {12, true} of 128 gives "12 of 128 blocks sent; block 13 may
    // have been sent only in part", so the block on its way is numbered one past the count. With
    // false, as in {0, false}, only "0 of 32 blocks sent" is written. The status follows the kind
    // and the end: programming that lost its link or left a block unwritten reads "Connection
    // lost", while a firmware transfer reads "Firmware upgrade stopped" however it ended,
    // including the elsewhere case whose message is empty.
    const Case cases[] = {
        {"processor silent, a block on its way",
         {Kind::firmware, {12, true}, 128},
         BlockEnd::silent,
         "Firmware upgrade stopped",
         "WARNING\nThe device stopped answering during the firmware upgrade (12 of 128 blocks "
         "sent; block 13 may have been sent only in part). The upgrade was stopped."},
        {"processor mode ended by another step: nothing to tell",
         {Kind::firmware, {40, false}, 128},
         BlockEnd::elsewhere,
         "Firmware upgrade stopped",
         ""},
        {"programming, a block not written",
         {Kind::panelProgramming, {4, true}, 32},
         BlockEnd::unwritten,
         "Connection lost",
         "The Zplate could not be reached: programming stopped (4 of 32 blocks sent; block 5 may "
         "have been sent only in part)."},
        {"programming, its connection lost with none on its way",
         {Kind::panelProgramming, {0, false}, 32},
         BlockEnd::linkLost,
         "Connection lost",
         "The connection to the Zplate was lost: programming stopped (0 of 32 blocks sent)."},
        {"programming stopped by the user",
         {Kind::panelProgramming, {7, false}, 32},
         BlockEnd::byUser,
         "Programming stopped",
         "Programming was stopped (7 of 32 blocks sent): the Zplate holds an incomplete menu set. "
         "Program it again before use."},
        {"panel boot loader silent",
         {Kind::panelFirmware, {5, true}, 128},
         BlockEnd::silent,
         "Firmware upgrade stopped",
         "The Zplate boot loader stopped asking for blocks (5 of 128 blocks sent; block 6 may "
         "have been sent only in part). The upgrade was stopped; power cycle the Zplate and "
         "start it again."},
        {"panel serial line lost after its last block",
         {Kind::panelFirmware, {128, false}, 128},
         BlockEnd::linkLost,
         "Firmware upgrade stopped",
         "The connection to the Zplate was lost during the firmware upgrade (128 of 128 blocks "
         "sent). The upgrade was stopped."},
    };
    // The status and the message are compared on their own, so a row can fail on one wording while
    // the other still matches.
    for (const Case& c : cases) {
        EXPECT_EQ(endStatus(c.t, c.how), c.status) << c.name;
        EXPECT_EQ(endMessage(c.t, c.how), c.message) << c.name;
    }
}

// Only the unreadable-file text takes an argument, and the file name is expected on its own line
// after the fixed wording.
TEST(BlockTransferText, QuestionsAndRefusals) {
    const std::pair<QString, QString> cases[] = {
        {firmwareBackupQuestion(),
         "WARNING\nMake sure to backup all data before proceeding.\nAre you sure to Continue?"},
        {firmwarePowerQuestion(),
         "WARNING\nDo not turn off device while upgrading. Use RS232 when USB cannot perform the "
         "Upgrade. Continue?"},
        {firmwareUnreadableText("v9.img"), "WARNING\nThe firmware file cannot be read:\nv9.img"},
        {firmwareNoAddressText(),
         "WARNING\nThe firmware file holds no valid device address. Nothing was sent."},
        {panelPortInUseText(),
         "This port is in use by the processor link. Choose the port that the Zplate is attached "
         "to."},
    };
    // The comparison is exact, so the "WARNING" line break and every blank are part of each
    // expected text.
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}
