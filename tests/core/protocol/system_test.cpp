/*
 * Tests what fillvalue does for system codes, those starting with '%', beyond building their
 * bytes. It covers the mode each one leaves, preset progress shown through the views, the receive
 * buffer emptied by a firmware announcement, and exact frames for a few switches. kModes gives,
 * for each system command, the mode expected after it for each mode the builder can see before it.
 */
#include <gtest/gtest.h>

#include "core/protocol/bytes.h"
#include "model/main.h"
#include "protocol/frame.h"
#include "support/doubles.h"

using namespace qv;
using qv::test::bytes;

namespace {

// The mode after a system command has been sent, by the mode before it. The sender's own
// rule has already turned every other mode into modeedit, so the builder sees 5, 6, 8 or 3.
struct ModeRow {
    // The mode expected after the command when the mode before was 5, 6 or 8, and when it was any
    // other mode.
    const char* code;
    Int32 after5, after6, after8, afterOther;
};

// For example, %SU0 after 5 leaves 1 but leaves 6 and 8 in place, %ND0 and %EN0 always leave 0,
// and %RS0 always leaves 10.
const ModeRow kModes[] = {
    {"%SU0", 1, 6, 8, 1}, {"%SD0", 5, 6, 8, 3},     {"%PD0", 5, 6, 8, 3}, {"%PN0", 5, 6, 8, 3},
    {"%PS0", 5, 6, 8, 3}, {"%PR0", 6, 6, 8, 6},     {"%PU0", 8, 8, 8, 8}, {"%ND0", 0, 0, 0, 0},
    {"%EN0", 0, 0, 0, 0}, {"%RS0", 10, 10, 10, 10},
};

TEST(SystemCommands, ModeByTheModeBefore) {
    for (const ModeRow& r : kModes) {
        const std::pair<Int32, Int32> cols[] = {{modedownload, r.after5},
                                                {modepreset, r.after6},
                                                {modeupload, r.after8},
                                                {modeedit, r.afterOther}};
        for (auto [before, after] : cols) {
            // Values 0 and 1 must give the same mode, so the value plays no part in the mode rule;
            // every build must also give a frame.
            for (Int32 value : {0, 1}) {
                Main m;
                m.mode = before;
                EXPECT_FALSE(m.fillvalue(0, r.code, 0, 0, 0, 0, value).isEmpty());
                EXPECT_EQ(m.mode, after) << r.code << " value " << value << " from " << before;
            }
        }
    }
}

// A read request sets mode 1 from every mode listed except preset (6) and upload (8), which stay.
TEST(SystemCommands, ReadRequestLeavesOnlyPresetAndUploadInPlace) {
    const std::pair<Int32, Int32> cases[] = {
        {modeidle, 1},     {modeedit, 1},   {modedownload, 1}, {modefirmware, 1},
        {modereaddone, 1}, {modepreset, 6}, {modeupload, 8},
    };
    for (auto [before, after] : cases) {
        Main m;
        m.mode = before;
        m.fillvalue(0, "%SU0", 0, 0, 0, 0, 0);
        EXPECT_EQ(m.mode, after) << before;
    }
}

// During an upload a preset recall keeps the mode, stores the preset in Main::curpst and shows it
// counting from one: preset 4 appears as 5.
TEST(SystemCommands, PresetRecallDuringUploadShowsProgress) {
    test::RecordingViews views;
    Main m;
    m.setViews(&views);
    m.mode = modeupload;
    m.fillvalue(0, "%PR0", 0, 0, 0, 0, 4);
    EXPECT_EQ(m.mode, modeupload);
    EXPECT_EQ(m.curpst, 4);
    EXPECT_EQ(views.calls, QStringList{"text window1Status Upload: upsyncing preset 5"});

    views.calls.clear();
    // Outside an upload, a recall switches to preset mode and leaves curpst and the views
    // untouched, whatever the letter case of the code.
    m.mode = modeidle;
    m.fillvalue(0, "%pr0", 0, 0, 0, 0, 7);
    EXPECT_EQ(m.mode, modepreset);
    EXPECT_EQ(m.curpst, 4);
    EXPECT_TRUE(views.calls.isEmpty());
}

// Recall and store share one layout; only the code differs.
TEST(SystemCommands, StoreDiffersFromRecallOnlyInTheCode) {
    Main m;
    QByteArray recall = m.fillvalue(0, "%PR0", 0, 0, 0, 0, 0);
    QByteArray store = m.fillvalue(0, "%PS0", 0, 0, 0, 0, 0);
    EXPECT_EQ(recall.replace("%PR0", "%PS0"), store);
    EXPECT_EQ(store,
              bytes({1, "W", 127, 3, "%PS0", 8, 32, 9, 32, 10, 32, 11, 32, 12, 32, 16, 32, 31}));
}

// A firmware announcement empties Main::inbuf and sets firmware mode. Its 15 bytes already end
// with a checksum and 2, so withTrailer makes 17.
TEST(SystemCommands, FirmwareAnnouncementEmptiesTheReceiveBuffer) {
    Main m;
    m.inbuf = bytes({1, "R", 127, 3, "MTR0", 31});
    const QByteArray f = m.fillvalue(0, "%RS0", 0, 0, 0, 0, 12);
    EXPECT_TRUE(m.inbuf.isEmpty());
    EXPECT_EQ(m.mode, modefirmware);
    EXPECT_EQ(f.size(), 15);
    EXPECT_EQ(proto::withTrailer(f).size(), 17);  // two trailers on the wire

    // Not built for a device its field cannot carry: nothing changes.
    Main n;
    n.inbuf = "pending";
    EXPECT_TRUE(n.fillvalue(300, "%RS0", 0, 0, 0, 0, 0).isEmpty());
    EXPECT_EQ(n.mode, modeidle);
    EXPECT_EQ(n.inbuf, "pending");
}

TEST(SystemCommands, SimpleSwitchesAndNames) {
    Main m;
    // %SD0 keeps only the device (35 for device 3) and the value (33 for 1); channel, side and
    // index are dropped.
    EXPECT_EQ(m.fillvalue(3, "%SD0", 5, 1, 9, 0, 1),
              bytes({1, "W", 127, 3, "%SD0", 8, 35, 16, 33, 31}));
    EXPECT_EQ(m.fillvalue(0, "%PU0", 0, 0, 0, 0, 0),
              bytes({1, "W", 127, 3, "%PU0", 8, 32, 16, 32, 31}));
    // %ND0 carries the index (47 for 15) and the value (116 for 84); channel and side are dropped.
    EXPECT_EQ(m.fillvalue(0, "%ND0", 7, 1, 15, 0, 84),
              bytes({1, "W", 127, 3, "%ND0", 8, 32, 11, 47, 16, 116, 31}));
}

}  // namespace
