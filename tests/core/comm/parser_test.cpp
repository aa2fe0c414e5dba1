// The reply parser, the value store and what follows a reply block, fed bytes directly.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "presets/presettransfer.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using qv::test::bytes;
using qv::test::Record;
using qv::test::ReplyWriter;

namespace {

class Parser : public ::testing::Test {
  protected:
    void SetUp() override {
        m.Timer1.stop();
        m.setViews(&views);
        m.setPrompts(&prompts);
        m.setClock(&clock);
        m.numdevices = 1;
        m.online[0] = 0;  // no link is ever opened here
        m.param_init();
        // Every data event's windows are refreshed as it is taken in, however close the next.
        m.setReceiveSlice(ReceivePacer::kSliceMinBytes, ReceivePacer::kSliceNs, 0);
    }

    static Record r(int io, int ch, int idx, int value) {
        return test::valueRecord(io, ch, idx, value);
    }
    // Parses every block of `b` as one data event of the TCP link, and lets the event loop
    // turn until it is taken in.
    void feed(const QByteArray& b) {
        m.received(b, false);
        ASSERT_TRUE(test::takeIn(m));
    }

    Main m;
    test::RecordingViews views;
    test::ScriptedPrompts prompts;
    test::ManualClock clock;
};

// ---- the value store ----

struct StoreCase {
    const char* what;
    const char* code;
    Int32 ch, io, idx, value;
    std::function<Int32(const Main&)> read;
    Int32 expected;
};

const StoreCase kStore[] = {
    {"side 1 channel 2 is slot 10", "LVL0", 2, 1, 0, 77,
     [](const Main& m) { return m.dev[0].gain[10]; }, 77},
    {"any side but 0 is the outputs", "LVL0", 2, 5, 0, 78,
     [](const Main& m) { return m.dev[0].gain[10]; }, 78},
    {"side 0 is the inputs", "LVL0", 2, 0, 0, 79, [](const Main& m) { return m.dev[0].gain[2]; },
     79},
    {"codes ignore letter case", "lvl0", 1, 0, 0, 80,
     [](const Main& m) { return m.dev[0].gain[1]; }, 80},
    {"microphone gain ignores the side", "MIC0", 2, 1, 0, 9,
     [](const Main& m) { return m.dev[0].mic[2]; }, 9},
    {"meter", "MTR0", 3, 1, 0, 200, [](const Main& m) { return m.dev[0].meter[11]; }, 200},
    {"second meter", "MTR0", 3, 1, 1, 201, [](const Main& m) { return m.dev[0].metercomp[11]; },
     201},
    {"meter index 2 stores nothing", "MTR0", 3, 1, 2, 202,
     [](const Main& m) { return m.dev[0].meter[11] + m.dev[0].metercomp[11]; }, 0},
    {"EQB0 exactly is the bandwidth", "EQB0", 1, 0, 4, 300,
     [](const Main& m) { return m.dev[0].peq[1].bw[4]; }, 300},
    {"EQb0 is the bypass", "EQb0", 1, 0, 4, 1,
     [](const Main& m) { return m.dev[0].peq[1].bp[4] * 10 + m.dev[0].peq[1].bw[4]; }, 10},
    {"eqb0 is the bypass too", "eqb0", 1, 0, 4, 1,
     [](const Main& m) { return m.dev[0].peq[1].bp[4]; }, 1},
    {"%PN0 exactly is a preset name character", "%PN0", 3, 0, 5, 12,
     [](const Main& m) { return m.pname.get(3, 5) * 100 + m.dev[0].pstnum; }, 1200},
    {"%pn0 is the device's preset", "%pn0", 3, 0, 5, 12,
     [](const Main& m) { return m.pname.get(3, 5) * 100 + m.dev[0].pstnum; }, 12},
    {"%ND0 exactly is a name character", "%ND0", 0, 0, 2, 5,
     [](const Main& m) { return m.dev[0].dname[2]; }, 5},
    {"mute is its low 8 bits", "MUT0", 0, 0, 0, 256,
     [](const Main& m) { return Int32(m.dev[0].mute[0]); }, 0},
    {"mute", "MUT0", 0, 0, 0, 257, [](const Main& m) { return Int32(m.dev[0].mute[0]); }, 1},
    {"mixer: channel is the output, index the input", "MIX0", 6, 1, 3, 150,
     [](const Main& m) { return m.dev[0].mix[6].lvl[3]; }, 150},
    {"graphic equaliser band", "EQL1", 7, 0, 30, 99,
     [](const Main& m) { return m.dev[0].geq[7].lvl[30]; }, 99},
    {"compressor ignores the side", "CMT0", 4, 1, 0, 33,
     [](const Main& m) { return m.dev[0].cmt[4]; }, 33},
    {"limiter is by output, side ignored", "LMT0", 4, 0, 0, 34,
     [](const Main& m) { return m.dev[0].lmt[4]; }, 34},
    {"fir is by output without offset", "XFF0", 3, 1, 1, 500,
     [](const Main& m) { return m.dev[0].fir[3].freq[1]; }, 500},
    {"crossover is by slot and filter side", "XRS0", 3, 1, 1, 6,
     [](const Main& m) { return m.dev[0].xover[11].slope[1]; }, 6},
    {"channel name is by slot and position", "NCH0", 2, 1, 5, 44,
     [](const Main& m) { return m.dev[0].name[10].name[5]; }, 44},
    {"fir taps are by index, not channel", "%TP0", 2, 1, 3, 7,
     [](const Main& m) { return m.dev[0].tap[3]; }, 7},
    {"geq bypass ignores the side", "EQb1", 6, 1, 0, 1,
     [](const Main& m) { return m.dev[0].geqbp[6]; }, 1},
    {"unknown code stores nothing", "ZZZ0", 0, 0, 0, 5,
     [](const Main& m) { return m.dev[0].gain[0]; }, 160},
};

TEST_F(Parser, StoresEachCodeInItsField) {
    for (const StoreCase& c : kStore) {
        SetUp();
        m.pname.set(3, 5, 0);
        m.dev[0].pstnum = 0;
        m.dev[0].meter[11] = 0;
        m.dev[0].metercomp[11] = 0;
        m.dev[0].mute[0] = true;
        m.storevalue(c.code, 0, c.ch, c.io, c.idx, 0, c.value);
        EXPECT_EQ(c.read(m), c.expected) << c.what;
    }
}

TEST_F(Parser, DeviceNumberCheckWarnsOnlyOnAMismatch) {
    m.storevalue("%Nd0", 0, 0, 0, 0, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.messages.isEmpty());
    m.storevalue("%Nd0", 0, 0, 0, 0, 0, 3);
    // Never inside the reply handling: the box opens once the handler has returned.
    EXPECT_TRUE(prompts.messages.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.messages, QStringList({"Incorrect device number"}));
    EXPECT_EQ(m.dev[0].dname[0], 0);
}

TEST_F(Parser, EndOfAFullReadByMode) {
    struct Row {
        Int32 before, after;
        bool refreshes;
    };
    views.visible << Win::window1;
    for (Row row : {Row{moderead, modereaddone, false}, Row{modepreset, modepresetdone, true},
                    Row{modeidle, modeidle, true}, Row{modedownload, modedownload, true}}) {
        views.calls.clear();
        m.mode = row.before;
        m.storevalue("%SU0", 0, 0, 0, 0, 0, 1);  // value 1 ends nothing
        ASSERT_TRUE(test::takeIn(m));
        EXPECT_EQ(m.mode, row.before);
        EXPECT_TRUE(views.calls.isEmpty());
        m.storevalue("%SU0", 0, 0, 0, 0, 0, 0);
        ASSERT_TRUE(test::takeIn(m));
        EXPECT_EQ(m.mode, row.after) << row.before;
        EXPECT_EQ(views.count("refresh window1"), row.refreshes ? 1 : 0) << row.before;
        EXPECT_EQ(views.texts.value(int(Text::window1Status)), "Connection OK");
    }
}

TEST_F(Parser, PresetAnswersAskForTheNextStep) {
    m.mode = modepreset;
    m.storevalue("%PS0", 0, 0, 0, 0, 0, 4);
    EXPECT_TRUE(m.sendstr.contains("%SU0"));
    EXPECT_EQ(views.texts.value(int(Text::window1Status)),
              "Connecting Device to retreive current data...");
    m.sendstr.clear();
    m.mode = modeidle;
    m.storevalue("%PS0", 0, 0, 0, 0, 0, 4);  // a store answer outside a store: nothing
    EXPECT_TRUE(m.sendstr.isEmpty());
    m.storevalue("%PR0", 0, 0, 0, 0, 0, 4);  // a recall answer re-reads in any mode
    EXPECT_TRUE(m.sendstr.contains("%SU0"));
    EXPECT_EQ(m.sequence(), Sequence::presetTransfer);  // under the guard until read
    m.presets().quit();
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_FALSE(m.sequenceRunning());
    // An all-presets download's answer while none runs recalls nothing.
    m.sendstr.clear();
    m.storevalue("%PD0", 0, 0, 0, 0, 0, 1);
    EXPECT_TRUE(m.sendstr.isEmpty());
    EXPECT_EQ(m.mode, modeidle);
    m.storevalue("%SD0", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(views.texts.value(int(Text::window1Status)), "Downsync OK");
    EXPECT_EQ(m.mode, modeidle);
}

TEST_F(Parser, UploadSavesEachPresetAndClosesAfterTheThirtieth) {
    QStringList saved;
    m.save_1pst = [&] { saved << QString("preset %1").arg(m.curpst); };
    m.save_allpsts = [&] { saved << "all"; };
    m.mode = modeupload;
    m.curpst = 28;
    m.storevalue("%SU0", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m.curpst, 29);
    EXPECT_EQ(m.mode, modeupload);
    EXPECT_EQ(views.texts.value(int(Text::window1Status)), "Recall Preset 30");
    m.storevalue("%SU0", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(saved, QStringList({"preset 28", "preset 29", "all"}));
    EXPECT_TRUE(m.sendstr.contains("%PR0"));  // the closing recall of the first preset
    EXPECT_EQ(m.mode, modepreset);
    EXPECT_EQ(views.texts.value(int(Text::window1Status)), "Preset recall in progress...");
}

// ---- blocks ----

TEST_F(Parser, ShortAndLongHeadersAndCarriedTags) {
    // Short: code at characters 5-8. The second record names only its channel and value and
    // keeps the first one's side.
    ASSERT_NO_FATAL_FAILURE(
        feed(bytes({1, "xyz", "LVL0", 9, 33, 10, 34, 17, 33, 32, 31, 10, 35, 16, 40, 31, 'c', 2})));
    EXPECT_EQ(m.dev[0].gain[10], 96);
    EXPECT_EQ(m.dev[0].gain[11], 8);
    // Long: frmmark at 5, one character, code at 7-10; a 3-digit value.
    ASSERT_NO_FATAL_FAILURE(
        feed(bytes({1, "xyz", 127, 3, "DLY3", 10, 37, 18, 38, 106, 32, 31, 'c', 2})));
    EXPECT_EQ(m.dev[0].delay[5], 62400);
    EXPECT_TRUE(m.inbuf.isEmpty());
}

TEST_F(Parser, ACarriedValueGoesToTheNextRecord) {
    // Record 2 names channel 3 only: it stores the value of record 1.
    ASSERT_NO_FATAL_FAILURE(
        feed(bytes({1, "xyz", "POL0", 10, 34, 16, 33, 31, 10, 35, 31, 'c', 2})));
    EXPECT_EQ(m.dev[0].pol[2], 1);
    EXPECT_EQ(m.dev[0].pol[3], 1);
}

struct BadBlock {
    const char* what;
    QByteArray block;
};

// Each block holds one bad record between two good ones: gain 11 for input 1, then the bad
// record, then gain 33 for input 3. The good ones are stored, the bad one nowhere.
TEST_F(Parser, ABadRecordIsDroppedAndTheRestOfTheBlockStored) {
    const BadBlock cases[] = {
        {"channel beyond a side", bytes({1,  "xyz", "LVL0", 10, 33, 16, 43, 31, 10,  40,
                                         16, 50,    31,     10, 35, 16, 65, 31, 'c', 2})},
        {"channel digit below 32", bytes({1,  "xyz", "LVL0", 10, 33, 16, 43, 31, 10,  5,
                                          16, 50,    31,     10, 35, 16, 65, 31, 'c', 2})},
        {"value digit below 32", bytes({1,  "xyz", "LVL0", 10, 33, 16, 43, 31, 10,  34,
                                        16, 4,     31,     10, 35, 16, 65, 31, 'c', 2})},
        {"value digit above 127", bytes({1,   "xyz", "LVL0", 10, 33, 16, 43, 31, 10,  34, 17,
                                         200, 40,    31,     10, 35, 16, 65, 31, 'c', 2})},
    };
    for (const BadBlock& c : cases) {
        SetUp();
        for (int k = 0; k < 16; ++k) m.dev[0].gain[k] = 0;
        ASSERT_NO_FATAL_FAILURE(feed(c.block));
        EXPECT_EQ(m.dev[0].gain[1], 11) << c.what;
        EXPECT_EQ(m.dev[0].gain[3], 33) << c.what;
        Int32 sum = 0;
        for (int k = 0; k < 16; ++k) sum += m.dev[0].gain[k];
        EXPECT_EQ(sum, 44) << c.what;
        EXPECT_TRUE(m.inbuf.isEmpty()) << c.what;
    }
}

TEST_F(Parser, ABandBeyondItsTableIsDropped) {
    ASSERT_NO_FATAL_FAILURE(
        feed(ReplyWriter::block("EQL0", {r(1, 2, 9, 100), r(1, 2, 7, 101)}, 0)));
    EXPECT_EQ(m.dev[0].peq[10].lvl[7], 101);
    ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("%PN0", {r(0, 31, 0, 5), r(0, 30, 13, 6)}, 0)));
    EXPECT_EQ(m.pname.get(30, 13), 6);
}

TEST_F(Parser, ReturnsThePositionAfterTheBlockAndReadsNothingBeyondIt) {
    const QByteArray one = ReplyWriter::block("LVL0", {r(0, 1, 0, 61)}, 0);
    const QByteArray buf = one + ReplyWriter::block("LVL0", {r(0, 2, 0, 62)}, 0);
    EXPECT_EQ(m.evaluatestring(buf, 1), one.size() + 1);
    EXPECT_EQ(m.dev[0].gain[1], 61);
    EXPECT_EQ(m.dev[0].gain[2], 160);

    // No checksum character, or two: the block still ends at its frmend.
    m.evaluatestring(bytes({1, "xyz", "LVL0", 10, 36, 16, 44, 31, 2}), 1);
    EXPECT_EQ(m.dev[0].gain[4], 12);
    m.evaluatestring(bytes({1, "xyz", "LVL0", 10, 37, 16, 45, 31, 'a', 'b', 2}), 1);
    EXPECT_EQ(m.dev[0].gain[5], 13);

    // Cut short: a value whose digits run into the frmend, a block without any frmend, a
    // block shorter than its header. Nothing is stored past the end and nothing throws.
    const QByteArray cut = bytes({1, "xyz", "LVL0", 10, 38, 17, 33, 2});
    EXPECT_EQ(m.evaluatestring(cut, 1), cut.size() + 1);
    EXPECT_EQ(m.dev[0].gain[6], 160);
    const QByteArray open = bytes({1, "xyz", "LVL0", 10, 38, 17});
    EXPECT_EQ(m.evaluatestring(open, 1), open.size() + 1);
    EXPECT_EQ(m.evaluatestring(bytes({1, "x", 2}), 1), 4);
    EXPECT_EQ(m.evaluatestring(bytes({1, "xyz", 127}), 1), 6);
}

// ---- a lost end byte ----

TEST_F(Parser, AStartInsideABlockDropsTheCutBlockAndParsesTheNext) {
    // The LVL0 block lost its checksum and end on the line; the DLY3 block is whole.
    const QByteArray reply =
        bytes({1,    0x41, 0x20,   0x57, "LVL0", 0x0a, 0x22, 0x10, 0x30, 0x1f, 1, 0x41,
               0x20, 0x57, "DLY3", 0x0a, 0x23,   0x11, 0x40, 0x40, 0x1f, 0x63, 2});
    // Whole, and cut into two data events at every place.
    for (qsizetype cut = 0; cut < reply.size(); ++cut) {
        SCOPED_TRACE(cut);
        SetUp();
        m.clearInbuf();
        ASSERT_NO_FATAL_FAILURE(feed(reply.left(cut)));
        ASSERT_NO_FATAL_FAILURE(feed(reply.mid(cut)));
        EXPECT_EQ(m.dev[0].gain[2], 160);  // the cut block stores nothing ...
        EXPECT_EQ(m.dev[0].gain[3], 160);  // ... and the next block's value not under its code
        EXPECT_EQ(m.dev[0].delay[3], 3104);
        EXPECT_TRUE(m.inbuf.isEmpty());
    }
    EXPECT_EQ(m.evaluatestring(reply, 1), 14);  // where the next block starts
}

namespace {

// What a fresh program holds after reading `bytes` as one data event.
struct ReadResult {
    device record;
    Checked2<Int32, 30, 13> names;
    bool operator==(const ReadResult&) const = default;
};

ReadResult readAll(const QByteArray& bytes) {
    test::RecordingViews views;
    test::ScriptedPrompts prompts;
    Main m;
    m.Timer1.stop();
    m.setViews(&views);
    m.setPrompts(&prompts);
    m.numdevices = 1;
    m.param_init();
    m.received(bytes, false);
    return {m.dev[0], m.pname};
}

}  // namespace

TEST(LostEndByte, ADumpMissingAnyOneEndStoresNothingForeign) {
    test::PresetNames presets;
    for (int p = 0; p < 30; ++p)
        for (int c = 0; c < 13; ++c) presets.set(p, c, (p + c) % 63);
    const QByteArray dump =
        ReplyWriter::stateDump(test::distinctRecord(3, "LOSTEND"), presets, 0, 0);
    QList<QByteArray> blocks;
    for (qsizetype from = 0; from < dump.size();) {
        const qsizetype end = dump.indexOf('\x02', from);
        ASSERT_GE(end, 0);
        blocks << dump.mid(from, end + 1 - from);
        from = end + 1;
    }
    ASSERT_EQ(blocks.size(), 52);

    // Losing block i's end byte must do exactly what losing block i would: nothing of it is
    // stored, and every other block lands under its own code.
    for (int i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].mid(4, 4).toStdString());
        QByteArray withoutEnd, withoutBlock;
        for (int k = 0; k < blocks.size(); ++k) {
            withoutEnd += k == i ? blocks[k].chopped(1) : blocks[k];
            if (k != i) withoutBlock += blocks[k];
        }
        EXPECT_TRUE(readAll(withoutEnd) == readAll(withoutBlock)) << "block " << i;
    }
}

// ---- after the block ----

struct AfterCase {
    Int32 mode;
    const char* code;
    QStringList calls;
    Int32 modeAfter;
};

// A block that changes the record draws the shown windows that show what it changed, once;
// the processor's reports of its own settings as any other value (a preset name: the
// overview's title names the preset). A block that leaves the record as it was (an echo of
// a step the record holds already, a code the store does not know, a block without records)
// draws nothing, and no block is drawn while a read or a transfer runs.
TEST_F(Parser, AfterEachBlockTheWindowsOfWhatItChangedAreRefreshed) {
    const QList<Win> shown = {Win::window1, Win::Window2, Win::Window3,
                              Win::Window4, Win::Livewin, Win::meters,
                              Win::Delay,   Win::limiter, Win::compressor};
    const QStringList general = {"refresh window1", "refresh Window2", "refresh Livewin"};
    const AfterCase cases[] = {
        {modeedit, "MTR0", {"meters meters", "meters window1", "meters Livewin"}, modeedit},
        {modeedit, "LVL0", QStringList{"refresh Window3"} + general, modeidle},
        {modeidle, "mut0", QStringList{"refresh Window3"} + general, modeidle},
        {modeidle, "dly3", QStringList{"refresh Delay"} + general, modeidle},
        {modeidle, "LMA0", QStringList{"refresh limiter"} + general, modeidle},
        {modeidle, "CMX0", QStringList{"refresh compressor"} + general, modeidle},
        {modeidle, "MIX0", QStringList{"refresh Window4"} + general, modeidle},
        {modeedit, "EQL0", general, modeidle},
        {modeedit, "%PN0", {"refresh window1"}, modeidle},
        {modeidle, "ZZZ0", {}, modeidle},
        {moderead, "LVL0", {}, moderead},
        {modedownload, "LVL0", {}, modedownload},
        {modepreset, "LVL0", {}, modepreset},
        {modeupload, "LVL0", {}, modeupload},
        {modepresetdone, "LVL0", {}, modeidle},
    };
    int value = 1;
    for (const AfterCase& c : cases) {
        for (const bool changes : {true, false}) {
            views.visible = shown;
            views.calls.clear();
            m.mode = c.mode;
            m.sendcmd = 1;
            // The second time the block brings what the record holds already.
            if (changes) ++value;
            ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block(c.code, {r(0, 1, 1, value)}, 0)));
            QStringList calls = views.calls;
            QStringList expected = changes ? c.calls : QStringList();
            calls.sort();
            expected.sort();
            EXPECT_EQ(calls, expected) << c.code << " in mode " << c.mode << ", " << changes;
            EXPECT_EQ(m.mode, c.modeAfter) << c.code << " in mode " << c.mode;
            EXPECT_EQ(m.sendcmd, 0);
        }
    }
    // A block without any record still clears sendcmd and runs what follows it.
    views.calls.clear();
    m.mode = modeedit;
    m.sendcmd = 1;
    ASSERT_NO_FATAL_FAILURE(feed(bytes({1, "xyz"}) + "LVL0" + bytes({'c', 2})));
    EXPECT_TRUE(views.calls.isEmpty());
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_EQ(m.sendcmd, 0);
}

// A drag sends a value per step and the processor echoes each one. An echo of an earlier
// step that arrives after a later one must not pull the held value back: the release reads
// it to send the final value. Everything else still lands while the control is held: the
// values the processor reports for other channels, bands and parameters (a front panel,
// another controller), meters and system replies. Once the drag ends, echoes are stored
// again. A read is stored whatever the mouse does.
TEST_F(Parser, OnlyTheHeldControlsOwnEchoesAreLeftOutWhileItIsHeld) {
    m.dev[0].gain[2] = 140;  // the drag's latest step, already sent
    m.dev[0].peq[2].lvl[3] = 140;
    const QByteArray staleGain = ReplyWriter::block("LVL0", {r(0, 2, 0, 107)}, 0);
    const QByteArray staleBand = ReplyWriter::block("EQL0", {r(0, 2, 3, 107)}, 0);
    // What the processor reports meanwhile for everything the drag does not hold.
    const QByteArray others = ReplyWriter::block("LVL0", {r(0, 3, 0, 55), r(1, 2, 0, 56)}, 0) +
                              ReplyWriter::block("EQL0", {r(0, 2, 4, 57)}, 0) +
                              ReplyWriter::block("EQF0", {r(0, 2, 3, 58)}, 0) +
                              ReplyWriter::block("MUT0", {r(0, 2, 0, 1)}, 0) +
                              // the bypass at the held width's address: another parameter
                              ReplyWriter::block("EQb0", {r(0, 2, 5, 1)}, 0);
    for (Int32 held : {1, 2}) {
        m.fadermode = held;
        // The held control's sends (a fader on In 3, a graph point on its band 4).
        m.writerqst("LVL0", 2, 0, 0, 1, 140);
        m.writerqst("EQL0", 2, 0, 3, 1, 140);
        m.writerqst("EQB0", 2, 0, 5, 1, 140);  // a width handle
        for (Int32 mode : {modeidle, modeedit}) {
            m.mode = mode;
            m.dev[0].gain[3] = m.dev[0].gain[10] = m.dev[0].peq[2].lvl[4] = 0;
            m.dev[0].peq[2].frq[3] = 0;
            m.dev[0].peq[2].bp[5] = 0;
            m.dev[0].mute[2] = false;
            ASSERT_NO_FATAL_FAILURE(feed(staleGain + staleBand + others));
            EXPECT_EQ(m.dev[0].gain[2], 140) << "mode " << mode << ", drag " << held;
            EXPECT_EQ(m.dev[0].peq[2].lvl[3], 140) << "mode " << mode << ", drag " << held;
            EXPECT_EQ(m.dev[0].gain[3], 55);
            EXPECT_EQ(m.dev[0].gain[10], 56);
            EXPECT_EQ(m.dev[0].peq[2].lvl[4], 57);
            EXPECT_EQ(m.dev[0].peq[2].frq[3], 58);
            EXPECT_EQ(m.dev[0].peq[2].bp[5], 1);
            EXPECT_TRUE(m.dev[0].mute[2]);
        }
        ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("MTR0", {r(1, 3, 0, 200)}, 0) +
                                     ReplyWriter::block("%PN0", {r(0, 3, 0, 7)}, 0, true)));
        EXPECT_EQ(m.dev[0].meter[11], 200);
        EXPECT_EQ(m.pname.get(3, 0), 7);
        m.fadermode = 0;
    }
    m.fadermode = 1;
    m.writerqst("LVL0", 2, 0, 0, 1, 140);
    m.mode = moderead;
    ASSERT_NO_FATAL_FAILURE(feed(staleGain));
    EXPECT_EQ(m.dev[0].gain[2], 107);  // a read's values land during a drag too
    m.dev[0].gain[2] = 140;
    m.mode = modeidle;
    m.fadermode = 0;
    ASSERT_NO_FATAL_FAILURE(feed(staleGain + staleBand));
    EXPECT_EQ(m.dev[0].gain[2], 107);
    EXPECT_EQ(m.dev[0].peq[2].lvl[3], 107);
    // A new hold starts with nothing noted: the last one's echoes land.
    m.fadermode = 1;
    m.writerqst("LVL0", 5, 0, 0, 1, 140);
    ASSERT_NO_FATAL_FAILURE(feed(staleGain));
    EXPECT_EQ(m.dev[0].gain[2], 107);
    m.fadermode = 0;
}

TEST_F(Parser, HiddenWindowsAreNotRefreshed) {
    views.visible = {Win::Window2};
    m.mode = modeedit;
    ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("LVL0", {r(0, 0, 0, 1)}, 0)));
    EXPECT_EQ(views.calls, QStringList({"refresh Window2"}));
}

// The end of a read of the device's whole state says how the read ended at once, and every
// shown window of the device is drawn once after it: a window that an earlier block of the
// event marked is not drawn twice.
TEST_F(Parser, TheEndOfAWholeReadDrawsEveryShownWindowOnceBeforeItsStatus) {
    const QList<Win> shown = {Win::Window2, Win::Window3, Win::Window4,    Win::Livewin,
                              Win::Delay,   Win::limiter, Win::compressor, Win::meters};
    const QStringList drawn = {"refresh Window2",   "refresh Window3", "refresh Window4",
                               "refresh meters",    "meters meters",   "refresh Livewin",
                               "meters Livewin",    "refresh Delay",   "refresh limiter",
                               "refresh compressor"};
    const QByteArray gain = ReplyWriter::block("LVL0", {r(1, 0, 0, 99)}, 0);
    struct Case {
        const char* what;
        Int32 mode;
        QByteArray blocks;
        QStringList texts;  // written after the windows
    } cases[] = {
        {"a recall's re-read",
         modepreset,
         gain + ReplyWriter::block("%SU0", {r(0, 0, 0, 0)}, 0),
         {"Connection OK"}},
        {"one preset of an upload",
         modeupload,
         gain + ReplyWriter::block("%SU0", {r(0, 0, 0, 0)}, 0),
         {"Connection OK", "Upload: upsyncing preset 5", "Recall Preset 5"}},
        {"a preset file's end",
         modeidle,
         gain + ReplyWriter::block("%SD0", {r(0, 0, 0, 0)}, 0),
         {"Downsync OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        views.visible = shown;
        views.calls.clear();
        m.mode = c.mode;
        m.curpst = 3;
        ASSERT_NO_FATAL_FAILURE(feed(c.blocks));
        QStringList expected;
        for (const QString& t : c.texts) expected << "text window1Status " + t;
        expected += drawn;
        EXPECT_EQ(views.calls.join(" | ").toStdString(), expected.join(" | ").toStdString());
        EXPECT_EQ(m.dev[0].gain[8], 99);
    }
}

// ---- completing a connection ----

TEST_F(Parser, TheEndOfAReadListsTheDeviceWithItsName) {
    m.setDeviceRow(0, Main::DeviceRow::connecting);
    const char name[] = "AB CD";
    for (int i = 0; i < 5; ++i) m.dev[0].dname[i] = Main::asctonum(QString(name[i]));
    m.dev[0].ver[0] = '1';
    m.dev[0].ver[1] = '0';
    m.mode = moderead;
    views.visible << Win::Window6 << Win::window1;
    ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("%SU0", {r(0, 0, 0, 0)}, 0, true)));
    EXPECT_EQ(m.deviceListRows(), QStringList({"Device 1: ABCD - [Connected]"}));
    EXPECT_EQ(m.dev[0].loggedon, 1);
    // The current device has no password: its protected menu entries are offered.
    for (const char* item : {"SetupDelay", "SetupCopy", "SetupLink", "SecurityMenu", "UpgradeMenu"})
        EXPECT_EQ(views.menu.value(item, false), true) << item;
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_FALSE(views.isVisible(Win::Window6));
    EXPECT_FALSE(views.isVisible(Win::window1));  // the editor windows are closed
    EXPECT_EQ(m.mode, modeidle);
    EXPECT_EQ(m.curdev, 0);
}

TEST_F(Parser, APasswordHidesTheProtectedMenusAndOldFirmwareIsReported) {
    struct Row {
        char v0, v1;
        bool warns;
    };
    for (Row row : {Row{'0', '8', true}, Row{'0', '9', false}, Row{'1', '0', false}}) {
        SetUp();
        prompts.messages.clear();
        views.menu.clear();
        m.setDeviceRow(0, Main::DeviceRow::connecting);
        m.dev[0].pwd[2] = 7;
        m.dev[0].ver[0] = row.v0;
        m.dev[0].ver[1] = row.v1;
        m.mode = moderead;
        ASSERT_NO_FATAL_FAILURE(feed(ReplyWriter::block("%SU0", {r(0, 0, 0, 0)}, 0, true)));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.messages,
                  row.warns ? QStringList({"The firmware version is older than v9.xx. Please "
                                           "upgrade the firmware to version 9.xx to ensure "
                                           "compatibility"})
                            : QStringList())
            << row.v0 << row.v1;
        EXPECT_EQ(m.dev[0].loggedon, 0);
        for (const char* item :
             {"SetupDelay", "SetupCopy", "SetupLink", "SecurityMenu", "UpgradeMenu"})
            EXPECT_EQ(views.menu.value(item, true), false) << item;
    }
}

}  // namespace
