// Reading, checking and storing a device's connection details, and the serial port probe.
#include "config/connectionsetup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/main.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;

// Gives gtest a way to print QString values in failure messages as quoted text instead of raw
// bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace qv {
// Prints an Applied as its result number and quoted reason, so a failed EXPECT_EQ on two Applied
// values shows which outcome and which message differ; it sits in qv next to Applied so gtest's
// lookup finds it.
static void PrintTo(const Applied& a, std::ostream* os) {
    *os << "result " << static_cast<int>(a.result) << " \"" << a.why.toStdString() << '"';
}
}  // namespace qv

namespace {

// Each test gets a fresh Main with two devices configured, its settings directory in a temporary
// directory and three fake serial ports, so no test sees another's stored details or settings
// file.
struct Setup : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    // The order of these names gives the row numbers that portRows prints: 0 for ttyS0, 1 for
    // ttyUSB0, 2 for ttyUSB1.
    FixedSerialPorts ports{{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}};
    Main m;
    ConnectionSetup setup{m};
    // Filled by the port opener set in SetUp, so a test can check which ports the probe touched
    // and in what order.
    QStringList opened;  // ports the probe tried

    void SetUp() override {
        m.Timer1.stop();
        m.setPrompts(&prompts);
        m.setSerialPorts(&ports);
        // Points the settings file into the temporary directory; settingsFile reads it back from
        // the same path.
        m.configFiles().setSettingsDir(dir.path());
        // A known baseline that tests compare untouched entries against: two devices, and every
        // one of the 16 entries at address 10.0.0.(n+1), port 0 and online; entry 3, for example,
        // holds 10.0.0.4.
        m.numdevices = 2;
        for (int n = 0; n < 16; ++n) {
            m.ip1[n] = 10;
            m.ip2[n] = 0;
            m.ip3[n] = 0;
            m.ip4[n] = n + 1;
            m.comprt[n] = 0;
            m.online[n] = 1;
        }
        // Records every name the probe opens and reports failure only for names ending in "USB0",
        // so a probed list shows /dev/ttyUSB0 as not available and the other two as free.
        setup.setPortOpener([this](const QString& name) {
            opened << name;
            return !name.endsWith("USB0");
        });
    }

    // Builds the dialog's details from four octet texts as typed, with port 1 and online unless a
    // test says otherwise; the texts are kept unparsed so tests can pass spaces, signs and words.
    static ConnectionDetails details(QString a, QString b, QString c, QString d, int port = 1,
                                     bool online = true) {
        ConnectionDetails x;
        x.octets = {a, b, c, d};
        x.port = port;
        x.online = online;
        return x;
    }

    // An absent or unreadable file reads as an empty array, which lets a test check that nothing
    // was written.
    QByteArray settingsFile() {
        QFile f(m.configFiles().settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

// Surrounding spaces are ignored (" 12 " gives 12) and leading zeros are allowed ("0127" gives
// 127), but signs, decimals, exponents, hex and trailing letters are refused, as is anything above
// 255 even when zero-padded ("0256").
TEST(ConnectionSetupOctet, ReadsWholeNumbersFrom0To255Only) {
    const struct {
        const char* text;
        int value;  // -1: refused
    } cases[] = {
        {"0", 0},    {"255", 255}, {" 12 ", 12}, {"007", 7},  {"256", -1}, {"300", -1},
        {"-1", -1},  {"+5", -1},   {"abc", -1},  {"", -1},    {"  ", -1},  {"1.2", -1},
        {"1e2", -1}, {"0x1", -1},  {"1000", -1}, {"12a", -1},
        // leading zeros read as the number they write, however many
        {"0127", 127}, {"00000255", 255}, {"0000", 0}, {" 0012 ", 12}, {"0256", -1},
        {"01000", -1}, {"00x", -1}, {"-012", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // octet returns an empty optional for a refused text, so the table marks those with -1 and
        // checks has_value instead.
        const auto v = ConnectionSetup::octet(QString::fromLatin1(c.text));
        if (c.value < 0)
            EXPECT_FALSE(v.has_value());
        else
            EXPECT_EQ(v, c.value);
    }
}

// details reads the stored values back as text with no range check, so an out-of-range 300 in a
// hand-edited file shows as "300"; an index past the 16 entries throws OutOfRange.
TEST_F(Setup, DetailsAreReadFromTheDevicesOwnEntries) {
    m.ip1[3] = 192;
    m.ip2[3] = 168;
    m.ip3[3] = 1;
    m.ip4[3] = 300;  // what a hand-edited file can hold is shown as it is
    m.comprt[3] = 2;
    m.online[3] = 0;
    const ConnectionDetails d = setup.details(3);
    EXPECT_EQ(d.octets, (std::array<QString, 4>{"192", "168", "1", "300"}));
    EXPECT_EQ(d.port, 2);
    EXPECT_FALSE(d.online);
    EXPECT_THROW(setup.details(17), OutOfRange);
}

TEST_F(Setup, StoreWritesOnlyThatDeviceAndTheCount) {
    // store takes the entry index, the new device count, the details and the connection type (1
    // here); " 0" reads as 0 because surrounding spaces are dropped.
    ASSERT_EQ(setup.store(2, 5, details("127", "0", " 0", "9", 2, false), 1), Applied::done());
    EXPECT_EQ(m.ip1[2], 127);
    EXPECT_EQ(m.ip2[2], 0);
    EXPECT_EQ(m.ip3[2], 0);
    EXPECT_EQ(m.ip4[2], 9);
    EXPECT_EQ(m.comprt[2], 2);
    EXPECT_EQ(m.online[2], 0);
    EXPECT_EQ(m.numdevices, 5);
    // Entries on both sides of the stored one, and the last entry, keep the fixture's baseline,
    // showing store writes one entry only.
    for (int n : {0, 1, 3, 15}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(m.ip1[n], 10);
        EXPECT_EQ(m.ip4[n], n + 1);
        EXPECT_EQ(m.online[n], 1);
        EXPECT_EQ(m.comprt[n], 0);
    }
    EXPECT_EQ(m.comtyp, 0);  // the type is stored by "OK" only
    // Both 16 and -1 fall outside the 16 entries, 0 to 15, and throw rather than storing anything.
    EXPECT_THROW((void)setup.store(16, 1, details("1", "2", "3", "4"), 1), OutOfRange);
    EXPECT_THROW((void)setup.store(-1, 1, details("1", "2", "3", "4"), 1), OutOfRange);
}

// With type 1 every address field must be an octet; one bad field refuses the whole store, so no
// field, port, online flag or device count changes, and the message names device 2 for entry index
// 1.
TEST_F(Setup, OverEthernetAnAddressFieldThatIsNoOctetIsRefusedAndNothingIsStored) {
    for (const char* bad : {"300", "abc", "", "-4"}) {
        SCOPED_TRACE(bad);
        const Applied stored = setup.store(1, 7, details("127", "0", bad, "2", 2, false), 1);
        EXPECT_EQ(stored.result, Applied::Result::invalid);
        const QString why = stored.why;
        EXPECT_EQ(why, ConnectionSetup::octetMessage(1, bad));
        EXPECT_TRUE(why.contains("device 2"));
        EXPECT_EQ(m.ip1[1], 10);
        EXPECT_EQ(m.ip3[1], 0);
        EXPECT_EQ(m.ip4[1], 2);
        EXPECT_EQ(m.comprt[1], 0);
        EXPECT_EQ(m.online[1], 1);
        EXPECT_EQ(m.numdevices, 2);
    }
}

TEST_F(Setup, OverSerialTheUnusedAddressFieldsKeepTheirOctetWhenTheyHoldNoNumber) {
    // With type 0 a field that is not an octet keeps the entry's old value: "300" keeps 10, "abc"
    // keeps 0, "" keeps 2 (n + 1 for index 1), while "5" and port 1 are taken.
    ASSERT_EQ(setup.store(1, 2, details("300", "abc", "5", "", 1), 0), Applied::done());
    EXPECT_EQ(m.ip1[1], 10);
    EXPECT_EQ(m.ip2[1], 0);
    EXPECT_EQ(m.ip3[1], 5);
    EXPECT_EQ(m.ip4[1], 2);
    EXPECT_EQ(m.comprt[1], 1);
}

TEST_F(Setup, APortThatIsNotInTheListKeepsTheDevicesPort) {
    // Port 7 is kept across the first two stores because the fake lists only ports 0 to 2; 7 and
    // -1 are not in that list, and only 2 replaces it.
    m.comprt[0] = 7;  // an adapter that is unplugged at the moment
    ASSERT_EQ(setup.store(0, 2, details("1", "2", "3", "4", 7), 0), Applied::done());
    EXPECT_EQ(m.comprt[0], 7);
    ASSERT_EQ(setup.store(0, 2, details("1", "2", "3", "4", -1), 0), Applied::done());
    EXPECT_EQ(m.comprt[0], 7);
    ASSERT_EQ(setup.store(0, 2, details("1", "2", "3", "4", 2), 0), Applied::done());
    EXPECT_EQ(m.comprt[0], 2);
}

// Unlike store, apply also sets comtyp and rewrites the whole settings file; each CommIP key holds
// one value per entry in entry order, so "10,127,10," is entry 0's 10, entry 1's new 127 and entry
// 2's 10.
TEST_F(Setup, ApplyStoresTheTypeAndRewritesTheSettingsFile) {
    ASSERT_EQ(setup.apply(1, 2, details("127", "0", "0", "12"), 1), Applied::done());
    EXPECT_EQ(m.comtyp, 1);
    const QByteArray file = settingsFile();
    EXPECT_TRUE(file.contains("<Int_DevMax>2</Int_DevMax>"));
    EXPECT_TRUE(file.contains("<Int_CommType>1</Int_CommType>"));
    EXPECT_TRUE(file.contains("<Int_CommIP1>10,127,10,"));
    EXPECT_TRUE(file.contains("<Int_CommIP4>1,12,3,"));
    // A successful apply shows no message box.
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Refused details write nothing.
    ASSERT_TRUE(QFile::remove(m.configFiles().settingsPath()));
    // An ip4 of 256 is refused before anything is written, so the file removed above is not
    // recreated.
    EXPECT_EQ(setup.apply(1, 2, details("127", "0", "0", "256"), 1).result,
              Applied::Result::invalid);
    EXPECT_FALSE(QFile::exists(m.configFiles().settingsPath()));
}

// Every kind of sequence blocks apply in the same way: it is refused with Main's busy text for
// that sequence, nothing in Main changes, no file is written and the running sequence keeps its
// guard until the test ends it.
TEST_F(Setup, OkIsRefusedWhileAnotherSequenceRuns) {
    for (Sequence s : {Sequence::connect, Sequence::switchDevice, Sequence::configureOpen,
                       Sequence::presetTransfer, Sequence::firmwareUpload}) {
        SCOPED_TRACE(static_cast<int>(s));
        ASSERT_TRUE(m.beginSequence(s));
        EXPECT_EQ(setup.apply(0, 3, details("1", "2", "3", "4"), 1),
                  Applied::refused(Main::sequenceBusyText(s)));
        EXPECT_EQ(m.comtyp, 0);
        EXPECT_EQ(m.numdevices, 2);
        EXPECT_EQ(m.ip1[0], 10);
        EXPECT_FALSE(QFile::exists(m.configFiles().settingsPath()));
        EXPECT_EQ(m.sequence(), s);  // the running one keeps the guard
        m.endSequence(s);
    }
    // Once no sequence runs, the same apply goes through and afterwards no sequence is left
    // running.
    EXPECT_EQ(setup.apply(0, 3, details("1", "2", "3", "4"), 1), Applied::done());
    EXPECT_EQ(m.numdevices, 3);
    EXPECT_FALSE(m.sequenceRunning());
}

// A row switch stores the details shown: while another sequence runs, a change is refused
// as OK is (a device moved under a transfer would lose its link), and details that change
// nothing go through.
TEST_F(Setup, AChangeIsNotStoredWhileAnotherSequenceRuns) {
    struct Case {
        const char* what;
        int devices;
        ConnectionDetails d;
    };
    const Case changes[] = {
        {"address", 2, details("10", "0", "0", "9", 0)},
        {"port", 2, details("10", "0", "0", "1", 2)},
        {"off line", 2, details("10", "0", "0", "1", 0, false)},
        {"number of devices", 3, details("10", "0", "0", "1", 0)},
    };
    // The preset transfer stays running through the loop and the first three checks after it.
    ASSERT_TRUE(m.beginSequence(Sequence::presetTransfer));
    for (const Case& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setup.store(0, c.devices, c.d, 1),
                  Applied::refused(Main::sequenceBusyText(Sequence::presetTransfer)));
        // The stored entry and the count stay at the baseline after each refused change.
        EXPECT_EQ(setup.details(0).octets, details("10", "0", "0", "1").octets);
        EXPECT_EQ(m.comprt[0], 0);
        EXPECT_EQ(m.online[0], 1);
        EXPECT_EQ(m.numdevices, 2);
        EXPECT_EQ(m.sequence(), Sequence::presetTransfer);
    }
    // The details as stored (a field that is no number keeps its octet over serial).
    EXPECT_EQ(setup.store(0, 2, details("10", "0", "0", "1", 0), 1), Applied::done());
    EXPECT_EQ(setup.store(0, 2, details("10", "x", "", "1", 0), 0), Applied::done());
    // Details that do not check say so first.
    EXPECT_EQ(setup.store(0, 2, details("10", "0", "0", "300", 0), 1),
              Applied::invalid(ConnectionSetup::octetMessage(0, "300")));
    m.endSequence(Sequence::presetTransfer);
    // After the transfer ends, the same kind of change that was refused is stored.
    EXPECT_EQ(setup.store(0, 2, details("10", "0", "0", "9", 0), 1), Applied::done());
    EXPECT_EQ(m.ip4[0], 9);
    EXPECT_FALSE(m.sequenceRunning());
}

// Without probing, each row is the port's index and name and nothing is opened; probing opens
// every listed port once in list order and marks those that fail as "not available"; an empty port
// list gives no rows.
TEST_F(Setup, PortRowsWithoutProbeOpenNothing) {
    EXPECT_EQ(setup.portRows(false),
              QStringList({"0 /dev/ttyS0", "1 /dev/ttyUSB0", "2 /dev/ttyUSB1"}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(setup.portRows(true),
              QStringList({"0 /dev/ttyS0", "1 not available: /dev/ttyUSB0", "2 /dev/ttyUSB1"}));
    EXPECT_EQ(opened, QStringList({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
    ports.setPorts({});
    EXPECT_TRUE(setup.portRows(true).isEmpty());
}

// Real pseudo-terminals: the current device's port, held open by the program's own link,
// lists as available and stays open and untouched; a port another program holds does not.
TEST(ConnectionSetupProbe, UsesItsOwnPortObjectsAndLeavesTheLiveLinkOpen) {
    // Three real pseudo-terminals: one for the program's own link, one held open by a second link
    // standing in for another program, and one left free.
    test::FakeProcessor own, foreign, spare;
    const QString ownPath = own.openPty();
    const QString foreignPath = foreign.openPty();
    const QString sparePath = spare.openPty();
    ASSERT_FALSE(ownPath.isEmpty());
    ASSERT_FALSE(foreignPath.isEmpty());
    ASSERT_FALSE(sparePath.isEmpty());
    FixedSerialPorts ports{{ownPath, foreignPath, sparePath}};
    Main m;
    m.Timer1.stop();
    m.setSerialPorts(&ports);
    // Serial1, the program's own link, holds the current device's port open during the probe.
    m.Serial1.setPort(ownPath);
    ASSERT_TRUE(m.Serial1.open());
    SerialLink otherProgram;
    otherProgram.setPort(foreignPath);
    ASSERT_TRUE(otherProgram.open());
    // Set so the test can see that the probe leaves the mode as it found it.
    m.mode = modefirmware;

    ConnectionSetup setup(m);
    // The own port lists as available although Serial1 holds it, while the port held by the other
    // link does not.
    const QStringList rows = setup.portRows(true);
    EXPECT_EQ(rows,
              QStringList({"0 " + ownPath, "1 not available: " + foreignPath, "2 " + sparePath}));
    EXPECT_TRUE(m.Serial1.isOpen());
    EXPECT_EQ(m.mode, modefirmware);
    EXPECT_TRUE(otherProgram.isOpen());
    // The probe closed what it opened: the free port opens again.
    EXPECT_TRUE(ConnectionSetup::openAndClose(sparePath));
    // What goes out on the live link still reaches the device.
    EXPECT_EQ(m.Serial1.write(QByteArray("\0", 1)), 1);
    // Waits up to 2000 ms for the fake processor on the own port to record the zero byte among its
    // stray bytes.
    EXPECT_TRUE(test::spinUntil([&] { return own.strayBytes.contains('\0'); }, 2000));
}
