// Log-on, password, locks and the device, microphone and FIR settings against fake
// processors: what reaches each processor, byte for byte.
#include "config/devicesettings.h"
#include "core/protocol/bytes.h"
#include "engine_fixture.h"
#include "protocol/frame.h"
#include "security/access.h"
#include "security/locksettings.h"
#include "security/logon.h"
#include "security/passwordsetting.h"

using namespace qv;
using namespace qv::test;

namespace {

// Fills exactly four password places (i = 0 to 3), one character per place through Main::asctonum,
// so a text longer than four characters is cut to its first four.
void setPassword(device& d, const char* text) {
    for (int i = 0; i <= 3; ++i) d.pwd[i] = Main::asctonum(QString::fromLatin1(text).mid(i, 1));
}

// A frame as it goes on the wire: the listed characters, the checksum character, frmend.
QByteArray wire(std::initializer_list<Piece> pieces) { return proto::withTrailer(bytes(pieces)); }

// Collects the raw bytes of every frame the fake received that carries the given code, in the
// order framesWith yields them, so whole frames can be compared including their trailer; an empty
// list means no such frame arrived.
QList<QByteArray> received(const FakeProcessor& f, const char* code) {
    QList<QByteArray> out;
    for (const Frame& fr : f.framesWith(code)) out << fr.bytes;
    return out;
}

class Security : public EngineTest {};

}  // namespace

// Each case builds two fake devices with their own passwords, makes one of them current, types a
// password there and checks which devices unlock.
TEST_F(Security, APasswordUnlocksOnlyTheDevicesItBelongsTo) {
    struct Case {
        const char* what;
        const char* passwords[2];
        int current;
        const char* typed;
        bool unlocked[2];
    };
    const Case cases[] = {
        {"the first device's password", {"HALL", "Gate"}, 0, "HALL", {true, false}},
        {"the second device's password", {"HALL", "Gate"}, 1, "Gate", {false, true}},
        {"another device's password", {"HALL", "Gate"}, 0, "Gate", {false, false}},
        {"letter case differs", {"HALL", "Gate"}, 1, "GATE", {false, false}},
        {"one password for both", {"MSTR", "MSTR"}, 1, "MSTR", {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown followed by SetUp gives every case a new engine and new fakes, so unlocks and
        // log-on state from the previous case cannot carry over.
        TearDown();
        SetUp();
        views.menu.clear();
        views.texts.clear();
        for (int k = 0; k < 2; ++k) {
            // The fakes are added before configure, so fakes[k] and m->dev[k] refer to the same
            // device.
            addFake(false);
            setPassword(fakes[k]->record, c.passwords[k]);
        }
        ASSERT_NO_FATAL_FAILURE(configure(false));
        openAnswering(true);
        ASSERT_TRUE(sequenceDone());
        EXPECT_FALSE(views.menu.value("SecurityMenu", true));
        // Only a nonzero current index needs a switch; case "letter case differs" types "GATE" on
        // device 1, whose password is "Gate", and must unlock nothing.
        if (c.current != 0) m->switchdevice(c.current);
        // Cleared so that only messages raised by this log-on are compared afterwards.
        prompts.messages.clear();

        // The log-on goes ahead when any device unlocks: "one password for both" unlocks devices 0
        // and 1 even though only device 1 is current, while "another device's password" unlocks
        // neither.
        const bool match = c.unlocked[0] || c.unlocked[1];
        EXPECT_EQ(LogOn(*m).evaluate_enter(c.typed).wentAhead(), match);
        // Lets the unlock frames reach the fakes and their answers come back before the states are
        // read.
        settle();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(fakes[k]->unlocked, c.unlocked[k]);
            EXPECT_EQ(m->dev[k].loggedon, c.unlocked[k] ? 1 : 0);
            const QList<QByteArray> unlocks = received(*fakes[k], "%Lb0");
            // An unlocked device gets exactly one %Lb0 frame, the same for both devices except the
            // 32 + k byte; a locked device gets none.
            if (c.unlocked[k])
                EXPECT_EQ(unlocks,
                          QList<QByteArray>{wire({1, "W", 127, 3, "%Lb0", 8, 32 + k, 16, 32, 31})});
            else
                EXPECT_TRUE(unlocks.isEmpty());
        }
        // A mismatch shows exactly one message, the mismatch text; a match shows none.
        EXPECT_EQ(prompts.messages, match ? QStringList() : QStringList{LogOn::mismatchMessage()});
        EXPECT_EQ(views.menu.value("SecurityMenu"), match);
        EXPECT_EQ(views.texts.value(int(Text::devlistTitle)) == LogOn::masterTitle(), match);
    }
}

TEST_F(Security, EachSettingReachesTheProcessorByteForByte) {
    ASSERT_NO_FATAL_FAILURE(connectAll(1, true));  // serial: the network settings are sent too
    FakeProcessor& fake = *fakes[0];
    device& rec = m->dev[0];
    // Set on the program's record, not on the fake's, before any setting is applied.
    rec.loggedon = 1;
    rec.numin = 8;

    // password "Ab1": the fourth place is code 0
    ASSERT_TRUE(PasswordSetting(*m).apply("Ab1", "Ab1").wentAhead());
    // Sending is asynchronous, so each step waits until its code shows up at the fake before
    // comparing.
    ASSERT_TRUE(spinUntil([&] { return !fake.framesWith("%LP0").isEmpty(); }));
    // One frame with four %LP0 records, one per password place, whose place byte after 11 runs 32
    // to 35.
    EXPECT_EQ(received(fake, "%LP0"),
              QList<QByteArray>{wire({1, "W",    127,                          //
                                      3, "%LP0", 8,   32, 11, 32, 16, 33, 31,  //
                                      3, "%LP0", 8,   32, 11, 33, 16, 70, 31,  //
                                      3, "%LP0", 8,   32, 11, 34, 16, 60, 31,  //
                                      3, "%LP0", 8,   32, 11, 35, 16, 32, 31})});
    EXPECT_TRUE(passwordMatches(fake.record, "Ab1"));
    EXPECT_TRUE(m->sendstr.isEmpty());

    // locks: only "Mute" ticked
    LockSettings::Boxes boxes{};
    // Ticking box 16 makes the last of 17 looped records (n == 17) carry 33, and the fake then
    // stores it at lock[17] while lock[16] stays 0, so box k lands at lock index k + 1.
    boxes[16] = true;
    ASSERT_TRUE(LockSettings(*m).apply(boxes).wentAhead());
    ASSERT_TRUE(spinUntil([&] { return !fake.framesWith("%LK0").isEmpty(); }));
    const QByteArray locks = fake.framesWith("%LK0").first().bytes;
    // The single %LK0 frame is 187 bytes including its trailer: one opening record plus 17 more.
    EXPECT_EQ(locks.size(), 187);
    QByteArray body = bytes({1, "W", 127, 3, "%LK0", 8, 32, 11, 32, 16, 32, 31});
    for (int n = 1; n <= 17; ++n) body += bytes({3, "%LK0", 11, 32 + n, 16, n == 17 ? 33 : 32, 31});
    EXPECT_EQ(locks, proto::withTrailer(body));
    EXPECT_EQ(fake.record.lock[17], 1);
    EXPECT_EQ(fake.record.lock[16], 0);

    // FIR taps: 400 on every pair
    ASSERT_TRUE(FirTaps(*m).apply({7, 7, 7, 7}).wentAhead());
    ASSERT_TRUE(spinUntil([&] { return !fake.framesWith("%TP0").isEmpty(); }));
    EXPECT_EQ(received(fake, "%TP0"),
              QList<QByteArray>{wire({1, "W",    127,                                          //
                                      3, "%TP0", 8,   32, 9,  33, 10, 32, 11, 32, 16, 39, 31,  //
                                      3, "%TP0", 9,   33, 10, 34, 11, 33, 16, 39, 31,          //
                                      3, "%TP0", 9,   33, 10, 36, 11, 34, 16, 39, 31,          //
                                      3, "%TP0", 9,   33, 10, 38, 11, 35, 16, 39, 31})});
    for (int p = 0; p < 4; ++p) EXPECT_EQ(fake.record.tap[p], 7);

    // microphone: input 3 a microphone at 12 dB with phantom power, the rest line at 0 dB
    MicrophoneSetup::Inputs inputs{};
    // inputs[2] is input 3; {1, 4, true} shows up at the fake as linmic[2] = 1, mic[2] = 4 and
    // phant[2] = 1.
    inputs[2] = {1, 4, true};
    ASSERT_TRUE(MicrophoneSetup(*m).micsettings(inputs).wentAhead());
    // The wait is on MIC0; the %MP0 and %PH0 frames are read straight after, so they must already
    // have arrived.
    ASSERT_TRUE(spinUntil([&] { return !fake.framesWith("MIC0").isEmpty(); }));
    const QByteArray types = fake.framesWith("%MP0").first().bytes;
    // Only the first 39 bytes are compared: the opening record and inputs 1 to 3, where input 3's
    // type byte is 33 and the others 32.
    EXPECT_EQ(types.left(39),
              bytes({1,  "W", 127,    3,  "%MP0", 8,  32, 9,  32, 10,     32, 11, 32, 16, 32,
                     31, 3,   "%MP0", 11, 33,     16, 32, 31, 3,  "%MP0", 11, 34, 16, 33, 31}));
    EXPECT_TRUE(fake.framesWith("%PH0").first().bytes.contains(bytes({11, 34, 16, 33, 31})));
    EXPECT_TRUE(fake.framesWith("MIC0").first().bytes.contains(bytes({10, 34, 16, 36, 31})));
    EXPECT_EQ(fake.record.linmic[2], 1);
    EXPECT_EQ(fake.record.phant[2], 1);
    EXPECT_EQ(fake.record.mic[2], 4);
    EXPECT_EQ(fake.record.linmic[1], 0);

    // name and network: 16 name frames, then 12 octet frames
    DeviceSetup::Octets octets;
    const char* typed[12] = {"192", "168", "1",   "20",  "192", "168",
                             "1",   "1",   "255", "255", "255", "0"};
    for (int k = 0; k < 12; ++k) octets[size_t(k)] = typed[k];
    ASSERT_TRUE(DeviceSetup(*m).writedevparams("Hall A", octets).wentAhead());
    // Unlike the other settings, the name and network go out as one frame per record: 16 name
    // frames, then 12 octet frames.
    ASSERT_TRUE(spinUntil([&] { return fake.framesWith("%EN0").size() == 12; }));
    const QList<QByteArray> names = received(fake, "%ND0");
    ASSERT_EQ(names.size(), 16);
    // Only the first and last name frames are compared; their place byte runs from 32 to 47.
    EXPECT_EQ(names[0], wire({1, "W", 127, 3, "%ND0", 8, 32, 11, 32, 16, 32 + 8, 31}));
    EXPECT_EQ(names[15], wire({1, "W", 127, 3, "%ND0", 8, 32, 11, 47, 16, 32, 31}));
    const QList<QByteArray> net = received(fake, "%EN0");
    // Only the first four octet frames are compared, each with two digit bytes after 17.
    const std::pair<int, int> digits[4] = {{34, 32}, {33, 104}, {32, 33}, {32, 52}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(net[k], wire({1, "W", 127, 3, "%EN0", 8, 32, 11, 32 + k, 17, digits[k].first,
                                digits[k].second, 31}))
            << k;
    EXPECT_EQ(DeviceSetup(*m).name(), "Hall A");
    for (int k = 0; k < 12; ++k) EXPECT_EQ(fake.record.ip[k], QString(typed[k]).toInt()) << k;
    EXPECT_EQ(m->mode, modeidle);
    // every frame of the processor's answers went into the record as sent
    settle();
    EXPECT_EQ(comparable(m->dev[0]), comparable(fake.record));
}
