// The log-on, password and lock windows from their menu items, and the device, microphone
// and FIR taps windows, driven by clicks and typing against fake processors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/menubar.h"
#include "dialogs/devicelistwindow.h"
#include "dialogs/devicesetupwindow.h"
#include "dialogs/firtapswindow.h"
#include "dialogs/microphonewindow.h"
#include "model/main.h"
#include "overview/overviewwindow.h"
#include "security/access.h"
#include "security/lockswindow.h"
#include "security/logonwindow.h"
#include "security/passwordwindow.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

// Lets gtest show a QString in a failed expectation as its text in quotes rather than as an
// unreadable object dump; it is found next to the QString argument because both live in the global
// namespace.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Only slots 0 to 3 are filled, each with the code Main::asctonum gives for the character at that
// place, so only the first four characters of the text count: "HALL" fills all four slots.
void setPassword(device& d, const char* text) {
    for (int i = 0; i <= 3; ++i) d.pwd[i] = Main::asctonum(QString::fromLatin1(text).mid(i, 1));
}

void shoot(QWidget* w, const char* name) {
    // The file name is streamed on failure so a missing picture is named in the test output.
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/" + name)) << name;
}

QStringList rowsOf(const QComboBox* box) {
    // The item texts in list order, so a whole drop-down list can be checked with one EXPECT_EQ.
    QStringList rows;
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    return rows;
}

// Every control inside the window sits at its design position (window coordinates).
void expectAt(QWidget* window, const QList<QPair<QWidget*, QRect>>& design) {
    expectDesign(window, design);
}

// Captions that a person can read whole.
void expectFits(const QList<QWidget*>& controls) {
    // A control whose size hint is wider than the control itself would show its caption cut off;
    // the object name says which control failed.
    for (QWidget* c : controls)
        EXPECT_LE(c->sizeHint().width(), c->width()) << c->objectName().toStdString();
}

// A started program with its devices read: on loopback TCP, or on pseudo-terminals.
class Windows : public ::testing::Test {
  protected:
    // Builds one fake per device, then the program, then waits until it has read them all; every
    // other helper here uses `shell`, so a test calls this first and exactly once.
    void start(int devices, bool serial) {
        for (int k = 0; k < devices; ++k) {
            auto f = std::make_unique<FakeProcessor>();
            f->record = distinctRecord(k + 1, QStringLiteral("UNIT %1").arg(k + 1));
            // Every fake starts logged off with all four password codes 0; a test that needs a
            // password sets one in `before`.
            f->record.loggedon = 0;
            for (int i = 0; i < 4; ++i) f->record.pwd[i] = 0;
            fakes.push_back(std::move(f));
        }
        // `before` runs only after every fake exists, and in index order, so a hook with its own
        // counter (as in the log-on test) sees fake 0 first.
        for (auto& f : fakes) before(*f);
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.setSerialPorts(&ports);
        m.numdevices = devices;
        // 0 picks the serial link and 1 picks TCP; the branch below opens a matching
        // pseudo-terminal or TCP listener for each device.
        m.comtyp = serial ? 0 : 1;
        QStringList paths;
        for (int k = 0; k < devices; ++k) {
            m.online[k] = 1;
            if (serial) {
                // Paths are appended in device order, so device k's port number k is its index
                // into the list handed to `ports` after the loop.
                paths << fakes[k]->openPty();
                m.comprt[k] = k;
            } else {
                // An ASSERT here leaves only this helper; callers wrap start in
                // ASSERT_NO_FATAL_FAILURE so the test stops as well.
                ASSERT_TRUE(fakes[k]->listenTcp());
                setTcpDevice(m, k, *fakes[k]);
            }
        }
        ports.setPorts(paths);
        // The question start asks is answered Yes; the wait below then expects the devices to end
        // up connected.
        shell->prompts.answers = {true};
        shell->program->start();
        // Idle mode, the splash (Window6) gone and the last device's connected flag set must all
        // hold at once; otherwise the assert fails after spinUntil gives up.
        ASSERT_TRUE(spinUntil([&] {
            return m.mode == modeidle && !shell->windows().isVisible(Win::Window6) &&
                   m.dev[devices - 1].connected == 1;
        }));
        // A condition that never holds just runs the event loop for the given span, so late
        // replies are handled before the test begins; the messages they raised are then cleared so
        // each test sees only its own.
        spinUntil([] { return false; }, 30);
        shell->prompts.messages.clear();
    }
    // Changes a fake's record before the program reads it.
    std::function<void(FakeProcessor&)> before = [](FakeProcessor&) {};

    // The program is destroyed here, while the fakes and the port list it talks to are still
    // alive.
    void TearDown() override { shell.reset(); }

    Main& main() { return shell->main(); }
    template <class W>
    W* window(Win w) {
        // Only a window that already exists, cast to W; nullptr when it was never created or is of
        // another class.
        return qobject_cast<W*>(shell->windows().existing(w));
    }
    // Fires the menu bar entry found under this key, as a click on it would.
    void trigger(const char* item) { shell->program->menuBar().entry(item)->trigger(); }
    bool offered(const char* item) {
        // An entry counts as offered only when it exists and is visible; the menu withholds
        // protected entries by hiding them.
        QAction* a = shell->program->menuBar().entry(item);
        return a && a->isVisible();
    }
    void settle() {
        // Nothing is being waited for: used before checking that nothing was sent, since the
        // absence of a frame cannot be waited on.
        spinUntil([] { return false; }, 50);
    }

    // The user picks device `row` in the device list, and its overview shows.
    OverviewWindow* pickDevice(int row = 0) {
        // visualItemRect gives viewport coordinates, so the click goes to the viewport at the
        // row's centre, the same place a user's click selects.
        auto* list = window<DeviceListWindow>(Win::devlist);
        if (!list) return nullptr;
        QListWidget* box = list->Listbox1;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(box->item(row)).center());
        return window<OverviewWindow>(Win::window1);
    }
    // A click on one of the overview's buttons; the window it opens.
    template <class W>
    W* openFrom(QToolButton* OverviewWindow::*button, Win w) {
        // An overview already showing is reused; otherwise device 0 is picked first. The window is
        // returned whether or not the click showed it, so tests still check isVisible.
        auto* o = window<OverviewWindow>(Win::window1);
        if (!o || !o->isVisible()) o = pickDevice();
        if (!o) return nullptr;
        EXPECT_TRUE((o->*button)->isVisible());
        QTest::mouseClick(o->*button, Qt::LeftButton);
        return window<W>(w);
    }

    // Starts with no ports; start fills it once every pseudo-terminal is open.
    FixedSerialPorts ports{{}};
    std::vector<std::unique_ptr<FakeProcessor>> fakes;
    std::unique_ptr<Shell> shell;
};

}  // namespace

TEST_F(Windows, LogOnUnlocksOnlyTheDeviceWhosePasswordIsTyped) {
    int k = 0;
    // The counter makes fake 0's password "HALL" and fake 1's "Gate".
    before = [&k](FakeProcessor& f) { setPassword(f.record, k++ == 0 ? "HALL" : "Gate"); };
    ASSERT_NO_FATAL_FAILURE(start(2, false));
    Main& m = main();
    EXPECT_FALSE(offered("SecurityMenu"));
    EXPECT_FALSE(offered("SetupCopy"));
    EXPECT_TRUE(offered("Startlogin"));

    trigger("Startlogin");
    auto* w = window<LogOnWindow>(Win::logonwindow);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Log On");
    EXPECT_EQ(w->size(), QSize(274, 132));
    expectAt(w, {{w->GroupBox1, {21, 17, 233, 61}},
                 {w->StaticText1, {48, 48, 97, 20}},
                 {w->EditField1, {148, 46, 99, 24}},
                 {w->PushButton1, {122, 90, 60, 20}},
                 {w->PushButton2, {194, 90, 60, 20}}});
    expectFits({w->StaticText1});
    EXPECT_EQ(w->EditField1->echoMode(), QLineEdit::Password);

    // the other device's password, then the right one in the wrong letter case
    for (const char* wrong : {"Gate", "hall"}) {
        // The other device's password and the right letters in the wrong case are both refused:
        // the window stays, the field is emptied and one message is shown for each.
        QTest::keyClicks(w->EditField1, wrong);
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible()) << wrong;
        EXPECT_TRUE(w->EditField1->text().isEmpty()) << wrong;
    }
    EXPECT_EQ(shell->prompts.messages,
              (QStringList{"Password entered is different from the device",
                           "Password entered is different from the device"}));
    EXPECT_FALSE(offered("SecurityMenu"));

    // at most four characters, and only those a password can hold
    QTest::keyClicks(w->EditField1, "HA_LLX");
    // "_" is dropped and the field stops at four characters, so typing "HA_LLX" leaves exactly
    // "HALL", device 0's password.
    EXPECT_EQ(w->EditField1->text(), "HALL");
    shoot(w, "logonwindow.png");
    // In this window PushButton2 confirms and PushButton1 cancels.
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->EditField1->text().isEmpty());
    EXPECT_TRUE(fakes[0]->unlocked);
    EXPECT_FALSE(fakes[1]->unlocked);
    // framesWith collects the frames holding the text; the locked device must not have been sent
    // that frame even once.
    EXPECT_TRUE(fakes[1]->framesWith("%Lb0").isEmpty());
    EXPECT_EQ(m.dev[0].loggedon, 1);
    EXPECT_EQ(m.dev[1].loggedon, 0);
    for (const char* item : kProtectedMenus) EXPECT_TRUE(offered(item)) << item;
    EXPECT_EQ(shell->windows().existing(Win::devlist)->windowTitle(), "Device List {Master}");
    QWidget* overview = shell->windows().existing(Win::window1);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisible());
    EXPECT_EQ(overview->pos(), QPoint(230, 38));

    // the second device is still locked: making it current hides the entries again
    ASSERT_NE(pickDevice(1), nullptr);
    // The menu follows the current device: device 1 is still locked, so the security entries are
    // hidden again although device 0 is logged on.
    EXPECT_EQ(m.curdev, 1);
    EXPECT_FALSE(offered("SecurityMenu"));

    // Cancel and a new showing leave nothing in the field
    trigger("Startlogin");
    // Text typed and then cancelled must not appear when the window is shown again.
    QTest::keyClicks(w->EditField1, "Ga");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    trigger("Startlogin");
    EXPECT_TRUE(w->EditField1->text().isEmpty());
    QTest::keyClicks(w->EditField1, "Gate");
    // The keypad Enter key confirms as Return does.
    QTest::keyClick(w->EditField1, Qt::Key_Enter);
    settle();
    EXPECT_TRUE(fakes[1]->unlocked);
    EXPECT_TRUE(offered("SecurityMenu"));
}

TEST_F(Windows, PasswordIsTypedTwiceAndSentToTheCurrentDevice) {
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    Main& m = main();
    ASSERT_TRUE(offered("SecurityMenu"));
    // A No to the warning question means the password window is never created at all, not just
    // hidden.
    shell->prompts.answers = {false};
    trigger("SecurityPassword");
    EXPECT_EQ(shell->prompts.questions.last(),
              "Please keep record of the password. Are you sure to proceed?");
    EXPECT_EQ(shell->windows().existing(Win::pwdwin), nullptr);

    shell->prompts.answers = {true};
    trigger("SecurityPassword");
    auto* w = window<PasswordWindow>(Win::pwdwin);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Security Setup");
    EXPECT_EQ(w->size(), QSize(275, 159));
    expectAt(w, {{w->GroupBox1, {19, 14, 242, 102}},
                 {w->StaticText1, {32, 42, 100, 20}},
                 {w->EditField1, {155, 42, 93, 22}},
                 {w->StaticText2, {32, 82, 100, 20}},
                 {w->EditField2, {155, 82, 93, 22}},
                 {w->PushButton1, {181, 128, 80, 20}},
                 {w->PushButton2, {89, 128, 80, 20}}});
    expectFits({w->StaticText1, w->StaticText2});
    EXPECT_EQ(w->EditField2->echoMode(), QLineEdit::Password);

    // Entries that differ only in letter case count as different: both fields are emptied and the
    // device keeps no password.
    QTest::keyClicks(w->EditField1, "Ab1");
    QTest::keyClicks(w->EditField2, "ab1");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.messages, QStringList{"Passwords are not equal"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->EditField1->text().isEmpty());
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_FALSE(hasPassword(m.dev[0]));

    QTest::keyClicks(w->EditField1, "Ab1");
    QTest::keyClick(w->EditField1, Qt::Key_Tab);
    QTest::keyClicks(w->EditField2, "Ab1");
    shoot(w, "pwdwin.png");
    QTest::keyClick(w->EditField2, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    // The frame is sent asynchronously, so the test waits for it to reach the fake before checking
    // the stored password.
    ASSERT_TRUE(spinUntil([&] { return !fakes[0]->framesWith("%LP0").isEmpty(); }));
    EXPECT_TRUE(passwordMatches(fakes[0]->record, "Ab1"));
    EXPECT_TRUE(passwordMatches(m.dev[0], "Ab1"));
    EXPECT_FALSE(m.sendstr.contains("%LP0"));  // no copy of the password frame is kept

    // shown again: empty fields
    shell->prompts.answers = {true};
    // The warning is asked again on each trigger, so a Yes is queued again before it.
    trigger("SecurityPassword");
    EXPECT_TRUE(w->EditField1->text().isEmpty());
    QTest::keyClicks(w->EditField1, "Zz");
    // Here PushButton2 is Cancel, the opposite of the log-on window; the password set before must
    // stay.
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);  // Cancel
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(passwordMatches(m.dev[0], "Ab1"));
}

TEST_F(Windows, LockBoxesShowAndSendTheFlags) {
    before = [](FakeProcessor& f) {
        // Flags 0 to 18 are cleared first, then only flags 10 and 18 are set.
        for (int n = 0; n <= 18; ++n) f.record.lock[n] = 0;
        f.record.lock[9] = 0;
        f.record.lock[10] = 1;  // box 9 shows flag 10
        f.record.lock[18] = 1;
    };
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    Main& m = main();
    trigger("SecurityLockcontrols");
    auto* w = window<LocksWindow>(Win::locks);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Device Lock");
    EXPECT_EQ(w->size(), QSize(359, 267));
    expectAt(w, {{w->GroupBox1, {12, 5, 328, 218}},
                 {w->Check[0], {29, 40, 67, 20}},
                 {w->Check[6], {29, 190, 67, 20}},
                 {w->Check[7], {137, 40, 77, 20}},
                 {w->Check[11], {137, 140, 67, 20}},
                 {w->Check[13], {245, 40, 87, 20}},
                 {w->Check[16], {245, 115, 67, 20}},
                 {w->PushButton2, {259, 236, 80, 20}}});
    expectFits({w->Check.begin(), w->Check.end()});
    // Of the 17 boxes, only box 9 starts ticked, the one showing flag 10.
    for (int k = 0; k < 17; ++k) EXPECT_EQ(w->Check[size_t(k)]->isChecked(), k == 9) << k;
    EXPECT_EQ(w->Check[16]->text(), "Mute");

    // Box 16 shows flag 17: ticking it and clearing box 9 leaves flag 17 alone set among flags 0
    // to 17 once OK is clicked.
    tick(w->Check[16]);
    tick(w->Check[9]);
    shoot(w, "locks.png");
    expectCheckBoxCaptionsWhole(w);
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !fakes[0]->framesWith("%LK0").isEmpty(); }));
    for (int n = 0; n <= 17; ++n) EXPECT_EQ(fakes[0]->record.lock[n], n == 17 ? 1 : 0) << n;
    // Flag 18 has no box among the 17 and keeps its 1.
    EXPECT_EQ(m.dev[0].lock[18], 1);

    // unconfirmed ticks are gone at the next showing
    trigger("SecurityLockcontrols");
    // A tick without OK, then hidden: the next showing reloads the boxes from the record, so only
    // box 16 (flag 17, sent before) is ticked.
    tick(w->Check[0]);
    w->hide();
    trigger("SecurityLockcontrols");
    for (int k = 0; k < 17; ++k) EXPECT_EQ(w->Check[size_t(k)]->isChecked(), k == 16) << k;
}

TEST_F(Windows, DeviceNameAndNetworkOverSerial) {
    ASSERT_NO_FATAL_FAILURE(start(1, true));
    Main& m = main();
    // Started over serial, so the network group below is expected to be editable.
    auto* w = openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Device Setup");
    EXPECT_EQ(w->size(), QSize(311, 342));
    expectAt(w, {{w->EditField1, {118, 38, 97, 22}},
                 {w->ComboBox1, {118, 70, 54, 20}},
                 {w->GroupBox2, {20, 119, 271, 171}},
                 {w->ip[0], {118, 141, 38, 22}},
                 {w->ip[7], {244, 169, 38, 22}},
                 {w->ip[8], {118, 199, 38, 22}},
                 {w->num, {118, 231, 54, 22}},
                 {w->EditField3, {118, 261, 122, 22}},
                 {w->PushButton2, {210, 302, 80, 20}}});
    QList<QWidget*> captions;
    captions << w->StaticText1 << w->StaticText2;
    for (QLabel* l : w->captions) captions << l;
    expectFits(captions);
    EXPECT_TRUE(w->GroupBox2->isEnabled());
    EXPECT_EQ(w->EditField1->text(), "UNIT 1");
    EXPECT_EQ(w->ip[0]->text(), QString::number(fakes[0]->record.ip[0]));
    EXPECT_EQ(w->num->text(), "0");
    EXPECT_EQ(w->ComboBox1->currentText(), "1");

    w->EditField1->selectAll();
    // "_" is dropped while typing, so the name becomes the nine characters "StageLeft".
    QTest::keyClicks(w->EditField1, "Stage_Left");  // "_" has no name code
    EXPECT_EQ(w->EditField1->text(), "StageLeft");
    const char* octets[12] = {"192", "168", "1",   "300", "192", "168",
                              "1",   "1",   "255", "255", "255", "0"};
    // Octet 3 gets "300", out of range; OK must refuse it with a message, keep the window open,
    // and send no name frame either.
    for (int k = 0; k < 12; ++k) retype(w->ip[size_t(k)], octets[k]);
    shoot(w, "devsetup.png");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.messages,
              QStringList{"The network settings of device 1 are not valid: \"300\" is not a "
                          "number from 0 to 255."});
    EXPECT_TRUE(w->isVisible());
    settle();
    EXPECT_TRUE(fakes[0]->framesWith("%ND0").isEmpty());

    // With the octet fixed, one OK sends 12 "%EN0" frames and 16 "%ND0" frames, counts equal to
    // the 12 octets and the 16 name slots.
    retype(w->ip[3], "20");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->framesWith("%EN0").size() == 12; }));
    EXPECT_EQ(fakes[0]->framesWith("%ND0").size(), 16);
    EXPECT_EQ(fakes[0]->record.ip[3], 20);
    EXPECT_EQ(fakes[0]->record.dname[0], Main::asctonum("S"));
    // "StageLeft" fills slots 0 to 8, so slot 9 is the first that stays 0.
    EXPECT_EQ(fakes[0]->record.dname[9], 0);
    EXPECT_EQ(shell->main().deviceListRows().value(0), "Device 1: StageLeft - [Connected]");
    ASSERT_TRUE(windowsUpToDate(m));  // the overview shows the new name within a frame
    EXPECT_TRUE(window<OverviewWindow>(Win::window1)->windowTitle().startsWith("Device StageLeft"));

    // Ethernet chosen in the connection set-up: the engine stays on the serial link until
    // Synchronize, so the address is still edited over it
    m.comtyp = 1;
    // Choosing Ethernet alone does not disable the address group; comtyp is put back to serial
    // afterwards.
    EXPECT_EQ(openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup), w);
    EXPECT_TRUE(w->GroupBox2->isEnabled());
    m.comtyp = 0;
}

TEST_F(Windows, DeviceSetupOkWithTheNameUneditedKeepsItsCodes) {
    // Code 90 shows no character: the field reads "ABC", and an OK without an edit must
    // not store and send "ABC" moved up over the code.
    const Int32 codes[4] = {1, 90, 2, 3};
    before = [&](FakeProcessor& f) {
        // Slots 0 to 3 get codes 1, 90, 2 and 3, and every later slot is 0.
        for (int i = 0; i < 16; ++i) f.record.dname[i] = i < 4 ? codes[i] : 0;
    };
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    auto* w = openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditField1->text(), "ABC");
    shoot(w, "devsetup_unedited.png");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // An OK without an edit still sends all 16 name frames, but with the codes as they were, 90
    // still in slot 1.
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->framesWith("%ND0").size() == 16; }));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fakes[0]->record.dname[i], i < 4 ? codes[i] : 0) << i;
        EXPECT_EQ(main().dev[0].dname[i], i < 4 ? codes[i] : 0) << i;
    }

    // an edit replaces the codes with the typed name's
    EXPECT_EQ(openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup), w);
    // Appending "D" makes the name typed "ABCD", whose codes 1 to 4 replace the old ones; another
    // 16 frames bring the total to 32.
    QTest::keyClick(w->EditField1, Qt::Key_End);
    QTest::keyClicks(w->EditField1, "D");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->framesWith("%ND0").size() == 32; }));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fakes[0]->record.dname[i], i < 4 ? i + 1 : 0) << i;
}

// The network octets are typed like the connection set-up's: a click into an octet that
// shows 0 and the number typed give that number; a zero typed in front of one is read as the
// number it writes. What goes out is the octets as numbers.
TEST_F(Windows, DeviceSetupOctetsClickedAndTypedAreTheNumbersTyped) {
    before = [](FakeProcessor& f) {
        // Every octet starts at 0 except octet 0, which is 10.
        for (int k = 0; k < 12; ++k) f.record.ip[k] = 0;
        f.record.ip[0] = 10;
    };
    ASSERT_NO_FATAL_FAILURE(start(1, true));
    auto* w = openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup);
    ASSERT_NE(w, nullptr);
    // Clicks set the focus only in the active window, so the test waits until the setup window is
    // active.
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == w; }));
    ASSERT_EQ(w->ip[3]->text(), "0");
    // A click into an octet showing 0, then typing "127", must give 127 rather than 0127 or 1270.
    QTest::mouseClick(w->ip[3], Qt::LeftButton);
    ASSERT_TRUE(w->ip[3]->hasFocus());
    QTest::keyClicks(w->ip[3], "127");
    // The click at x = 2 puts the cursor before "10"; the "0" typed there gives "010", which goes
    // out as the number 10.
    QTest::mouseClick(w->ip[0], Qt::LeftButton, {}, QPoint(2, 11));  // before its "10"
    QTest::keyClicks(w->ip[0], "0");
    EXPECT_EQ(w->ip[3]->text(), "127");
    EXPECT_EQ(w->ip[0]->text(), "010");
    shoot(w, "devsetup_octets_typed.png");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(shell->prompts.messages.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return fakes[0]->framesWith("%EN0").size() == 12; }));
    EXPECT_EQ(fakes[0]->record.ip[0], 10);
    EXPECT_EQ(fakes[0]->record.ip[3], 127);
    EXPECT_EQ(main().dev[0].ip[3], 127);
}

TEST_F(Windows, OverEthernetTheAddressIsNotEditedEvenWithSerialChosen) {
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    main().comtyp = 0;  // chosen in the connection set-up; the link is still TCP
    auto* w = openFrom<DeviceSetupWindow>(&OverviewWindow::BevelButton37, Win::devsetup);
    ASSERT_NE(w, nullptr);
    // The link is TCP whatever comtyp says, so the address group is disabled.
    EXPECT_FALSE(w->GroupBox2->isEnabled());
}

TEST_F(Windows, MicrophoneInputsAreLoadedAndSent) {
    before = [](FakeProcessor& f) {
        for (int i = 0; i < 8; ++i) {
            f.record.linmic[i] = 0;
            f.record.mic[i] = 0;
            f.record.phant[i] = 0;
        }
        // Only input 2 is set: Mic type, gain index 4, phantom power on.
        f.record.linmic[2] = 1;
        f.record.mic[2] = 4;
        f.record.phant[2] = 1;
        f.record.numin = 8;
        f.record.hasmic = 1;
    };
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    auto* w = openFrom<MicrophoneWindow>(&OverviewWindow::BevelButton40, Win::mic);
    ASSERT_NE(w, nullptr);
    w->hide();
    // Hidden and opened again, the same window object is shown.
    EXPECT_EQ(openFrom<MicrophoneWindow>(&OverviewWindow::BevelButton40, Win::mic), w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Microphone Setup");
    EXPECT_EQ(w->size(), QSize(311, 311));
    expectAt(w, {{w->Type[0], {77, 55, 67, 20}},
                 {w->Gain[7], {156, 230, 67, 20}},
                 {w->Check[4], {250, 157, 21, 20}},
                 {w->Check[5], {250, 180, 21, 20}},
                 {w->inputs[7], {32, 230, 39, 20}},
                 {w->PushButton2, {211, 271, 80, 20}}});
    QList<QWidget*> captions;
    for (QLabel* l : w->headings) captions << l;
    for (QLabel* l : w->inputs) captions << l;
    expectFits(captions);
    EXPECT_EQ(rowsOf(w->Type[0]), (QStringList{"Line", "Mic"}));
    EXPECT_EQ(rowsOf(w->Gain[0]).size(), 16);
    EXPECT_EQ(w->Type[2]->currentText(), "Mic");
    // Gain index 4 is shown as "12 dB" and type 1 as "Mic".
    EXPECT_EQ(w->Gain[2]->currentText(), "12 dB");
    EXPECT_TRUE(w->Check[2]->isChecked());
    EXPECT_FALSE(w->Check[1]->isChecked());

    // Input 0 is changed to Mic, the last of the 16 gains, and phantom power.
    ASSERT_NO_FATAL_FAILURE(choose(w->Type[0], 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->Gain[0], 15));
    tick(w->Check[0]);
    shoot(w, "mic.png");
    expectCheckBoxCaptionsWhole(w);
    // Return pressed in a drop-down closes the window as OK does.
    QTest::keyClick(w->Gain[0], Qt::Key_Return);  // Return acts as "OK"
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !fakes[0]->framesWith("MIC0").isEmpty(); }));
    EXPECT_EQ(fakes[0]->record.linmic[0], 1);
    EXPECT_EQ(fakes[0]->record.mic[0], 15);
    EXPECT_EQ(fakes[0]->record.phant[0], 1);
    // Input 2, untouched, keeps its gain index 4 on the fake.
    EXPECT_EQ(fakes[0]->record.mic[2], 4);
}

TEST_F(Windows, FirTapsRefuseATotalAbove1600) {
    before = [](FakeProcessor& f) {
        const int taps[4] = {5, 0, 23, 7};
        for (int p = 0; p < 4; ++p) f.record.tap[p] = taps[p];
        // Product name codes are stored 32 below the characters.
        f.record.prodname[0] = 'T' - 32;  // a "TV" product offers FIR filters
        f.record.prodname[1] = 'V' - 32;
    };
    ASSERT_NO_FATAL_FAILURE(start(1, false));
    auto* w = openFrom<FirTapsWindow>(&OverviewWindow::BevelButton39, Win::FIR);
    ASSERT_NE(w, nullptr);
    w->hide();
    EXPECT_EQ(openFrom<FirTapsWindow>(&OverviewWindow::BevelButton39, Win::FIR), w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "FIR Taps Setup");
    EXPECT_EQ(w->size(), QSize(225, 209));
    expectAt(w, {{w->StaticText[0], {40, 40, 69, 20}},
                 {w->Taps[0], {121, 40, 70, 20}},
                 {w->Taps[3], {121, 116, 70, 20}},
                 {w->PushButton2, {125, 169, 80, 20}}});
    expectFits({w->StaticText.begin(), w->StaticText.end()});
    EXPECT_EQ(rowsOf(w->Taps[1]).size(), 24);
    EXPECT_EQ(rowsOf(w->Taps[1]).last(), "1200");
    QStringList shown;
    for (QComboBox* b : w->Taps) shown << b->currentText();
    // The shown rows match 50 × (index + 1): index 0 gives 50, 5 gives 300, 7 gives 400 and 23
    // gives 1200.
    EXPECT_EQ(shown, (QStringList{"300", "50", "1200", "400"}));

    // 1200 + 450 + 50 + 50
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[0], 23));
    // Indices 23, 8, 0 and 0 give 1200 + 450 + 50 + 50 = 1750, which is above 1600.
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[1], 8));
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[2], 0));
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[3], 0));
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.messages, QStringList{"Total taps cannot exceed 1600"});
    EXPECT_TRUE(w->isVisible());
    // The refused choice stays in place, and no taps frame is sent.
    EXPECT_EQ(w->Taps[1]->currentText(), "450");
    settle();
    EXPECT_TRUE(fakes[0]->framesWith("%TP0").isEmpty());

    // Indices 23, 3, 1 and 1 give 1200 + 200 + 100 + 100 = 1600, exactly the limit, which is
    // accepted.
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[1], 3));
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[2], 1));
    ASSERT_NO_FATAL_FAILURE(choose(w->Taps[3], 1));
    shoot(w, "fir.png");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !fakes[0]->framesWith("%TP0").isEmpty(); }));
    const int expected[4] = {23, 3, 1, 1};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(fakes[0]->record.tap[p], expected[p]) << p;
}
