// The event loop's turn log: its figures for known turns, its size over a long run, and the
// file it writes, read back as the measuring tool reads it.
#include "app/turnlog.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace qv;

namespace {

constexpr qint64 kMs = 1'000'000;

struct Group {
    qint64 count;
    qint64 lengthNs;
};

struct Case {
    const char* name;
    std::vector<Group> turns;
    qint64 longest, p99, median, overFrame;
};

// Ticks a record through the groups' turns, one after another, with a mark halfway through
// the ticks: the figures of the whole do not depend on how the turns are split.
TurnRecord recordOf(const std::vector<Group>& groups) {
    qint64 total = 0;
    for (const Group& g : groups) total += g.count;
    TurnRecord record(0);
    qint64 now = 0, n = 0;
    for (const Group& g : groups)
        for (qint64 i = 0; i < g.count; ++i) {
            if (n++ == total / 2) record.mark(now);
            now += g.lengthNs;
            record.tick(now);
        }
    return record;
}

QByteArray lineOf(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(key + ' ')) return line.mid(key.size() + 1);
    return {};
}

TEST(TurnLog, FiguresOfKnownTurns) {
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0},
        {"one to ten ms",
         {{1, 1 * kMs},
          {1, 2 * kMs},
          {1, 3 * kMs},
          {1, 4 * kMs},
          {1, 5 * kMs},
          {1, 6 * kMs},
          {1, 7 * kMs},
          {1, 8 * kMs},
          {1, 9 * kMs},
          {1, 10 * kMs}},
         10 * kMs,
         10 * kMs,
         5 * kMs,
         0},
        {"one turn over a frame in a hundred", {{99, kMs}, {1, 20 * kMs}}, 20 * kMs, kMs, kMs, 1},
        {"a frame to the nanosecond",
         {{1, 16'666'666}, {1, 16'666'667}},
         16'666'667,
         16'666'667,
         16'666'666,
         1},
        {"below 256 us", {{3, 100'000}, {3, 200'000}}, 200'000, 200'000, 100'000, 0},
        // 150 turns of 5 ms among 10,150: the 99th percentile lies among the kept turns.
        {"a tail among the kept turns", {{10'000, kMs}, {150, 5 * kMs}}, 5 * kMs, 5 * kMs, kMs, 0},
        // Over a million turns: the median and the 99th percentile come from the histogram,
        // 3 ms from the bin of 2.992 to 3.008 ms; the longest and the count over a frame stay
        // exact.
        {"a million turns",
         {{1'000'000, kMs}, {100'000, 3 * kMs}, {3, 17 * kMs}, {2, 40 * kMs}},
         40 * kMs,
         2'992'000,
         kMs,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TurnRecord record = recordOf(c.turns);
        qint64 count = 0, total = 0;
        for (const Group& g : c.turns) {
            count += g.count;
            total += g.count * g.lengthNs;
        }
        const TurnStats all = record.whole();
        EXPECT_EQ(all.count(), count);
        EXPECT_EQ(all.totalNs(), total);
        EXPECT_EQ(all.longest(), c.longest);
        EXPECT_EQ(all.quantile(0.99), c.p99);
        EXPECT_EQ(all.quantile(0.5), c.median);
        EXPECT_EQ(all.overFrame(), c.overFrame);

        // The file says the same, and reads back to the same figures and kept turns.
        const QByteArray text = record.text();
        EXPECT_EQ(lineOf(text, "turns"), QByteArray::number(count));
        EXPECT_EQ(lineOf(text, "longest_ms"), QByteArray::number(double(c.longest) / 1e6, 'f', 3));
        EXPECT_EQ(lineOf(text, "p99_ms"), QByteArray::number(double(c.p99) / 1e6, 'f', 3));
        EXPECT_EQ(lineOf(text, "median_ms"), QByteArray::number(double(c.median) / 1e6, 'f', 3));
        EXPECT_EQ(lineOf(text, "over_frame"), QByteArray::number(c.overFrame));
        QString why;
        const std::optional<TurnRecord> back = TurnRecord::read(text, &why);
        ASSERT_TRUE(back) << why.toStdString();
        ASSERT_EQ(back->sections().size(), record.sections().size());
        for (size_t s = 0; s < record.sections().size(); ++s) {
            const TurnStats& a = record.sections()[s].stats;
            const TurnStats& b = back->sections()[s].stats;
            EXPECT_EQ(back->sections()[s].start, record.sections()[s].start);
            EXPECT_EQ(b.count(), a.count());
            EXPECT_EQ(b.totalNs(), a.totalNs());
            EXPECT_EQ(b.overFrame(), a.overFrame());
            EXPECT_EQ(b.longestTurns(), a.longestTurns());
            for (double q : {0.0, 0.5, 0.9, 0.99, 1.0}) EXPECT_EQ(b.quantile(q), a.quantile(q));
        }
    }
}

// The kept turns are the longest ones, each with the time it ended, in the order they ended;
// while there are few, every turn.
TEST(TurnLog, KeepsTheLongestTurnsWithTheirEnds) {
    TurnStats few;
    few.add({10, 3});
    few.add({20, 1});
    EXPECT_TRUE(few.keepsEveryTurn());
    EXPECT_EQ(few.longestTurns(), (std::vector<Turn>{{10, 3}, {20, 1}}));

    TurnStats many;
    for (qint64 i = 0; i < 100'000; ++i)
        many.add({i, i == 777 || i == 50'000 ? 9 * kMs : kMs + (i * 7919) % 1000});
    EXPECT_FALSE(many.keepsEveryTurn());
    const std::vector<Turn> kept = many.longestTurns();
    ASSERT_EQ(kept.size(), TurnStats::kKept);
    EXPECT_TRUE(std::find(kept.begin(), kept.end(), Turn{777, 9 * kMs}) != kept.end());
    EXPECT_TRUE(std::find(kept.begin(), kept.end(), Turn{50'000, 9 * kMs}) != kept.end());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                               [](const Turn& a, const Turn& b) { return a.end < b.end; }));
}

// Millions of turns and more marks than sections take no more memory than the first few
// thousand turns did, and the file stays the same size.
TEST(TurnLog, StaysTheSameSizeOverALongRun) {
    TurnRecord record(0);
    for (size_t k = 1; k < TurnRecord::kMaxSections + 8; ++k) record.mark(0);
    qint64 now = 0;
    auto run = [&](qint64 turns) {
        for (qint64 i = 0; i < turns; ++i) {
            now += kMs / 2 + (now * 7919) % kMs;
            record.tick(now);
        }
    };
    // What the heap holds, its large blocks (mapped of their own) included.
    auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    run(10'000);
    // Writing the text first sets up what Qt keeps for good (its number formats).
    const qsizetype textBefore = record.text().size();
    const size_t heldBefore = held();
    run(5'000'000);
    EXPECT_EQ(held(), heldBefore);
    // Longer numbers and a few more bins in use, no more lines.
    EXPECT_LT(record.text().size(), textBefore + textBefore / 4);
    EXPECT_EQ(record.sections().size(), TurnRecord::kMaxSections);
    EXPECT_EQ(record.marksDropped(), 8);
    EXPECT_EQ(record.whole().count(), 5'010'000);
}

// A file that is not a turn log is refused, naming the line.
TEST(TurnLog, RefusesWhatItDidNotWrite) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "no section of turns"},
        {"turns 3\n", "no section of turns"},
        {"section 1 start 5\n", "line 1 is not a turn log's"},
        {"section 0 start 5\nsection 0 counts 1 2\n", "line 2 is not a turn log's"},
        {"section 0 start 5\nsection 0 bins 99999:1\n", "line 2 is not a turn log's"},
        {"section 0 start 5\nsection 0 kept x 1\n", "line 2 is not a turn log's"},
        {"section 0 start 5\nsection 1 counts 1 2 0\n", "line 2 is not a turn log's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        EXPECT_FALSE(TurnRecord::read(c.text, &why));
        EXPECT_EQ(why, QLatin1String(c.why));
    }
}

// The program's log: SIGUSR1 starts a new section at the next tick, and the file is written
// once, at the end.
TEST(TurnLog, ASignalStartsASection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("turns.log"));
    {
        TurnLog log(path);
        // Each pass of the event loop after a sleep finds the 1 ms tick due.
        QTest::qSleep(2);
        QCoreApplication::processEvents();
        std::raise(SIGUSR1);
        QTest::qSleep(2);
        QCoreApplication::processEvents();
        EXPECT_EQ(log.write(), QString());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::optional<TurnRecord> record = TurnRecord::read(f.readAll());
    ASSERT_TRUE(record);
    ASSERT_EQ(record->sections().size(), 2u);
    EXPECT_GE(record->sections()[0].stats.count(), 1);
    EXPECT_GE(record->sections()[1].stats.count(), 1);
    EXPECT_GE(record->sections()[1].stats.longest(), 2 * kMs);
    EXPECT_EQ(record->marksDropped(), 0);
}

}  // namespace
