// The connection set-up window, driven by clicks and typing: devices configured here are
// saved and used by Tools > Synchronize; opening it leaves the live link alone; the device
// shown is always the device stored into.
#include "dialogs/connectionsetupwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "support/fake_processor.h"
#include "ui_input.h"
#include "window_checks.h"

using namespace qv;
using namespace qv::test;

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// What the start says when the settings file is missing.
QString missingAtStart(const QString& settings) {
    return settings + " does not exist. The default settings are used, and will be written to " +
           settings + " when Quorvane quits.";
}

ConnectionSetupWindow* openWindow(Shell& shell) {
    shell.program->menuBar().entry("SetupPortConnection")->trigger();
    return qobject_cast<ConnectionSetupWindow*>(shell.windows().existing(Win::Window7));
}

void typeAddress(ConnectionSetupWindow* w, const QHostAddress& address) {
    const QStringList octets = address.toString().split('.');
    QLineEdit* fields[4] = {w->EditField1, w->EditField2, w->EditField3, w->EditField4};
    for (int k = 0; k < 4; ++k) retype(fields[k], octets.value(k));
}

QStringList rowsOf(const QComboBox* box) {
    QStringList rows;
    for (int i = 0; i < box->count(); ++i) rows << box->itemText(i);
    return rows;
}

QStringList fieldsOf(const ConnectionSetupWindow* w) {
    return {w->EditField1->text(), w->EditField2->text(), w->EditField3->text(),
            w->EditField4->text()};
}

QByteArray settingsFile(Main& m) {
    QFile f(m.configFiles().settingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ConnectionSetupWindow, TwoDevicesOnEthernetAreSavedAndUsedBySynchronize) {
    FakeProcessor fakes[2];
    for (int k = 0; k < 2; ++k) {
        fakes[k].record = distinctRecord(k + 1, QStringLiteral("UNIT %1").arg(k + 1));
        ASSERT_TRUE(fakes[k].listenTcp());
    }
    Shell shell;
    FixedSerialPorts ports{{}};
    shell.main().setSerialPorts(&ports);
    shell.prompts.answers = {false};  // not connected at start
    shell.program->start();
    Main& m = shell.main();

    ConnectionSetupWindow* w = openWindow(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Connection Setup");
    EXPECT_EQ(w->size(), QSize(300, 375));
    const QList<QPair<QWidget*, QRect>> design = {
        {w->PopupMenu2, {193, 29, 80, 20}},   {w->numdevs, {193, 93, 80, 20}},
        {w->PopupMenu1, {61, 164, 212, 20}},  {w->CheckBox1, {37, 229, 236, 20}},
        {w->PopupMenu3, {118, 255, 155, 20}}, {w->EditField1, {118, 285, 35, 22}},
        {w->EditField4, {238, 285, 35, 22}},  {w->PushButton1, {200, 335, 80, 20}},
    };
    expectDesign(w, design);
    EXPECT_EQ(rowsOf(w->numdevs).size(), 16);
    EXPECT_EQ(w->numdevs->currentText(), "1");
    EXPECT_EQ(rowsOf(w->PopupMenu2), QStringList{"1"});
    EXPECT_EQ(rowsOf(w->PopupMenu1), (QStringList{"Serial Port/ USB", "CAT5/Ethernet"}));
    EXPECT_TRUE(w->PopupMenu3->isEnabled());
    EXPECT_FALSE(w->EditField1->isEnabled());

    ASSERT_NO_FATAL_FAILURE(choose(w->numdevs, 1));
    EXPECT_EQ(rowsOf(w->PopupMenu2), (QStringList{"1", "2"}));
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    EXPECT_FALSE(w->PopupMenu3->isEnabled());
    EXPECT_TRUE(w->EditField4->isEnabled());
    EXPECT_EQ(m.comtyp, 0);  // taken at "OK"

    typeAddress(w, fakes[0].address());
    ASSERT_FALSE(w->CheckBox1->isChecked());
    tick(w->CheckBox1);
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu2, 1));  // device 1 is stored, device 2 shown
    EXPECT_EQ(m.ip4[0], fakes[0].octet(3));
    EXPECT_EQ(m.online[0], 1);
    EXPECT_EQ(fieldsOf(w), (QStringList{"0", "0", "0", "0"}));
    typeAddress(w, fakes[1].address());
    tick(w->CheckBox1);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);

    EXPECT_EQ(shell.windows().existing(Win::Window7), nullptr);
    EXPECT_EQ(m.numdevices, 2);
    EXPECT_EQ(m.comtyp, 1);
    const QByteArray file = settingsFile(m);
    EXPECT_TRUE(file.contains("<Int_DevMax>2</Int_DevMax>"));
    EXPECT_TRUE(file.contains("<Int_CommType>1</Int_CommType>"));
    EXPECT_TRUE(file.contains("<Int_CommOnline>1,1,0,"));
    const char* tags[4] = {"Int_CommIP1", "Int_CommIP2", "Int_CommIP3", "Int_CommIP4"};
    for (int k = 0; k < 4; ++k) {
        const QByteArray line = QStringLiteral("<%1>%2,%3,0,")
                                    .arg(tags[k])
                                    .arg(fakes[0].octet(k))
                                    .arg(fakes[1].octet(k))
                                    .toLatin1();
        EXPECT_TRUE(file.contains(line)) << line.constData();
    }

    // the settings are in force at the next synchronisation
    shell.program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && !shell.windows().isVisible(Win::Window6) &&
               fakes[1].readRequests() > 0;
    }));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(fakes[k].readRequests(), 1);
        EXPECT_EQ(m.dev[k].connected, 1);
        EXPECT_EQ(comparable(m.dev[k]), comparable(fakes[k].record));
    }
    EXPECT_EQ(shell.prompts.messages,
              QStringList{missingAtStart(m.configFiles().settingsPath())});
}

// A user clicks into an octet that shows 0 and types the number: what is typed replaces the
// 0, a leading zero typed in front of a number is read as that number, and the processor at
// the address is reached by Synchronize.
TEST(ConnectionSetupWindow, AnOctetClickedAndTypedIsTheNumberTyped) {
    FakeProcessor fake;
    fake.record = distinctRecord(4, QStringLiteral("STAGE"));
    ASSERT_TRUE(fake.listenTcp());
    ASSERT_EQ(fake.octet(0), 127);
    ASSERT_EQ(fake.octet(1), 0);
    Shell shell;
    FixedSerialPorts ports{{}};
    Main& m = shell.main();
    m.setSerialPorts(&ports);
    m.comtyp = 1;
    m.online[0] = 1;
    shell.prompts.answers = {false};  // not connected at start
    shell.program->start();

    ConnectionSetupWindow* w = openWindow(shell);
    ASSERT_NE(w, nullptr);
    // The user's clicks go to the window in front.
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == w; }));
    ASSERT_EQ(fieldsOf(w), (QStringList{"0", "0", "0", "0"}));
    QLineEdit* fields[4] = {w->EditField1, w->EditField2, w->EditField3, w->EditField4};
    // Octets 1 and 4 typed after a click into the field (the caret lands behind its 0); octet 2
    // is left as it is, octet 3 typed as 0 over its 0.
    const QString typed[4] = {"127", {}, "0", QString::number(fake.octet(3))};
    for (int k = 0; k < 4; ++k) {
        if (typed[k].isNull()) continue;
        QTest::mouseClick(fields[k], Qt::LeftButton);
        ASSERT_TRUE(fields[k]->hasFocus()) << k;
        ASSERT_FALSE(fields[k]->hasSelectedText()) << k;
        QTest::keyClicks(fields[k], typed[k]);
    }
    EXPECT_EQ(fieldsOf(w), (QStringList{"127", "0", "0", typed[3]}));
    // A number that is not the default takes what is typed as usual: zeros typed in front of
    // it stay in the field and are read as the number they write.
    QTest::keyClick(w->EditField4, Qt::Key_Home);
    QTest::keyClicks(w->EditField4, "00");
    EXPECT_EQ(w->EditField4->text(), "00" + typed[3]);
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/window7_octets_typed.png"));

    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell.windows().existing(Win::Window7), nullptr);
    EXPECT_EQ(shell.prompts.messages,
              QStringList{missingAtStart(m.configFiles().settingsPath())});
    EXPECT_EQ(m.ip1[0], 127);
    EXPECT_EQ(m.ip2[0], 0);
    EXPECT_EQ(m.ip3[0], 0);
    EXPECT_EQ(m.ip4[0], fake.octet(3));
    // The settings file holds the numbers, as a typed address without zeros would.
    const QByteArray file = settingsFile(m);
    EXPECT_TRUE(file.contains("<Int_CommIP1>127,0,")) << file.constData();
    EXPECT_TRUE(file.contains("<Int_CommIP4>" + QByteArray::number(fake.octet(3)) + ",0,"))
        << file.constData();

    // The processor at that address is reached and read.
    shell.program->menuBar().entry("ToolsSYNCHRONIZE")->trigger();
    ASSERT_TRUE(spinUntil([&] {
        return m.mode == modeidle && !shell.windows().isVisible(Win::Window6) &&
               m.dev[0].connected == 1;
    }));
    EXPECT_GE(fake.readRequests(), 1);
    EXPECT_EQ(comparable(m.dev[0]), comparable(fake.record));
}

namespace {

// Three pseudo-terminals: the current device's port (held open by the program's own link),
// a port another program holds, and a free one.
struct SerialPorts : ::testing::Test {
    FakeProcessor own, foreign, spare;
    FixedSerialPorts ports{{}};
    SerialLink otherProgram;
    std::unique_ptr<Shell> shell;

    void SetUp() override {
        const QStringList paths = {own.openPty(), foreign.openPty(), spare.openPty()};
        ASSERT_FALSE(paths.contains(QString()));
        ports.setPorts(paths);
        otherProgram.setPort(paths[1]);
        ASSERT_TRUE(otherProgram.open());
        shell = std::make_unique<Shell>();
        Main& m = shell->main();
        m.Timer1.stop();
        m.setSerialPorts(&ports);
        m.numdevices = 2;
        m.online[0] = 1;
        m.comprt[0] = 0;
        m.comprt[1] = 2;
        m.curdev = 0;
    }
    void TearDown() override { shell.reset(); }

    QString path(int i) const { return ports.ports().at(i); }
};

}  // namespace

TEST_F(SerialPorts, OpeningLeavesTheLiveLinkAndARunningTransferAlone) {
    Main& m = shell->main();
    m.comtyp = 0;
    m.dev[0].connected = 1;
    m.Serial1.setPort(path(0));
    ASSERT_TRUE(m.Serial1.open());
    const QString livePort = m.Serial1.port();
    ASSERT_TRUE(m.beginSequence(Sequence::presetTransfer));
    m.mode = modepreset;

    ConnectionSetupWindow* w = openWindow(*shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rowsOf(w->PopupMenu3),
              (QStringList{"0 " + path(0), "1 not available: " + path(1), "2 " + path(2)}));
    EXPECT_EQ(w->PopupMenu3->currentIndex(), 0);
    EXPECT_TRUE(w->PopupMenu3->isEnabled());
    EXPECT_TRUE(m.Serial1.isOpen());
    EXPECT_EQ(m.Serial1.port(), livePort);
    EXPECT_EQ(m.mode, modepreset);
    EXPECT_EQ(m.curdev, 0);
    EXPECT_EQ(m.dev[0].connected, 1);
    EXPECT_TRUE(own.strayBytes.isEmpty());

    // Nothing is stored under the transfer; the window stays for another try.
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 1));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_TRUE(shell->prompts.messages.isEmpty()) << "a box";
    EXPECT_EQ(shownReason(w), Main::sequenceBusyText(Sequence::presetTransfer));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_FALSE(QFile::exists(m.configFiles().settingsPath()));

    // The close box stores nothing; the type chosen goes with the window.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->windows().existing(Win::Window7), nullptr);
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_TRUE(m.Serial1.isOpen());
    EXPECT_EQ(m.mode, modepreset);
}

TEST_F(SerialPorts, OverEthernetNoPortIsOpenedUntilSerialIsChosen) {
    Main& m = shell->main();
    m.comtyp = 1;
    ConnectionSetupWindow* w = openWindow(*shell);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(rowsOf(w->PopupMenu3), (QStringList{"0 " + path(0), "1 " + path(1), "2 " + path(2)}));
    EXPECT_FALSE(w->PopupMenu3->isEnabled());
    EXPECT_TRUE(w->EditField1->isEnabled());

    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu1, 0));
    EXPECT_EQ(rowsOf(w->PopupMenu3),
              (QStringList{"0 " + path(0), "1 not available: " + path(1), "2 " + path(2)}));
    EXPECT_EQ(w->PopupMenu3->currentIndex(), 0);

    // every later activation (the user comes back from another program) lists the ports
    // again and keeps what the user has changed
    ASSERT_NO_FATAL_FAILURE(choose(w->PopupMenu3, 2));
    ASSERT_NO_FATAL_FAILURE(choose(w->numdevs, 4));
    tick(w->CheckBox1);
    otherProgram.close();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_EQ(rowsOf(w->PopupMenu3), (QStringList{"0 " + path(0), "1 " + path(1), "2 " + path(2)}));
    EXPECT_EQ(w->PopupMenu3->currentIndex(), 2);
    EXPECT_EQ(rowsOf(w->numdevs).size(), 16);
    EXPECT_EQ(w->numdevs->currentText(), "5");
    EXPECT_FALSE(w->CheckBox1->isChecked());

    QTest::keyClick(w, Qt::Key_Return);  // the default button
    EXPECT_EQ(shell->windows().existing(Win::Window7), nullptr);
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_EQ(m.comprt[0], 2);
    EXPECT_EQ(m.online[0], 0);
    EXPECT_EQ(m.numdevices, 5);
}

TEST(ConnectionSetupWindow, TheDeviceShownIsAlwaysTheDeviceStoredInto) {
    Shell shell;
    FixedSerialPorts ports{{}};
    Main& m = shell.main();
    m.setSerialPorts(&ports);
    m.numdevices = 3;
    m.comtyp = 1;
    for (int n = 0; n < 16; ++n) {
        m.ip1[n] = 10;
        m.ip4[n] = n + 1;
        m.online[n] = 1;
    }
    m.curdev = 2;

    // opened: the current device, selected and shown
    ConnectionSetupWindow* w = openWindow(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PopupMenu2->currentText(), "3");
    EXPECT_EQ(w->curprt, 2);
    EXPECT_EQ(fieldsOf(w), (QStringList{"10", "0", "0", "3"}));
    retype(w->EditField4, "33");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(m.ip4[2], 33);
    EXPECT_EQ(m.ip4[0], 1);

    // fewer devices than the one shown: it keeps its details and the first device is shown
    w = openWindow(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fieldsOf(w), (QStringList{"10", "0", "0", "33"}));
    retype(w->EditField4, "34");
    ASSERT_NO_FATAL_FAILURE(choose(w->numdevs, 1));
    EXPECT_EQ(m.ip4[2], 34);
    EXPECT_EQ(rowsOf(w->PopupMenu2), (QStringList{"1", "2"}));
    EXPECT_EQ(w->PopupMenu2->currentText(), "1");
    EXPECT_EQ(w->curprt, 0);
    EXPECT_EQ(fieldsOf(w), (QStringList{"10", "0", "0", "1"}));

    // more devices: the device shown stays, nothing is stored
    retype(w->EditField4, "99");
    ASSERT_NO_FATAL_FAILURE(choose(w->numdevs, 3));
    EXPECT_EQ(rowsOf(w->PopupMenu2).size(), 4);
    EXPECT_EQ(w->PopupMenu2->currentText(), "1");
    EXPECT_EQ(w->EditField4->text(), "99");
    EXPECT_EQ(m.ip4[0], 1);

    // an address that is no address is refused, and the window stays on its device
    retype(w->EditField4, "300");
    w->PopupMenu2->setFocus();
    QTest::keyClick(w->PopupMenu2, Qt::Key_Down);
    EXPECT_EQ(shell.prompts.messages, QStringList{ConnectionSetup::octetMessage(0, "300")});
    EXPECT_EQ(w->PopupMenu2->currentText(), "1");
    EXPECT_EQ(w->curprt, 0);
    EXPECT_EQ(w->EditField4->text(), "300");
    EXPECT_EQ(m.ip4[0], 1);
    EXPECT_EQ(m.ip4[1], 2);
    retype(w->EditField3, "x");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell.prompts.messages.size(), 2);
    EXPECT_EQ(shell.prompts.messages.last(), ConnectionSetup::octetMessage(0, "x"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m.ip3[0], 0);
    retype(w->EditField3, "7");
    retype(w->EditField4, "8");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(shell.windows().existing(Win::Window7), nullptr);
    EXPECT_EQ(m.ip3[0], 7);
    EXPECT_EQ(m.ip4[0], 8);
    EXPECT_EQ(m.numdevices, 4);
    EXPECT_EQ(m.curdev, 2);

    // a current device that the count leaves out: the first device is shown
    m.numdevices = 2;
    w = openWindow(shell);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PopupMenu2->currentText(), "1");
    EXPECT_EQ(w->curprt, 0);
    EXPECT_EQ(fieldsOf(w), (QStringList{"10", "0", "7", "8"}));

    // for a reviewer
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/window7.png"));
    expectCheckBoxCaptionsWhole(w);
    w->close();
}
