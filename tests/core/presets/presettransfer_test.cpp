// The download's frame rule and the name sender, on a program whose current device is listed
// as connected (what goes out is read from the last frame sent).
#include "presets/presettransfer.h"

#include <gtest/gtest.h>

#include "model/main.h"
#include "support/doubles.h"

using namespace qv;

namespace {
// Every test builds its own Main, with Timer1 stopped, param_init run and the current device
// marked connected; the tests then read what went out from sendcmd and sendstr.
struct Connected {
    Main m;
    Connected() {
        m.Timer1.stop();
        m.param_init();
        m.cur().connected = 1;
    }
};
}  // namespace

TEST(PresetTransfer, FrameIsSentOncePastThreeHundredCharacters) {
    Connected c;
    PresetTransfer& t = c.m.presets();
    // Exactly 300 characters are not enough: checksend(false) leaves pstring whole, sends nothing
    // and leaves firstcmd false.
    t.pstring = QByteArray(300, 'a');
    t.checksend(false);
    EXPECT_EQ(c.m.sendcmd, 0);
    EXPECT_FALSE(t.firstcmd);
    EXPECT_EQ(t.pstring.size(), 300);

    // The 301st character tips it: all 301 go out at the front of sendstr, sendcmd becomes 1,
    // pstring empties and firstcmd is set.
    t.pstring += 'a';
    t.checksend(false);
    EXPECT_EQ(c.m.sendcmd, 1);
    EXPECT_TRUE(t.firstcmd);
    EXPECT_TRUE(t.pstring.isEmpty());
    EXPECT_EQ(c.m.sendstr.left(301), QByteArray(301, 'a'));

    // A forced flush with nothing pending sends nothing.
    c.m.sendcmd = 0;
    c.m.sendstr.clear();
    t.firstcmd = false;
    t.checksend(true);
    EXPECT_TRUE(t.firstcmd);
    EXPECT_EQ(c.m.sendcmd, 0);
    EXPECT_TRUE(c.m.sendstr.isEmpty());
}

TEST(PresetTransfer, ElementsStoreTheSlotsTheyCarryAndSkipMetersAndTaps) {
    Connected c;
    device& d = c.m.cur();
    d.tap[1] = 5;
    d.meter[10] = 44;
    for (int b = 0; b < 8; ++b) {
        d.peq[10].typ[b] = 4;
        d.peq[10].bp[b] = 1;
        d.peq[10].bw[b] = 50;
        d.mix[2].lvl[b] = 99;
    }
    // Output 2 is selected; the checks read its values at index 10 of the per-channel arrays and
    // at mix[2].
    c.m.ioselect = 1;
    c.m.chnlselect = 2;
    PresetTransfer& t = c.m.presets();
    t.firstcmd = true;
    // The lines are parsed as an output's elements and sent in order; MUT0 256 comes before 257,
    // so the mute checked is the later one's.
    for (const char* line :
         {"<Int_EQT0>1,2,3</Int_EQT0>", "<Int_EQb0>0,0</Int_EQb0>", "<Int_EQB0>7</Int_EQB0>",
          "<Int_MUT0>256</Int_MUT0>", "<Int_MUT0>257</Int_MUT0>", "<Int_MTR0>1,2</Int_MTR0>",
          "<Int_XTP0>9,0</Int_XTP0>", "<Int_MIX0>3</Int_MIX0>"})
        t.sendpreset(*presetframes::parseElement(QByteArray(line), 1));
    // Each element wrote only as many bands as it had values (EQT0 three, EQb0 two, EQB0 one), and
    // the other bands keep the 4, 1 and 50 set above.
    const peqstrct& p = d.peq[10];
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(p.typ[b], b < 3 ? b + 1 : 4) << b;  // a missing value keeps the slot's
        EXPECT_EQ(p.bp[b], b < 2 ? 0 : 1) << b;
        EXPECT_EQ(p.bw[b], b == 0 ? 7 : 50) << b;
    }
    EXPECT_TRUE(d.mute[10]);  // the low eight bits of 257
    EXPECT_EQ(d.meter[10], 44);
    EXPECT_EQ(d.tap[1], 5);
    EXPECT_EQ(d.mix[2].lvl[0], 3);
    EXPECT_EQ(d.mix[2].lvl[1], 99);
}

TEST(PresetTransfer, SendnameStoresAndSendsAllThirteenCharacters) {
    Connected c;
    c.m.presets().sendname(3, QStringLiteral("HALL"));
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(c.m.pname.get(3, i),
                  i < 4 ? Main::asctonum(QStringLiteral("HALL").mid(i, 1)) : 0);
    // The last frame is the thirteenth character's: index 12, a space.
    EXPECT_TRUE(c.m.sendstr.contains(QByteArray("%PN0")));
    // char(11) followed by 32 plus an index is the indexed record, the same form the EQT0 records
    // use for each band.
    EXPECT_TRUE(c.m.sendstr.contains(QByteArray() + char(11) + char(32 + 12)));
}

TEST(PresetTransfer, SavingTheCurrentDataSaysWhenItCannot) {
    Connected c;
    test::ScriptedPrompts prompts;
    c.m.setPrompts(&prompts);
    EXPECT_FALSE(c.m.presets().savepst(zdata::Selection::everything()));  // cancelled
    EXPECT_EQ(prompts.dialogs, QStringList{"Save preset file"});
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A path in a missing folder makes the write fail, and its one message opens as notWrittenText
    // words it.
    prompts.files = {QStringLiteral("/no such folder/show.zdat")};
    EXPECT_FALSE(c.m.presets().savepst(zdata::Selection::everything()));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith("show.zdat could not be written: "))
        << prompts.messages[0].toStdString();
}
