// The copy plan (which frames, in which order, with which values) and the copy run.
#include "setup/channelcopy.h"

#include <gtest/gtest.h>

#include "model/main.h"
#include "support/copying.h"
#include "support/doubles.h"
#include "support/fake_processor.h"

using namespace qv;
using namespace qv::test;

namespace {

// Frame codes of a plan, in order, so the sequence can be compared apart from the values.
QStringList codesOf(const QList<CopyFrame>& plan) {
    QStringList out;
    for (const CopyFrame& f : plan) out << f.code;
    return out;
}

QStringList repeated(const char* code, int n) { return QStringList(n, QString::fromLatin1(code)); }

// The value a frame should carry, read from the source the way the processor stores it.
QList<Int32> expectedValues(const device& d, int side, int ch, const CopyFrame& f) {
    // Record index of the channel: inputs 0 to 7, outputs 8 upward, so output channel 7 is 15.
    // Mic, compressor, limiter and mix are per-side arrays indexed by ch alone.
    const int e = ch + 8 * side;
    const QString& c = f.code;
    // Each of these five codes carries all eight bands of one PEQ field in a single frame.
    if (c == "EQT0" || c == "EQL0" || c == "EQF0" || c == "EQB0" || c == "EQb0") {
        const peqstrct& p = d.peq[e];
        const Checked<Int32, 7>& bands = c == "EQT0"   ? p.typ
                                         : c == "EQL0" ? p.lvl
                                         : c == "EQF0" ? p.frq
                                         : c == "EQB0" ? p.bw
                                                       : p.bp;
        QList<Int32> out;
        for (int b = 0; b < 8; ++b) out << bands[b];
        return out;
    }
    // idx picks the GEQ band, crossover side or mix input for the codes that carry one value per
    // frame.
    const int i = f.idx;
    if (c == "MUT0") return {d.mute[e] ? 1 : 0};
    if (c == "POL0") return {d.pol[e]};
    if (c == "LVL0") return {d.gain[e]};
    if (c == "MIC0") return {d.mic[ch]};
    if (c == "DLY3") return {d.delay[e]};
    if (c == "EQb1") return {d.geqbp[ch]};
    if (c == "EQL1") return {d.geq[ch].lvl[i]};
    if (c == "XRS0") return {d.xover[e].slope[i]};
    if (c == "XRF0") return {d.xover[e].freq[i]};
    if (c == "XRT0") return {d.xover[e].typ[i]};
    if (c == "CMA0") return {d.cma[ch]};
    if (c == "CMT0") return {d.cmt[ch]};
    if (c == "CMR0") return {d.cmr[ch]};
    if (c == "CMX0") return {d.cmx[ch]};
    if (c == "LMT0") return {d.lmt[ch]};
    if (c == "LMA0") return {d.lma[ch]};
    if (c == "LMR0") return {d.lmr[ch]};
    if (c == "MIX0") return {d.mix[ch].lvl[i]};
    // An unknown code gives no values, so its frame fails the comparison.
    return {};
}

}  // namespace

TEST(CopyPlan, EveryModuleOfASideInOrderWithTheSourceValues) {
    const device source = distinctRecord(3, "SRC");
    const QStringList eq{"EQT0", "EQL0", "EQF0", "EQB0", "EQb0"};
    const QStringList xover{"XRS0", "XRF0", "XRT0", "XRS0", "XRF0", "XRT0"};

    // Input 6 of device 0 to input 2 of device 1. The plan has 5 channel frames, 5 PEQ, 1 GEQ
    // bypass, 31 GEQ bands, 6 crossover and 4 compressor frames: 52 in all.
    const QList<CopyFrame> in = copyPlan(source, everyModule(0, 0, 6, 1, 2));
    EXPECT_EQ(in.size(), 52);
    const QStringList inCodes = QStringList{"MUT0", "POL0", "LVL0", "MIC0", "DLY3"} + eq +
                                QStringList{"EQb1"} + repeated("EQL1", 31) + xover +
                                QStringList{"CMA0", "CMT0", "CMR0", "CMX0"};
    EXPECT_EQ(codesOf(in), inCodes);

    // Output 7 to output 0 of device 0. The plan has 4 channel frames (no mic), 5 PEQ, 6
    // crossover, 3 limiter and 8 mix frames: 26 in all.
    const QList<CopyFrame> out = copyPlan(source, everyModule(1, 0, 7, 0, 0));
    EXPECT_EQ(out.size(), 26);
    const QStringList outCodes = QStringList{"MUT0", "POL0", "LVL0", "DLY3"} + eq + xover +
                                 QStringList{"LMT0", "LMA0", "LMR0"} + repeated("MIX0", 8);
    EXPECT_EQ(codesOf(out), outCodes);

    // Only GEQ band, mix and crossover frames may have a nonzero idx; every other frame must have
    // 0.
    for (const auto& [plan, side, ch] : {std::tuple{in, 0, 6}, std::tuple{out, 1, 7}}) {
        QList<Int32> indexes;
        for (const CopyFrame& f : plan) {
            SCOPED_TRACE(f.code.toStdString() + " " + std::to_string(f.idx));
            EXPECT_EQ(f.values, expectedValues(source, side, ch, f));
            if (f.code == "EQL1" || f.code == "MIX0" || f.code.startsWith("XR"))
                indexes << f.idx;
            else
                EXPECT_EQ(f.idx, 0);
        }
        // Inputs have GEQ bands 0 to 30 before these six indexes; outputs have mix inputs 0 to 7
        // after them.
        QList<Int32> expected{0, 0, 0, 1, 1, 1};  // crossover: low side, then high side
        if (side == 0) {
            QList<Int32> bands;
            for (int b = 0; b <= 30; ++b) bands << b;
            expected = bands + expected;
        } else {
            for (int m = 0; m <= 7; ++m) expected << m;
        }
        EXPECT_EQ(indexes, expected);
    }
}

// A ticked module of the other side gives no frame: GEQ, mic gain and compressor on an output,
// limiter and mixer on an input. Polarity exists on both sides, so it alone yields a frame.
TEST(CopyPlan, ModulesOfTheOtherSideAndUntickedOnesAreLeftOut) {
    const device source = distinctRecord(1, "SRC");
    // The fields are, in order: side, source device and channel, target device and channel, and
    // the ticked boxes.
    CopySelection s{1, 0, 0, 1, 0, {}};
    s.ticked[copyGeq] = s.ticked[copyMicGain] = s.ticked[copyCompressor] = true;
    EXPECT_TRUE(copyPlan(source, s).isEmpty());
    s.ticked[copyPolarity] = true;
    EXPECT_EQ(codesOf(copyPlan(source, s)), QStringList{"POL0"});
    s.side = 0;
    s.ticked = {};
    s.ticked[copyLimiter] = s.ticked[copyMixer] = true;
    EXPECT_TRUE(copyPlan(source, s).isEmpty());
}

namespace {

struct Sent {
    int dev;
    QByteArray frame;
};

// The sink keeps each frame instead of sending it, and duringSend lets a test act while a frame is
// in flight.
struct Copying : ::testing::Test {
    Main m;
    ScriptedPrompts prompts;
    RecordingViews views;
    ChannelCopy copy{m};
    QList<Sent> sent;
    std::function<void()> duringSend;

    void SetUp() override {
        m.Timer1.stop();
        m.setPrompts(&prompts);
        m.setViews(&views);
        m.numdevices = 3;
        for (int d = 0; d < 3; ++d) m.dev[d] = distinctRecord(d + 1, "DEV");
        m.copywin().setSink([this](Int32 d, const QByteArray& f) {
            sent.append({d, f});
            // A send waits and lets events run: what the user does meanwhile.
            const WaitScope waiting;
            if (duringSend) duringSend();
        });
    }

    // Parses every sent frame and gathers their records in send order.
    QList<Record> records() const {
        QList<Record> out;
        for (const Sent& s : sent) {
            QByteArray stream = s.frame;
            for (const Frame& f : parseFrames(stream)) out << f.records;
        }
        return out;
    }
};

}  // namespace

// Exactly one frame goes to device 1, and the model's copy of device 1 takes the value as well.
TEST_F(Copying, PolarityAloneToAnotherDevice) {
    CopySelection s{0, 0, 0, 1, 1, {}};
    s.ticked[copyPolarity] = true;
    m.dev[0].pol[0] = 1;
    m.dev[1].pol[1] = 0;
    device expected = m.dev[1];
    expected.pol[1] = 1;
    EXPECT_EQ(copy.setupcopy(s), ChannelCopy::Outcome::Copied);
    EXPECT_TRUE(m.dev[1] == expected);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].dev, 1);
    const QList<Record> r = records();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].code, "POL0");
    EXPECT_EQ(r[0].dev, 1);
    EXPECT_EQ(r[0].io, 0);
    EXPECT_EQ(r[0].ch, 1);
    EXPECT_EQ(r[0].value, 1);
    EXPECT_TRUE(views.calls.isEmpty());  // not the current device: nothing to refresh
}

// Arrays that span both sides use 8 + channel, while the per-output limiter and mix arrays use the
// channel alone. Every other field stays as it was, and each of the 26 planned frames is sent
// separately.
TEST_F(Copying, WithinOneDeviceTheTargetChannelTakesEveryFamilyAndNothingElseChanges) {
    const device before = m.dev[2];
    device expected = before;
    const int src = 8 + 1, dst = 8 + 5;
    expected.mute[dst] = before.mute[src];
    expected.pol[dst] = before.pol[src];
    expected.gain[dst] = before.gain[src];
    expected.delay[dst] = before.delay[src];
    expected.peq[dst] = before.peq[src];
    expected.xover[dst] = before.xover[src];
    expected.lmt[5] = before.lmt[1];
    expected.lma[5] = before.lma[1];
    expected.lmr[5] = before.lmr[1];
    expected.mix[5] = before.mix[1];
    EXPECT_EQ(copy.setupcopy(everyModule(1, 2, 1, 2, 5)), ChannelCopy::Outcome::Copied);
    EXPECT_TRUE(m.dev[2] == expected);
    EXPECT_EQ(sent.size(), 26);
    for (const Record& r : records()) {
        EXPECT_EQ(r.dev, 2);
        EXPECT_EQ(r.io, 1);
        EXPECT_EQ(r.ch, 5);
    }
}

// A same-channel copy is refused without a message. The other refusals tell the user with
// one-based device numbers, so indexes 2, 15 and 1 show as 3, 16 and 2.
TEST_F(Copying, RefusedOrEmptyCopiesStoreAndSendNothing) {
    const device d0 = m.dev[0], d1 = m.dev[1];
    // the same channel
    EXPECT_EQ(copy.setupcopy(everyModule(0, 1, 3, 1, 3)), ChannelCopy::Outcome::SameChannel);
    // devices that are not configured, as target or as source
    m.numdevices = 2;
    EXPECT_EQ(copy.setupcopy(everyModule(0, 0, 0, 2, 0)), ChannelCopy::Outcome::NotConfigured);
    EXPECT_EQ(copy.setupcopy(everyModule(0, 15, 0, 1, 0)), ChannelCopy::Outcome::NotConfigured);
    // a target with a password the user has not logged on to
    m.dev[1].pwd[0] = 5;
    // A nonzero password place with no log-on makes the target locked.
    m.dev[1].loggedon = 0;
    const device locked = m.dev[1];
    EXPECT_EQ(copy.setupcopy(everyModule(0, 0, 0, 1, 0)), ChannelCopy::Outcome::Locked);
    EXPECT_EQ(prompts.messages,
              (QStringList{ChannelCopy::notConfiguredMessage(3),
                           ChannelCopy::notConfiguredMessage(16), ChannelCopy::lockedMessage(2)}));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(m.dev[0] == d0);
    EXPECT_TRUE(m.dev[1] == locked);
    EXPECT_TRUE(views.calls.isEmpty());
}

// The target gets the values the source held when the copy started, even though the delay changes
// during the first send.
TEST_F(Copying, ACopyRunsFromItsStartingStateAndCannotBeStartedTwice) {
    CopySelection s{0, 0, 2, 1, 4, {}};
    s.ticked[copyGain] = s.ticked[copyDelay] = true;
    const Int32 gain = m.dev[0].gain[2], delay = m.dev[0].delay[2];
    int calls = 0;
    // While the first frame is being sent the source changes and another copy is tried, from
    // this copier and from another one: the engine's gate refuses both and says why.
    duringSend = [&] {
        // Acts only during the first of the two sends.
        if (++calls > 1) return;
        m.dev[0].delay[2] = delay + 1;
        EXPECT_EQ(copy.setupcopy(everyModule(0, 0, 0, 1, 0)), ChannelCopy::Outcome::Busy);
        EXPECT_EQ(ChannelCopy(m).setupcopy(everyModule(0, 0, 0, 1, 0)),
                  ChannelCopy::Outcome::Busy);
        EXPECT_EQ(m.refusalText(), Main::stepBusyText());
    };
    EXPECT_EQ(copy.setupcopy(s), ChannelCopy::Outcome::Copied);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(m.dev[1].gain[4], gain);
    EXPECT_EQ(m.dev[1].delay[4], delay);
}

// Refreshes come only when the target is the current device, and only for the windows shown, once
// the pending draws have run.
TEST_F(Copying, OnlyTheVisibleWindowsOfTheCurrentDeviceAreRefreshed) {
    CopySelection s{0, 0, 0, 1, 1, {}};
    s.ticked[copyMute] = true;
    views.visible = {Win::Window2};
    m.curdev = 1;
    copy.setupcopy(s);
    ASSERT_TRUE(test::spinUntil([&] { return !m.drawsPending(); }));
    EXPECT_EQ(views.calls, QStringList{"refresh Window2"});
    views.visible = {Win::Window2, Win::window1};
    copy.setupcopy(s);
    ASSERT_TRUE(test::spinUntil([&] { return !m.drawsPending(); }));
    EXPECT_EQ(views.calls, (QStringList{"refresh Window2", "refresh window1", "refresh Window2"}));
    m.curdev = 0;
    copy.setupcopy(s);
    ASSERT_TRUE(test::spinUntil([&] { return !m.drawsPending(); }));
    // The target is no longer the current device, so no refresh is added.
    EXPECT_EQ(views.calls.size(), 3);
}
