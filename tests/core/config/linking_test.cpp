// Link propagation and the copy sender, on the device records.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <variant>
#include <vector>

#include "model/main.h"

using namespace qv;

namespace {

// A marker value that no fresh record holds, so finding it shows where propagation wrote.
constexpr Int32 kValue = 77;

// Where a code's value lands in a record, for channel ch on side io, index idx.
using Reader = Int32 (*)(const device&, int ch, int io, int idx);

// One link code with the family flag that makes it propagate, the side and index used for the
// edit, and how to read the resulting value back from a record.
struct CodeCase {
    const char* code;
    Int32 lnkstrct::*flag;  // nullptr: never linked
    int io;
    int idx;
    Reader read;
};

// MUT0 is stored as a flag, so its reader multiplies by kValue to turn a set mute into 77 for the
// comparison; codes with a null flag belong to no family.
const CodeCase kCodes[] = {
    {"MUT0", &lnkstrct::modmute, 0, 0,
     [](const device& d, int c, int io, int) { return Int32(d.mute[c + 8 * io]) * kValue; }},
    {"POL0", &lnkstrct::modpol, 1, 0,
     [](const device& d, int c, int io, int) { return d.pol[c + 8 * io]; }},
    {"LVL0", &lnkstrct::modgain, 1, 0,
     [](const device& d, int c, int io, int) { return d.gain[c + 8 * io]; }},
    {"DLY3", &lnkstrct::moddelay, 0, 0,
     [](const device& d, int c, int io, int) { return d.delay[c + 8 * io]; }},
    {"EQT0", &lnkstrct::modeq, 1, 5,
     [](const device& d, int c, int io, int i) { return d.peq[c + 8 * io].typ[i]; }},
    {"EQL0", &lnkstrct::modeq, 0, 5,
     [](const device& d, int c, int io, int i) { return d.peq[c + 8 * io].lvl[i]; }},
    {"EQF0", &lnkstrct::modeq, 0, 7,
     [](const device& d, int c, int io, int i) { return d.peq[c + 8 * io].frq[i]; }},
    {"EQB0", &lnkstrct::modeq, 1, 4,
     [](const device& d, int c, int io, int i) { return d.peq[c + 8 * io].bw[i]; }},
    {"EQb0", &lnkstrct::modeq, 1, 4,
     [](const device& d, int c, int io, int i) { return d.peq[c + 8 * io].bp[i]; }},
    {"EQL1", &lnkstrct::modgeq, 0, 30,
     [](const device& d, int c, int, int i) { return d.geq[c].lvl[i]; }},
    {"EQb1", &lnkstrct::modgeq, 0, 0, [](const device& d, int c, int, int) { return d.geqbp[c]; }},
    {"XRF0", &lnkstrct::modxover, 1, 1,
     [](const device& d, int c, int io, int i) { return d.xover[c + 8 * io].freq[i]; }},
    {"XRT0", &lnkstrct::modxover, 0, 0,
     [](const device& d, int c, int io, int i) { return d.xover[c + 8 * io].typ[i]; }},
    {"xrs0", &lnkstrct::modxover, 0, 1,
     [](const device& d, int c, int io, int i) { return d.xover[c + 8 * io].slope[i]; }},
    {"CMT0", &lnkstrct::modcomp, 0, 0, [](const device& d, int c, int, int) { return d.cmt[c]; }},
    {"CMA0", &lnkstrct::modcomp, 0, 0, [](const device& d, int c, int, int) { return d.cma[c]; }},
    {"CMR0", &lnkstrct::modcomp, 0, 0, [](const device& d, int c, int, int) { return d.cmr[c]; }},
    {"CMX0", &lnkstrct::modcomp, 0, 0, [](const device& d, int c, int, int) { return d.cmx[c]; }},
    {"LMT0", &lnkstrct::modlimit, 1, 0, [](const device& d, int c, int, int) { return d.lmt[c]; }},
    {"LMA0", &lnkstrct::modlimit, 1, 0, [](const device& d, int c, int, int) { return d.lma[c]; }},
    {"LMR0", &lnkstrct::modlimit, 1, 0, [](const device& d, int c, int, int) { return d.lmr[c]; }},
    {"MIX0", &lnkstrct::modmix, 1, 6,
     [](const device& d, int c, int, int i) { return d.mix[c].lvl[i]; }},
    {"MIC0", nullptr, 0, 0, [](const device& d, int c, int, int) { return d.mic[c]; }},
    {"XFE0", nullptr, 1, 1, [](const device& d, int c, int, int i) { return d.fir[c].typ[i]; }},
    {"XFF0", nullptr, 1, 1, [](const device& d, int c, int, int i) { return d.fir[c].freq[i]; }},
    {"NCH0", nullptr, 0, 2,
     [](const device& d, int c, int io, int i) { return d.name[c + 8 * io].name[i]; }},
    {"%SU0", nullptr, 0, 0, [](const device&, int, int, int) { return 0; }},
};

// The ten family flags, each tried against every code.
Int32 lnkstrct::*const kFlags[] = {&lnkstrct::modmute,  &lnkstrct::modpol,  &lnkstrct::modgain,
                                   &lnkstrct::moddelay, &lnkstrct::modeq,   &lnkstrct::modgeq,
                                   &lnkstrct::modxover, &lnkstrct::modcomp, &lnkstrct::modlimit,
                                   &lnkstrct::modmix};

// A Main with n devices configured, device `cur` current.
void setUp(Main& m, int n, int cur) {
    m.numdevices = n;
    m.curdev = cur;
}

// Member device and channel numbers are 1-based: device 1 is record 0. In devices mode only the
// device matters; in member-list mode each pair names one channel.
lnkstrct& group(Main& m, int i, int devices, int io,
                std::initializer_list<std::pair<int, int>> members) {
    lnkstrct& g = m.lnk[i];
    g.enable = 1;
    g.devices = devices;
    g.io = io;
    int s = 0;
    for (auto [d, c] : members) {
        g.dev[s] = d;
        g.chan[s] = c;
        ++s;
    }
    return g;
}

// (device index, channel) pairs whose gain of side io holds kValue.
std::set<std::pair<int, int>> gainTargets(const Main& m, int io) {
    // Scans every record, not just configured ones, so a write past the device count would show
    // up.
    std::set<std::pair<int, int>> out;
    for (int d = 0; d < DeviceArray::kRecords; ++d)
        for (int c = 0; c <= 7; ++c)
            if (m.dev[d].gain[c + 8 * io] == kValue) out.insert({d, c});
    return out;
}

using Targets = std::set<std::pair<int, int>>;

}  // namespace

TEST(LinkFamilies, EachCodeFollowsOnlyItsOwnFlag) {
    for (const CodeCase& cc : kCodes) {
        for (Int32 lnkstrct::*flag : kFlags) {
            Main m;
            setUp(m, 2, 0);
            lnkstrct& g = group(m, 3, 1, cc.io, {{1, 0}, {2, 0}});
            g.*flag = 1;
            // The arguments are the code, channel, side, index and value of an edit made on the
            // current device, record 0 here.
            m.checklinks(cc.code, 2, cc.io, cc.idx, kValue);
            // A code propagates only when the group's flag is the code's own family; codes with no
            // family never do.
            const bool expected = cc.flag == flag;
            EXPECT_EQ(cc.read(m.dev[1], 2, cc.io, cc.idx) == kValue, expected)
                << cc.code << " with one flag set";
            EXPECT_NE(cc.read(m.dev[0], 2, cc.io, cc.idx), kValue) << cc.code << " edited device";
        }
    }
}

TEST(LinkFamilies, EveryFlagSetStillSendsNothingWhenDisabledOrOtherSide) {
    // Only enable 1 turns a group on; 0 and 2 leave it silent even with every flag set.
    for (int enable : {0, 2}) {
        Main m;
        setUp(m, 2, 0);
        lnkstrct& g = group(m, 0, 1, 0, {{2, 1}});
        for (Int32 lnkstrct::*flag : kFlags) g.*flag = 1;
        g.enable = enable;
        m.checklinks("LVL0", 1, 0, 0, kValue);
        EXPECT_TRUE(gainTargets(m, 0).empty()) << "enable " << enable;
    }
    Main m;
    setUp(m, 2, 0);
    // Both groups are for side 1, so an edit on side 0 reaches neither.
    group(m, 0, 1, 1, {{2, 1}}).modgain = 1;
    group(m, 1, 0, 1, {{1, 4}, {2, 1}}).modgain = 1;
    m.checklinks("LVL0", 3, 0, 0, kValue);
    EXPECT_TRUE(gainTargets(m, 0).empty());
    EXPECT_TRUE(gainTargets(m, 1).empty());
}

TEST(LinkDevicesMode, SameChannelOnEveryOtherListedDevice) {
    struct Case {
        const char* what;
        int devices, cur;
        std::initializer_list<std::pair<int, int>> members;
        Targets expected;
    };
    // Each case lists members as 1-based devices; the current device's record is skipped, and
    // numbers above the count or below 1 name nobody.
    const Case cases[] = {
        {"members 1 2 3, current 2: channel slots make no difference",
         3,
         1,
         {{1, 8}, {2, 0}, {3, 5}},
         {{0, 3}, {2, 3}}},
        {"current device not listed still sends", 3, 0, {{2, 0}, {3, 0}}, {{1, 3}, {2, 3}}},
        {"member above the device count is passed over", 4, 0, {{9, 1}, {4, 1}, {0, 1}}, {{3, 3}}},
        {"negative and zero device numbers name nobody", 2, 0, {{-1, 1}, {0, 4}, {2, 2}}, {{1, 3}}},
    };
    for (const Case& c : cases) {
        Main m;
        setUp(m, c.devices, c.cur);
        group(m, 7, 1, 0, c.members).modgain = 1;
        m.checklinks("LVL0", 3, 0, 0, kValue);
        EXPECT_EQ(gainTargets(m, 0), c.expected) << c.what;
    }
}

TEST(MemberListMode, OtherPairsOfAGroupTheEditBelongsTo) {
    struct Case {
        const char* what;
        int ch;
        std::initializer_list<std::pair<int, int>> members;
        Targets expected;
    };
    // The edit belongs to a group only when its own (device, channel) pair, 1-based, is listed;
    // the other listed pairs are the targets. In the last case (2, 8) is record 1, channel 7,
    // while (3, 1) is past the two devices.
    const Case cases[] = {
        {"pairs (1,1) (1,2) (2,1), edit of channel 0",
         0,
         {{1, 1}, {1, 2}, {2, 1}},
         {{0, 1}, {1, 0}}},
        {"edit of an unlisted channel sends nothing", 3, {{1, 1}, {1, 2}, {2, 1}}, {}},
        {"a slot with channel 0 is no member", 3, {{1, 0}, {2, 1}}, {}},
        {"a slot with device 0 is no member", 3, {{0, 4}, {2, 1}}, {}},
        {"empty and out-of-range slots are no targets",
         0,
         {{1, 1}, {2, 0}, {0, 2}, {2, 9}, {2, -1}, {3, 1}, {-2, 1}, {2, 8}},
         {{1, 7}}},
    };
    for (const Case& c : cases) {
        Main m;
        setUp(m, 2, 0);
        group(m, 0, 0, 1, c.members).modgain = 1;
        m.checklinks("LVL0", c.ch, 1, 0, kValue);
        EXPECT_EQ(gainTargets(m, 1), c.expected) << c.what;
    }
}

TEST(LinkPropagation, TouchesOnlyConfiguredDevices) {
    // Groups that name devices past the count (a smaller configuration was loaded).
    Main m;
    setUp(m, 2, 0);
    group(m, 0, 1, 0, {{2, 0}, {3, 0}, {5, 0}}).modgain = 1;
    group(m, 1, 0, 0, {{1, 1}, {4, 1}, {2, 3}}).modgain = 1;
    EXPECT_NO_THROW(m.checklinks("LVL0", 0, 0, 0, kValue));
    EXPECT_EQ(gainTargets(m, 0), (Targets{{1, 0}, {1, 2}}));
}

TEST(LinkPropagation, BadChannelSideOrIndexOfTheEditSendsNothing) {
    Main m;
    setUp(m, 2, 0);
    group(m, 0, 1, 0, {{2, 0}}).modeq = 1;
    lnkstrct& g = group(m, 1, 1, 1, {{2, 0}});
    g.modgain = 1;
    g.modeq = 1;
    const device before = m.dev[1];
    // Band 8, channel 8 and side 2 are all outside their ranges; each edit is dropped without a
    // throw or any change.
    EXPECT_NO_THROW(m.checklinks("EQL0", 1, 0, 8, kValue));  // band 8 does not exist
    EXPECT_NO_THROW(m.checklinks("LVL0", 8, 1, 0, kValue));  // channel 8 does not exist
    EXPECT_NO_THROW(m.checklinks("LVL0", 0, 2, 0, kValue));
    EXPECT_TRUE(m.dev[1] == before);
}

TEST(CopySender, StoresByCodeAndIndex) {
    Main m;
    setUp(m, 2, 0);
    CopySender& s = m.copywin();
    // The arguments are code, device, channel, side, index, an unused 0 and the value; EQB0 and
    // EQb0 are told apart by case and land in bw and bp of the same band.
    s.copydata("EQB0", 1, 2, 1, 4, 0, 31);
    EXPECT_EQ(m.dev[1].peq[10].bw[4], 31);
    EXPECT_EQ(m.dev[1].peq[10].bp[4], 0);
    s.copydata("EQb0", 1, 2, 1, 4, 0, 1);
    EXPECT_EQ(m.dev[1].peq[10].bp[4], 1);
    EXPECT_EQ(m.dev[1].peq[10].bw[4], 31);
    s.copydata("LVL0", 1, 3, 0, 0, 0, 100);
    // "lvl0" also stores a gain: on side 1 it lands in gain[11], the output half.
    s.copydata("lvl0", 1, 3, 1, 0, 0, 101);
    EXPECT_EQ(m.dev[1].gain[3], 100);
    EXPECT_EQ(m.dev[1].gain[11], 101);
    // Each of these codes stores under the channel alone, into lmt, cmt and mic.
    for (const char* code : {"LMT0", "CMT0", "MIC0"}) s.copydata(code, 1, 4, 1, 0, 0, 9);
    EXPECT_EQ(m.dev[1].lmt[4], 9);
    EXPECT_EQ(m.dev[1].cmt[4], 9);
    EXPECT_EQ(m.dev[1].mic[4], 9);
    s.copydata("MIX0", 1, 5, 1, 0, 0, 161);
    EXPECT_EQ(m.dev[1].mix[5].lvl[0], 161);
    s.copydata("MUT0", 1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(m.dev[1].mute[0]);
    s.copydata("MUT0", 1, 0, 0, 0, 0, 0);
    EXPECT_FALSE(m.dev[1].mute[0]);
    // copywin hands back the same sender every time.
    EXPECT_EQ(&m.copywin(), &s);  // one instance
}

TEST(CopySender, OutOfRangeChangesNothing) {
    Main m;
    setUp(m, 2, 0);
    CopySender& s = m.copywin();
    const device before0 = m.dev[0];
    const device before1 = m.dev[1];
    // Device 2 with two configured, device -1, channel 8, side 2, EQ band 8, crossover index 2 and
    // graphic EQ band 32 all throw OutOfRange, and neither record changes.
    EXPECT_THROW(s.copydata("LVL0", 2, 0, 0, 0, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("LVL0", -1, 0, 0, 0, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("LVL0", 1, 8, 0, 0, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("LVL0", 1, 0, 2, 0, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("EQL0", 1, 0, 0, 8, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("XRF0", 1, 0, 0, 2, 0, 5), OutOfRange);
    EXPECT_THROW(s.copydata("EQL1", 1, 0, 0, 32, 0, 5), OutOfRange);
    EXPECT_TRUE(m.dev[0] == before0);
    EXPECT_TRUE(m.dev[1] == before1);
}

// ---- frames ----

namespace {

using Sent = std::vector<std::pair<int, QByteArray>>;

// One command frame with its checksum character and end character.
QByteArray framed(std::initializer_list<std::variant<int, const char*>> parts) {
    QByteArray f;
    for (const auto& p : parts) {
        if (std::holds_alternative<int>(p))
            f.append(char(std::get<int>(p)));
        else
            f.append(std::get<const char*>(p));
    }
    // The checksum is taken over everything appended so far, then end character 2 closes the
    // frame.
    f.append(char(Main::checksum(f)));
    f.append('\x02');
    return f;
}

// A gain command: device d, side io, channel ch, value 77 (two digits: 0, 77).
QByteArray gainFrame(int d, int io, int ch) {
    // Each field is a tag followed by 32 plus its value; a value is sent in two digits of base 96,
    // so 77 is 0 then 77.
    return framed({1, "W", 127, 3, "LVL0", 8, 32 + d, 9, 32 + io, 10, 32 + ch, 11, 32, 17, 32,
                   32 + kValue, 31});
}

struct Recorder {
    Sent sent;
    explicit Recorder(Main& m) {
        // Replaces the link with a sink that records each frame and its target device in order.
        m.copywin().setSink([this](Int32 d, const QByteArray& f) { sent.push_back({d, f}); });
    }
};

}  // namespace

TEST(CopySenderFrames, OneCommandPerValueToTheTargetDevice) {
    Main m;
    setUp(m, 2, 0);
    Recorder r(m);
    // Queues a request first so the test can check that a copy leaves it as it was.
    m.writerqst("MUT0", 0, 0, 0, 1, 1);
    const QByteArray queued = m.rqststr.frame();
    ASSERT_FALSE(queued.isEmpty());
    m.mode = modeidle;
    m.copywin().copydata("EQB0", 1, 2, 1, 4, 0, 31);
    m.copywin().copydata("MIX0", 1, 5, 1, 0, 0, 161);
    // Values use the same base-96 digits: 31 is 0, 31, and 161 is 1, 65 since 96 + 65 = 161.
    const Sent expected{
        {1, framed({1, "W", 127, 3, "EQB0", 8, 33, 9, 33, 10, 34, 11, 36, 17, 32, 63, 31})},
        {1, framed({1, "W", 127, 3, "MIX0", 8, 33, 9, 33, 10, 37, 11, 32, 17, 33, 32 + 65, 31})},
    };
    EXPECT_EQ(r.sent, expected);
    m.copywin().copydata("EQb0", 1, 2, 1, 4, 0, 1);
    ASSERT_EQ(r.sent.size(), 3u);
    EXPECT_TRUE(
        r.sent[2].second.startsWith(QByteArray("\x01W\x7f\x03"
                                               "EQb0")));
    EXPECT_EQ(m.rqststr.frame(), queued);  // the pending request is not touched
    EXPECT_EQ(m.mode, modeidle);
}

TEST(LinkPropagationFrames, BothModesInGroupThenSlotOrderWithoutMerging) {
    Main m;
    setUp(m, 3, 1);
    Recorder r(m);
    // The current device is device 2 (record 1), so this group reaches devices 1 and 3 on channel
    // 3 of the edit.
    group(m, 2, 1, 0, {{1, 8}, {2, 0}, {3, 5}}).modgain = 1;          // devices mode
    // The edit's pair (2, 4) is listed, so the other slots go out in slot order, (3, 1) twice, and
    // (1, 2) last; groups go in index order, group 2 before group 4.
    group(m, 4, 0, 0, {{3, 1}, {2, 4}, {3, 1}, {1, 2}}).modgain = 1;  // member list
    m.checklinks("LVL0", 3, 0, 5, kValue);
    // The edit's index 5 is not carried in gain frames, where the index field stays 0.
    const Sent expected{
        {0, gainFrame(0, 0, 3)}, {2, gainFrame(2, 0, 3)},  // group 2
        {2, gainFrame(2, 0, 0)}, {2, gainFrame(2, 0, 0)},  // group 4, (3,1) listed twice
        {0, gainFrame(0, 0, 1)},
    };
    EXPECT_EQ(r.sent, expected);
}

TEST(LinkPropagationFrames, TheIndexTravelsExceptForChannelStripCodes) {
    Main m;
    setUp(m, 2, 0);
    Recorder r(m);
    lnkstrct& g = group(m, 0, 1, 1, {{2, 0}});
    g.modmix = 1;
    g.moddelay = 1;
    // For MIX0 the edit's index 3 is sent (tag 11, 35) and stored in mix level 3; DLY3 is stored
    // in delay[14], channel 6 plus 8 for the output side.
    m.checklinks("MIX0", 6, 1, 3, 161);
    m.checklinks("DLY3", 6, 1, 3, 96);
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_EQ(r.sent[0].second,
              framed({1, "W", 127, 3, "MIX0", 8, 33, 9, 33, 10, 38, 11, 35, 17, 33, 32 + 65, 31}));
    EXPECT_EQ(r.sent[1].second.mid(4, 4), "DLY3");
    EXPECT_EQ(m.dev[1].mix[6].lvl[3], 161);
    EXPECT_EQ(m.dev[1].delay[14], 96);
}

TEST(LinkPropagationFrames, QueuedChangesPropagateOnlyOutsideADragAndWithoutNolink) {
    struct Case {
        Int32 fadermode, nolink;
        bool propagates;
    };
    for (const Case c :
         {Case{0, 0, true}, Case{1, 0, false}, Case{2, 0, false}, Case{0, 1, false}}) {
        Main m;
        setUp(m, 2, 0);
        Recorder r(m);
        group(m, 0, 1, 0, {{2, 0}}).modgain = 1;
        m.fadermode = c.fadermode;
        // The fifth argument is nolink; the edit is queued whatever fadermode and nolink hold, but
        // any nonzero fadermode or a nolink of 1 stops its propagation.
        m.writerqst("LVL0", 2, 0, 0, c.nolink, kValue);
        EXPECT_FALSE(m.rqststr.isEmpty());  // the edit itself is queued either way
        EXPECT_EQ(r.sent.size(), c.propagates ? 1u : 0u)
            << "fadermode " << c.fadermode << " nolink " << c.nolink;
        EXPECT_EQ(m.dev[1].gain[2] == kValue, c.propagates);
    }
}

TEST(LinkPropagationFrames, DevicesLockedByAPasswordAreSkipped) {
    Main m;
    setUp(m, 4, 0);
    Recorder r(m);
    // A device with a password is skipped only while nobody is logged on to it, so device 2 is
    // passed over and devices 3 and 4 receive frames.
    m.dev[1].pwd[0] = 5;  // protected, not logged on
    m.dev[2].pwd[0] = 5;  // protected, logged on
    m.dev[2].loggedon = 1;
    group(m, 0, 1, 0, {{2, 0}, {3, 0}, {4, 0}}).modgain = 1;
    const device before = m.dev[1];
    m.checklinks("LVL0", 3, 0, 0, kValue);
    EXPECT_EQ(r.sent, (Sent{{2, gainFrame(2, 0, 3)}, {3, gainFrame(3, 0, 3)}}));
    // A direct copy to the locked device is dropped in the same way: no frame, no change and no
    // throw.
    m.copywin().copydata("EQL0", 1, 0, 1, 2, 0, 44);  // a copy is refused the same way
    EXPECT_EQ(r.sent.size(), 2u);
    EXPECT_TRUE(m.dev[1] == before);
}
