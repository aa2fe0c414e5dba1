// A refusal's text: how long it stands on the status line and by the pointer, what the line
// shows when it goes, and which step that goes ahead takes it away.
#include "model/refusalreason.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>

#include "model/clock.h"
#include "support/doubles.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct RefusalReasonTest : ::testing::Test {
    RecordingViews views;
    ManualClock clock;
    RefusalReason refusal{&views, &clock};

    RefusalReasonTest() { views.visible = {Win::window1}; }
    QString line() const { return views.texts.value(static_cast<int>(Text::window1Status)); }
    // What asks for the status line writes what the line is to show, as the engine's views do.
    void ask(const QString& wanted) {
        views.setText(Text::window1Status, refusal.statusLine(wanted));
    }
    // The program returns to the event loop: what was queued runs.
    static void atRest() { QCoreApplication::processEvents(); }
};

}  // namespace

// The text stands kStandTicks from the latest refusal, whatever the line is asked to show
// meanwhile; then the line shows what it was asked last.
TEST_F(RefusalReasonTest, ItStandsItsTimeFromTheLatestRefusalThenTheLineShowsWhatWasAsked) {
    struct Case {
        const char* what;
        std::optional<qint64> again;  // a second refusal this many ticks after the first
        qint64 goneAt;                // ticks after the first
    };
    const Case cases[] = {
        {"one refusal", std::nullopt, RefusalReason::kStandTicks},
        {"a second one a second later", 60, 60 + RefusalReason::kStandTicks},
        {"a second one just before the end", RefusalReason::kStandTicks - 1,
         2 * RefusalReason::kStandTicks - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 start = clock.now;
        refusal.show("Downsync in progress: please wait");
        EXPECT_EQ(line(), "Downsync in progress: please wait");
        ask("Downsync preset 1 channel In 1");
        EXPECT_EQ(line(), "Downsync in progress: please wait");
        for (qint64 t = 1; t <= c.goneAt; ++t) {
            clock.now = start + t;
            if (c.again && t == *c.again) refusal.show("Sending a change: please wait");
            if (t % 20 == 0) ask(QStringLiteral("Downsync preset 1 channel In %1").arg(t / 20));
            refusal.expireIfDue();
            if (t < c.goneAt) {
                ASSERT_FALSE(refusal.text().isEmpty()) << "gone at tick " << t;
            }
        }
        EXPECT_EQ(refusal.text(), "");
        const QString asked = QStringLiteral("Downsync preset 1 channel In %1").arg(c.goneAt / 20);
        EXPECT_EQ(line(), asked);
        ask("Downsync OK");
        EXPECT_EQ(line(), "Downsync OK");
        clock.now += 1000;
    }
}

// Right after a refusal a step that goes ahead is the rest of what was running (a link
// propagation's further sends): the text stays. Once the program has been back at rest, the
// next step that goes ahead is the user's, and takes it away; inside a wait the rest comes
// only after the outermost wait has ended.
TEST_F(RefusalReasonTest, OnlyTheUsersNextStepTakesItAwayOnceTheProgramWasAtRest) {
    refusal.statusLine("Connection OK");
    for (const bool inWait : {false, true}) {
        SCOPED_TRACE(inWait ? "refused inside a wait" : "refused at rest");
        std::optional<WaitScope> wait;
        if (inWait) wait.emplace();
        refusal.show("Sending a change: please wait");
        refusal.stepWentAhead();
        EXPECT_EQ(refusal.text(), "Sending a change: please wait") << "the running step took it";
        atRest();
        refusal.stepWentAhead();
        if (inWait) {
            EXPECT_EQ(refusal.text(), "Sending a change: please wait") << "taken inside the wait";
            wait.reset();
            refusal.stepWentAhead();
            EXPECT_EQ(refusal.text(), "Sending a change: please wait");
            atRest();
            refusal.stepWentAhead();
        }
        EXPECT_EQ(refusal.text(), "");
        EXPECT_EQ(line(), "Connection OK");
    }
}

// With the overview closed the text is said by the pointer, for as long as it stands; with
// the overview shown by the status line alone. The text going takes the note with it, both
// when its time is over (a refresh asking for the line) and when it is cleared.
TEST_F(RefusalReasonTest, ThePointerSaysItWhileTheOverviewIsClosed) {
    struct Case {
        const char* what;
        void (*end)(RefusalReasonTest&);
    };
    const Case cases[] = {
        {"cleared", [](RefusalReasonTest& t) { t.refusal.clear(); }},
        {"time over, line asked",
         [](RefusalReasonTest& t) {
             t.clock.advance(RefusalReason::kStandTicks);
             EXPECT_EQ(t.refusal.statusLine("Connection OK"), "Connection OK");
         }},
        {"time over, tick",
         [](RefusalReasonTest& t) {
             t.clock.advance(RefusalReason::kStandTicks);
             t.refusal.expireIfDue();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        views.visible.clear();
        refusal.show("Downsync in progress: please wait");
        EXPECT_EQ(views.note, "Downsync in progress: please wait");
        c.end(*this);
        EXPECT_EQ(views.note, "");
        EXPECT_EQ(refusal.text(), "");
    }
    // Shown again with the overview open: the note from before goes, and none comes.
    views.visible.clear();
    refusal.show("Downsync in progress: please wait");
    views.visible = {Win::window1};
    views.note = "left over";
    refusal.show("Sending a change: please wait");
    EXPECT_EQ(views.note, "");
    EXPECT_EQ(line(), "Sending a change: please wait");
    views.note = "untouched";
    refusal.show("Sending a change: please wait");
    refusal.clear();
    EXPECT_EQ(views.note, "untouched");
}

// Clearing with no text standing writes nothing on the line.
TEST_F(RefusalReasonTest, ClearingWithNothingStandingWritesNothing) {
    refusal.statusLine("Connection OK");
    refusal.clear();
    refusal.expireIfDue();
    refusal.stepWentAhead();
    EXPECT_TRUE(views.calls.isEmpty()) << views.calls.join('|').toStdString();
}
