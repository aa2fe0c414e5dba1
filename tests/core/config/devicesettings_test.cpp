// The device set-up, microphone and FIR taps settings on the device records (the frames
// themselves are checked end to end against a fake processor).
#include "config/devicesettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/main.h"
#include "support/doubles.h"

using namespace qv;
using namespace qv::test;

namespace {

// Wraps a Main with scripted prompts and a chosen comtyp; d() is device record 0, the one the
// dialogs edit.
struct Program {
    Main m;
    ScriptedPrompts prompts;
    // comtyp 0 is used for serial and 1 for Ethernet in the tests below, where 1 makes the network
    // fields read-only.
    explicit Program(int comtyp = 0) {
        m.Timer1.stop();
        m.setPrompts(&prompts);
        m.comtyp = comtyp;
    }
    device& d() { return m.dev[0]; }
};

// Fills every octet slot with "0" and then overwrites slots from 0 onward with the given texts, so
// octets({}) is all zeros.
DeviceSetup::Octets octets(std::initializer_list<const char*> texts) {
    DeviceSetup::Octets out;
    out.fill(QStringLiteral("0"));
    int m = 0;
    for (const char* t : texts) out[size_t(m++)] = QString::fromLatin1(t);
    return out;
}

}  // namespace

TEST(DeviceSetup, ShowsTheRecord) {
    Program p;
    const QString name = "Hall-2";
    // Each character goes into the record through asctonum, one code per place.
    for (int i = 0; i < name.size(); ++i) p.d().dname[i] = Main::asctonum(name.mid(i, 1));
    // Slot m holds 10 * m, so slot 11 reads back as "110" and slot 0 as "0".
    for (int m = 0; m < 12; ++m) p.d().ip[m] = 10 * m;
    DeviceSetup setup(p.m);
    EXPECT_EQ(setup.name(), "Hall-2");  // the trailing code-0 places are not shown
    EXPECT_EQ(setup.octets()[11], "110");
    EXPECT_EQ(setup.octets()[0], "0");
    p.m.curdev = 1;
    // The network id shows curdev as it stands: curdev 1 reads "1".
    EXPECT_EQ(setup.networkId(), "1");
}

TEST(DeviceSetup, StoresNameAndOctetsOverSerial) {
    Program p(0);
    p.m.mode = modeedit;
    // A 20-letter name is cut to the record's 16 places, with A stored as code 1 up to P as 16; "
    // 168" is read as 168, and the mode goes from edit back to idle with no message shown.
    EXPECT_EQ(DeviceSetup(p.m).writedevparams("ABCDEFGHIJKLMNOPQRST",
                                              octets({"192", " 168", "1", "20"})),
              Applied::done());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.d().dname[i], i + 1) << i;  // A.. P, the rest cut
    EXPECT_EQ(p.d().ip[0], 192);
    EXPECT_EQ(p.d().ip[1], 168);
    EXPECT_EQ(p.d().ip[3], 20);
    EXPECT_EQ(p.m.mode, modeidle);
    EXPECT_TRUE(p.prompts.messages.isEmpty());

    // a short name is padded with code 0
    EXPECT_EQ(DeviceSetup(p.m).writedevparams("Z", octets({})), Applied::done());
    EXPECT_EQ(p.d().dname[0], 26);
    EXPECT_EQ(p.d().dname[1], 0);
    EXPECT_EQ(p.d().dname[15], 0);
}

TEST(DeviceSetup, RefusesOctetsOutsideAByteAndStoresNothing) {
    // Each bad octet in slot 2, including "9216" and "12.7", refuses the whole call with a message
    // naming device 1 for record 0; the name is not stored either and no frame is queued.
    for (const char* bad : {"256", "300", "-1", "abc", "", "12.7", "9216"}) {
        Program p(0);
        const Applied applied = DeviceSetup(p.m).writedevparams("NEW", octets({"10", "0", bad}));
        EXPECT_EQ(applied, Applied::invalid(QStringLiteral("The network settings of device 1 are "
                                                           "not valid: \"%1\" is not a number "
                                                           "from 0 to 255.")
                                                .arg(bad)));
        EXPECT_EQ(p.d().dname[0], 0) << bad;
        EXPECT_EQ(p.d().ip[0], 0) << bad;
        EXPECT_TRUE(p.m.sendstr.isEmpty());
    }
}

TEST(DeviceSetup, OverEthernetOnlyTheNameIsStored) {
    // With comtyp 1 the octets are not checked or stored, even "300"; only the name is, with "N"
    // as code 14.
    Program p(1);
    p.d().ip[0] = 7;
    EXPECT_EQ(DeviceSetup(p.m).writedevparams("N", octets({"300", "x"})), Applied::done());
    EXPECT_EQ(p.d().dname[0], 14);
    EXPECT_EQ(p.d().ip[0], 7);
    EXPECT_FALSE(DeviceSetup(p.m).networkEditable());
}

// The three device dialogs' "OK" while a sequence runs: refused by the engine's gate, with
// its reason and no box of their own; nothing stored or sent, the mode left as it is.
TEST(DeviceSetup, ASequenceOrTheSystemLockKeepsTheRecord) {
    // All eight inputs are set to type row 1, gain row 5 and phantom power on.
    MicrophoneSetup::Inputs inputs;
    inputs.fill({1, 5, true});
    // Each dialog's OK is wrapped to take a Main, so the loop can run it against a fresh Program
    // for each sequence and mode.
    const std::pair<const char*, std::function<Applied(Main&)>> dialogs[] = {
        {"device set-up", [](Main& m) { return DeviceSetup(m).writedevparams("N", octets({})); }},
        {"microphones", [&](Main& m) { return MicrophoneSetup(m).micsettings(inputs); }},
        {"FIR taps", [](Main& m) { return FirTaps(m).apply({1, 1, 1, 1}); }},
    };
    for (const auto& [name, ok] : dialogs) {
        for (const auto& [s, mode] : {std::pair{Sequence::presetTransfer, modedownload},
                                      std::pair{Sequence::presetTransfer, modepreset},
                                      std::pair{Sequence::firmwareUpload, modefirmware},
                                      std::pair{Sequence::connect, moderead}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
            Program p(0);
            ASSERT_TRUE(p.m.beginSequence(s));
            p.m.mode = mode;
            // A copy of the record taken before OK, compared with operator== afterwards to show
            // nothing was stored.
            const device before = p.d();
            // The refusal carries the sequence's busy text and Main's refusalText is set to the
            // same text, while no prompt is shown.
            EXPECT_EQ(ok(p.m), Applied::refused(Main::sequenceBusyText(s)));
            EXPECT_EQ(p.m.refusalText(), Main::sequenceBusyText(s));
            EXPECT_TRUE(p.d() == before);
            EXPECT_TRUE(p.m.sendstr.isEmpty());
            EXPECT_EQ(p.m.mode, mode);
            EXPECT_TRUE(p.prompts.messages.isEmpty());
            // Once it has ended, the same "OK" goes ahead.
            p.m.endSequence(s);
            // The mode is put back to idle before the retry.
            p.m.mode = modeidle;
            EXPECT_EQ(ok(p.m), Applied::done());
            // A non-empty sendstr shows the retried OK queued its frames.
            EXPECT_FALSE(p.m.sendstr.isEmpty());
        }
    }
    Program p(0);
    // The System lock set with nobody logged on refuses the dialog: the name is not stored and
    // nothing is sent.
    p.d().lock[lockSystem] = 1;
    p.d().loggedon = 0;
    EXPECT_EQ(DeviceSetup(p.m).writedevparams("N", octets({})), Applied::locked());
    EXPECT_EQ(p.d().dname[0], 0);
    EXPECT_TRUE(p.m.sendstr.isEmpty());
}

TEST(MicrophoneSetup, ListsAndValuesHeldInsideTheRows) {
    // Gain rows run from 0 dB to 45 dB in 3 dB steps, 16 rows in all, so row 4 is 12 dB.
    EXPECT_EQ(MicrophoneSetup::typeRows(), (QStringList{"Line", "Mic"}));
    const QStringList gains = MicrophoneSetup::gainRows();
    ASSERT_EQ(gains.size(), 16);
    EXPECT_EQ(gains.first(), "0 dB");
    EXPECT_EQ(gains[4], "12 dB");
    EXPECT_EQ(gains.last(), "45 dB");

    Program p;
    p.d().linmic[2] = 1;
    p.d().mic[2] = 4;
    p.d().phant[2] = 1;
    // Values outside the rows are shown as the last row: type 7 as row 1 and gain 40 as row 15,
    // and a phantom value of 2 reads as off, unlike 1.
    p.d().linmic[5] = 7;  // reported outside the rows
    p.d().mic[5] = 40;
    p.d().phant[5] = 2;
    const MicrophoneSetup::Inputs in = MicrophoneSetup(p.m).inputs();
    EXPECT_EQ(in[2], (MicrophoneSetup::Input{1, 4, true}));
    EXPECT_EQ(in[5], (MicrophoneSetup::Input{1, 15, false}));
}

TEST(MicrophoneSetup, StoresAllEightAndSendsUnlessTheMicLockHolds) {
    MicrophoneSetup::Inputs chosen;
    // Input i gets type row i % 2 and gain row 15 - i, and only input 7 has phantom power.
    for (int i = 0; i < 8; ++i) chosen[size_t(i)] = {i % 2, 15 - i, i == 7};
    for (bool locked : {false, true}) {
        Program p;
        p.d().numin = 4;  // the frames carry 4 inputs, the record takes 8
        p.d().lock[lockInMic] = locked ? 1 : 0;
        p.d().loggedon = 0;
        // With the mic lock held the eight values are still stored in the record, but the call
        // does not go ahead and no frame is sent.
        EXPECT_EQ(MicrophoneSetup(p.m).micsettings(chosen).wentAhead(), !locked);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(p.d().linmic[i], i % 2);
            EXPECT_EQ(p.d().mic[i], 15 - i);
            EXPECT_EQ(p.d().phant[i], i == 7 ? 1 : 0);
        }
        // the last frame sent is the gains'
        EXPECT_EQ(p.m.sendstr.mid(4, 4), locked ? QByteArray() : QByteArray("MIC0"));
    }
    // The System lock, unlike the mic lock, refuses before anything is stored, so mic[0] keeps its
    // initial 0.
    Program p;  // the "System" lock refuses the whole window
    p.d().lock[lockSystem] = 1;
    p.d().loggedon = 0;
    EXPECT_EQ(MicrophoneSetup(p.m).micsettings(chosen), Applied::locked());
    EXPECT_EQ(p.d().mic[0], 0);
}

TEST(FirTaps, TheFourPairsTogetherStayWithin1600) {
    // Row r stands for 50 * (r + 1) taps: row 0 is 50, row 5 is 300 and row 23 is 1200.
    const QStringList rows = FirTaps::rows();
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows.first(), "50");
    EXPECT_EQ(rows[5], "300");
    EXPECT_EQ(rows.last(), "1200");
    const std::pair<FirTaps::Rows, bool> cases[] = {
        {{7, 7, 7, 7}, true},    // 4 x 400 = 1600
        {{23, 3, 1, 1}, true},   // 1200 + 200 + 100 + 100
        {{0, 0, 0, 0}, true},    // 200
        {{23, 8, 0, 0}, false},  // 1200 + 450 + 50 + 50 = 1750
        {{7, 7, 7, 8}, false},   // 1650
        {{23, 23, 23, 23}, false},
    };
    // A total equal to 1600 is allowed; anything above it is refused.
    for (const auto& [taps, ok] : cases) EXPECT_EQ(FirTaps::checkmaxtaps(taps), ok);
}

TEST(FirTaps, StoresAndSendsOnlyAnAllowedTotal) {
    Program p;
    p.d().tap[0] = 5;
    // Tap 99 lies past the last row and reads back as row 23.
    p.d().tap[3] = 99;  // reported outside the rows: shown as the last row
    EXPECT_EQ(FirTaps(p.m).taps(), (FirTaps::Rows{5, 0, 0, 23}));

    // A refused total stores no tap and queues no frame.
    EXPECT_EQ(FirTaps(p.m).apply({23, 8, 0, 0}), Applied::invalid("Total taps cannot exceed 1600"));
    EXPECT_EQ(p.d().tap[0], 5);
    EXPECT_TRUE(p.m.sendstr.isEmpty());

    EXPECT_EQ(FirTaps(p.m).apply({23, 3, 1, 1}), Applied::done());
    EXPECT_EQ(FirTaps(p.m).taps(), (FirTaps::Rows{23, 3, 1, 1}));
    // An allowed total is stored and sent as a "%TP0" frame.
    EXPECT_EQ(p.m.sendstr.mid(4, 4), "%TP0");

    Program locked;
    locked.d().lock[lockSystem] = 1;
    locked.d().loggedon = 0;
    // The System lock refuses the taps and leaves tap[0] at 0.
    EXPECT_EQ(FirTaps(locked.m).apply({1, 1, 1, 1}), Applied::locked());
    EXPECT_EQ(locked.d().tap[0], 0);
}
