// Passwords, log-on and front-panel locks on the device records (no links: the frames are
// checked end to end against fake processors).
#include <gtest/gtest.h>

#include "model/main.h"
#include "security/access.h"
#include "security/locksettings.h"
#include "security/logon.h"
#include "security/passwordsetting.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

void setPassword(device& d, const QString& text) {
    for (int i = 0; i <= 3; ++i) d.pwd[i] = Main::asctonum(text.mid(i, 1));
}

struct Program {
    Main m;
    ScriptedPrompts prompts;
    RecordingViews views;
    explicit Program(int devices) {
        m.Timer1.stop();
        m.setPrompts(&prompts);
        m.setViews(&views);
        m.numdevices = devices;
        m.curdev = 0;
    }
};

}  // namespace

TEST(Passwords, TheTypedTextMatchesExactlyWithoutBlanks) {
    struct Case {
        const char* stored;  // as name codes; a blank is code 0
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"AbC1", "AbC1", true},  {"AbC1", "abc1", false},  // the name code keeps letter cases apart
        {"AbC1", "AbC1x", true},                           // only the first four characters count
        {"A B ", "AB", true},  // code 0 inside the password drops out ...
        {"AB", " A B", true},  // ... and so do typed blanks
        {"", "", true},        // no password: only an empty entry ...
        {"", "    ", true},    // ... or blanks
        {"", "AB", false},       {"AB", "", false},       {"-;(=", "-;(=", true},
    };
    for (const Case& c : cases) {
        device d;
        setPassword(d, QString::fromLatin1(c.stored));
        EXPECT_EQ(passwordMatches(d, QString::fromLatin1(c.typed)), c.matches)
            << c.stored << " / " << c.typed;
    }
    device odd;
    odd.pwd[0] = Main::asctonum("K");
    odd.pwd[1] = 90;  // a code without a character drops out
    EXPECT_TRUE(passwordMatches(odd, "K"));
}

TEST(Passwords, OnlyCharactersWithANameCodeCanBeTyped) {
    EXPECT_TRUE(isNameCodeText("Az09 -<>?,./~!@#$%^&*()=+';"));
    for (const char* bad : {"\u00e9", "_", "\"", ":", "[", "\t", "|"})
        EXPECT_FALSE(isNameCodeText(QString::fromUtf8(bad))) << bad;
}

TEST(Passwords, ADeviceIsLockedOnlyWithAPasswordAndNoLogOn) {
    device d;
    d.loggedon = 0;
    EXPECT_FALSE(passwordLocked(d));
    d.pwd[3] = 1;
    EXPECT_TRUE(passwordLocked(d));
    d.loggedon = 1;
    EXPECT_FALSE(passwordLocked(d));
    d.pwd[3] = 0;
    d.pwd[4] = 5;  // past the four password places
    d.loggedon = 0;
    EXPECT_FALSE(passwordLocked(d));
}

TEST(LogOn, AWrongPasswordOnlyTellsTheUser) {
    Program p(2);
    for (int k = 0; k < 2; ++k) setPassword(p.m.dev[k], "KEY1");
    p.m.mode = modeedit;
    EXPECT_EQ(LogOn(p.m).evaluate_enter("key1"), Applied::invalid(LogOn::mismatchMessage()));
    EXPECT_EQ(p.prompts.messages, QStringList{"Password entered is different from the device"});
    EXPECT_TRUE(p.views.calls.isEmpty());
    EXPECT_EQ(p.m.dev[0].loggedon, 0);
    EXPECT_EQ(p.m.dev[1].loggedon, 0);
    EXPECT_EQ(p.m.mode, modeedit);
}

TEST(LogOn, AMatchLogsOnOnlyTheDevicesItIsThePasswordOf) {
    Program p(4);
    setPassword(p.m.dev[0], "DOOR");
    setPassword(p.m.dev[1], "GATE");
    setPassword(p.m.dev[2], "GATE");
    // device 3 has none
    p.m.curdev = 1;
    p.views.visible = {Win::Window2};
    ASSERT_TRUE(LogOn(p.m).evaluate_enter("GATE").wentAhead());
    EXPECT_EQ(p.m.dev[0].loggedon, 0);
    EXPECT_EQ(p.m.dev[1].loggedon, 1);
    EXPECT_EQ(p.m.dev[2].loggedon, 1);
    EXPECT_EQ(p.m.dev[3].loggedon, 1);
    EXPECT_EQ(p.m.mode, modeidle);
    EXPECT_TRUE(p.prompts.messages.isEmpty());
    EXPECT_EQ(p.views.calls, (QStringList{
                                 "hide logonwindow",
                                 "menu SetupDelay show",
                                 "menu SetupCopy show",
                                 "menu SetupLink show",
                                 "menu SecurityMenu show",
                                 "menu UpgradeMenu show",
                                 "close window1",
                                 "show window1 at 230,38",
                                 "text devlistTitle Device List {Master}",
                             }));
    // What the locks held back is open now: the open windows are drawn again.
    ASSERT_TRUE(test::spinUntil([&] { return !p.m.drawsPending(); }));
    EXPECT_EQ(p.views.calls.last(), "refresh Window2");

    // Device 0's own password still opens it.
    p.m.curdev = 0;
    EXPECT_FALSE(LogOn(p.m).evaluate_enter("GATE").wentAhead());
    EXPECT_TRUE(LogOn(p.m).evaluate_enter("DOOR").wentAhead());
    EXPECT_EQ(p.m.dev[0].loggedon, 1);
}

TEST(LogOn, LoopsStopAtTheDevicesThatHaveRecords) {
    Program p(2);
    p.m.numdevices = 9;  // counted, but the records are made at the next connect
    EXPECT_NO_THROW(EXPECT_TRUE(LogOn(p.m).evaluate_enter("").wentAhead()));
    EXPECT_EQ(p.m.dev[1].loggedon, 1);
}

TEST(ProtectedMenus, FollowTheCurrentDevice) {
    Program p(2);
    setPassword(p.m.dev[1], "KEY1");
    p.m.dev[0].loggedon = 1;
    p.m.switchdevice(1);
    EXPECT_FALSE(p.views.menu.value("SecurityMenu", true));
    EXPECT_FALSE(p.views.menu.value("SetupCopy", true));
    p.m.switchdevice(0);
    EXPECT_TRUE(p.views.menu.value("SecurityMenu", false));
    EXPECT_TRUE(p.views.menu.value("UpgradeMenu", false));
    p.m.dev[1].loggedon = 1;
    p.m.switchdevice(1);
    EXPECT_TRUE(p.views.menu.value("SetupLink", false));
}

TEST(PasswordSetting, EntriesMustAgreeExactly) {
    Program p(1);
    p.m.dev[0].loggedon = 1;  // read without a password
    PasswordSetting setting(p.m);
    EXPECT_EQ(setting.apply("Ab1", "ab1"), Applied::invalid("Passwords are not equal"));
    EXPECT_EQ(setting.apply("Ab1", "Ab12"), Applied::invalid("Passwords are not equal"));
    EXPECT_FALSE(hasPassword(p.m.dev[0]));
    EXPECT_TRUE(p.m.sendstr.isEmpty());

    EXPECT_EQ(setting.apply("A 1", "A 1"), Applied::done());
    const int expected[4] = {Main::asctonum("A"), 0, Main::asctonum("1"), 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.m.dev[0].pwd[i], expected[i]) << i;
    EXPECT_TRUE(p.m.sendstr.isEmpty());  // the frame held the password: no copy is kept
    EXPECT_EQ(p.m.dev[0].loggedon, 1);   // the log-on state is the next read's business

    EXPECT_EQ(setting.apply("", ""), Applied::done());  // both empty: no password
    EXPECT_FALSE(hasPassword(p.m.dev[0]));
}

TEST(PasswordSetting, ALockedDeviceKeepsItsPassword) {
    Program p(1);
    setPassword(p.m.dev[0], "KEY1");
    p.m.dev[0].loggedon = 0;
    EXPECT_EQ(PasswordSetting(p.m).apply("NEW", "NEW"), Applied::locked());
    EXPECT_TRUE(passwordMatches(p.m.dev[0], "KEY1"));
}

TEST(LockSettings, BoxesShowAndStoreTheirFlags) {
    Program p(1);
    device& d = p.m.dev[0];
    d.lock[9] = 1;
    d.lock[10] = 0;  // box 9 shows flag 10
    d.lock[3] = 2;   // only 1 ticks a box
    d.lock[17] = 1;
    d.lock[18] = 1;
    LockSettings locks(p.m);
    LockSettings::Boxes shown = locks.boxes();
    LockSettings::Boxes expected{};
    expected[16] = true;
    EXPECT_EQ(shown, expected);

    shown = {};
    shown[0] = true;
    shown[9] = true;
    ASSERT_TRUE(locks.apply(shown).wentAhead());
    for (int n = 0; n <= 17; ++n) EXPECT_EQ(d.lock[n], (n == 0 || n == 9 || n == 10) ? 1 : 0) << n;
    EXPECT_EQ(d.lock[18], 1);  // no box: never changed
    EXPECT_EQ(p.m.sendstr.size(), 187);

    EXPECT_EQ(LockSettings::captions()[9], "Out-Xover");
    EXPECT_EQ(LockSettings::captions()[16], "Mute");
}

TEST(LockSettings, ALockedDeviceKeepsItsFlags) {
    Program p(1);
    setPassword(p.m.dev[0], "KEY1");
    p.m.dev[0].loggedon = 0;
    LockSettings::Boxes all;
    all.fill(true);
    EXPECT_EQ(LockSettings(p.m).apply(all), Applied::locked());
    for (int n = 0; n <= 18; ++n) EXPECT_EQ(p.m.dev[0].lock[n], 0);
    EXPECT_TRUE(p.m.sendstr.isEmpty());
}
