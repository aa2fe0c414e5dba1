// The download's rules for the lines of a preset file: every line of a file the program
// writes is used, and the lines it cannot use are counted and named by number; a file holds
// data only when it gives something the processor keeps.
#include "presets/zdatareader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSet>
#include <cctype>
#include <tuple>

#include "model/main.h"
#include "presets/linereader.h"
#include "presets/zdata.h"

using namespace qv;

namespace {

struct Read {
    bool holdsData = false;
    bool ended = false;
    qint64 unusable = 0;
    QList<qint64> named;
};

Read readAll(const QByteArray& text, bool all) {
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    LineReader lines(&buf);
    zdata::Reader r(all);
    while (const auto line = lines.next()) r.take(line->text, line->tooLong);
    const zdata::Reader::Findings f = r.findings();
    return {r.holdsData(), r.ended(), f.unusable.count, f.unusable.first};
}

device defaults() {
    Main m;
    m.Timer1.stop();
    m.param_init();
    return m.dev[0];
}

}  // namespace

TEST(ZDataReader, Stripspaces) {
    EXPECT_EQ(zdata::Reader::stripspaces("      <Int_LVL0>1</Int_LVL0>"), "<Int_LVL0>1</Int_LVL0>");
    EXPECT_EQ(zdata::Reader::stripspaces("ab<In1>"), "<In1>");
    EXPECT_EQ(zdata::Reader::stripspaces("<x>"), "<x>");
    EXPECT_EQ(zdata::Reader::stripspaces(""), "");
    EXPECT_EQ(zdata::Reader::stripspaces("no tag"), "");
}

TEST(ZDataReader, EveryLineOfAWrittenFileIsUsed) {
    const device d = defaults();
    zdata::Selection some;
    some.all = false;
    some.channels[2] = some.channels[9] = true;
    some.modules[zdata::modEq] = true;
    std::array<QList<QByteArray>, 30> groups;
    groups[0] = groups[29] = zdata::channelGroups(d);  // the others are empty groups
    const std::pair<QByteArray, bool> files[] = {
        {zdata::singlePresetFile(d), false},
        {zdata::singlePresetFile(d, some), false},
        {zdata::allPresetsFile(groups), true},
    };
    for (const auto& [file, all] : files) {
        const Read r = readAll(file, all);
        EXPECT_TRUE(r.holdsData && r.ended);
        EXPECT_EQ(r.unusable, 0) << (r.named.isEmpty() ? 0 : r.named.first());
    }
}

TEST(ZDataReader, LinesItCannotUse) {
    const QByteArray head =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Format>ZData</Format>\r\n"
        "  <Version>9.02</Version>\r\n";  // lines 1-4
    const QByteArray in1 = "    <In1>\r\n      <Int_LVL0>5</Int_LVL0>\r\n    </In1>\r\n";
    struct Case {
        const char* what;
        bool all;
        QByteArray text;
        bool holdsData;
        qint64 unusable;
        QList<qint64> named;
    };
    const Case cases[] = {
        {"blank lines and text before a tag are no fault",
         false,
         head + "  <Audio>\r\n\r\n \t \r\n" +
             "x<In1>\r\n      <Int_LVL0>5</Int_LVL0>\r\n</In1>\r\n" +
             "  </Audio>\r\n</Root>\r\n\r\n",
         true,
         0,
         {}},
        {"header lines again, or after the data began",
         false,
         head + "  <Audio>\r\n  <Audio>\r\n" + in1 + "  <Version>9.02</Version>\r\n" +
             "  </Audio>\r\n",
         true,
         2,
         {6, 10}},
        {"an Audio line in an all-presets file",
         true,
         head + "  <Audio>\r\n  <Preset01_>\r\n" + in1 + "  </Preset01_>\r\n  </Audio>\r\n" +
             "</Root>\r\n",
         true,
         2,
         {5, 11}},
        {"text without a tag, a line cut short, a closing line of another channel",
         false,
         head + "  <Audio>\r\nhello\r\n    <In2>\r\n      <Int_LVL0>" + QByteArray(5000, '1') +
             "</Int_LVL0>\r\n      <Int_LVL0>7</Int_LVL0>\r\n    </Out2>\r\n  </Audio>\r\n",
         true,
         3,
         {6, 8, 10}},
        {"what follows the end",
         false,
         head + "  <Audio>\r\n" + in1 + "  </Audio>\r\n</Root>\r\n</Root>\r\n<In1>\r\n\r\n",
         true,
         2,
         {11, 12}},
        {"an all-presets file after its end",
         true,
         head + "  <Preset01_>\r\n" + in1 + "  </Preset01_>\r\n</Root>\r\n</Root>\r\n",
         true,
         1,
         {11}},
        {"a preset group without elements stores nothing",
         true,
         head + "  <Preset01_>\r\n    <In1>\r\n    </In1>\r\n  </Preset01_>\r\n</Root>\r\n",
         false,
         0,
         {}},
        {"a preset group that does not end stores nothing",
         true,
         head + "  <Preset01_>\r\n" + in1,
         false,
         0,
         {}},
        {"elements outside a channel, a channel outside a preset group",
         true,
         head + "      <Int_LVL0>5</Int_LVL0>\r\n" + in1 + "</Root>\r\n",
         false,
         4,
         {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readAll(c.text, c.all);
        EXPECT_EQ(r.holdsData, c.holdsData);
        EXPECT_EQ(r.unusable, c.unusable);
        EXPECT_EQ(r.named, c.named);
    }
    // Only the first few are named; all are counted.
    QByteArray junk = head + "  <Audio>\r\n" + in1;
    for (int i = 0; i < 1000; ++i) junk += "  <Audio>\r\n";
    const Read r = readAll(junk, false);
    EXPECT_EQ(r.unusable, 1000);
    EXPECT_EQ(r.named, (QList<qint64>{9, 10, 11, 12, 13}));
}

// Element lines that carry fewer values than their element has, and codes written in another
// letter case: used (sent as far as they go), and counted and named by line.
TEST(ZDataReader, ShortLinesAndCodesInAnotherCaseAreNamed) {
    QByteArray text = "<Root>\r\n  <Audio>\r\n    <In1>\r\n";  // lines 1-3
    text += "      <Int_EQF0>500,510</Int_EQF0>\r\n";          // 4: short
    text += "      <Int_lvl0>154</Int_lvl0>\r\n";              // 5: another case
    text += "      <Int_EQL1>" + QByteArray("1,").repeated(30) + "1</Int_EQL1>\r\n";  // 6: whole
    text += "      <Int_nch0>1,2</Int_nch0>\r\n";                                     // 7: both
    text += "    </In1>\r\n  </Audio>\r\n";
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    LineReader lines(&buf);
    zdata::Reader r(false);
    while (const auto line = lines.next()) r.take(line->text, line->tooLong);
    const zdata::Reader::Findings f = r.findings();
    EXPECT_EQ(f.unusable.count, 0);
    EXPECT_EQ(f.shortLines.count, 2);
    EXPECT_EQ(f.shortLines.first, (QList<qint64>{4, 7}));
    EXPECT_EQ(f.respelled.count, 2);
    ASSERT_EQ(f.respelled.first.size(), 2);
    EXPECT_EQ(f.respelled.first[0].line, 5);
    EXPECT_EQ(f.respelled.first[1].line, 7);
}

// A code written in another letter case is sent under the processor's spelling, and the
// reader names, line by line, the code it was sent as. The letters of "EQB0" (band width) and
// "EQb0" (bypass) in any case but those two are the bypass; every other element takes its
// code in any case.
TEST(ZDataReader, ARespelledCodeIsNamedWithTheCodeItWasSentAs) {
    struct Row {
        const char* written;
        int io;
        QByteArray sentAs;  // empty: taken as written, not named
    };
    QList<Row> rows = {
        {"eqb0", 0, "EQb0"}, {"Eqb0", 1, "EQb0"}, {"eQB0", 0, "EQb0"}, {"EqB0", 1, "EQb0"},
        {"EQB0", 0, {}},     {"EQb0", 0, {}},     {"eql0", 0, "EQL0"}, {"lvl0", 1, "LVL0"},
        {"eqb1", 0, "EQb1"}, {"EQB1", 0, "EQb1"}, {"eql1", 0, "EQL1"},
    };
    // Every element of the format in mixed case, on a side it belongs to.
    const std::pair<const char*, int> family[] = {
        {"NCH0", 0}, {"MUT0", 0}, {"MTR0", 0}, {"MIC0", 0}, {"LVL0", 0}, {"POL0", 0}, {"DLY3", 0},
        {"EQT0", 0}, {"EQF0", 0}, {"EQL0", 0}, {"EQb0", 0}, {"EQL1", 0}, {"EQb1", 0}, {"CMT0", 0},
        {"CMA0", 0}, {"CMR0", 0}, {"CMX0", 0}, {"XRT0", 0}, {"XRF0", 0}, {"XRS0", 0}, {"LMT0", 1},
        {"LMA0", 1}, {"LMR0", 1}, {"MIX0", 1}, {"XFE0", 1}, {"XFF0", 1}, {"XTP0", 1},
    };
    QList<QByteArray> mixed;  // kept alive for the rows
    for (const auto& [code, io] : family) {
        QByteArray m = code;
        for (qsizetype i = 0; i < m.size(); i += 2) m[i] = char(std::tolower(m[i]));
        if (m == code) m = QByteArray(code).toLower();
        mixed << m;
    }
    for (qsizetype i = 0; i < mixed.size(); ++i)
        rows << Row{mixed[i].constData(), family[i].second, family[i].first};

    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        const QByteArray side = row.io == 0 ? "In1" : "Out1";
        const QByteArray text = "<Root>\r\n  <Audio>\r\n    <" + side + ">\r\n      <Int_" +
                                row.written + ">1</Int_" + row.written + ">\r\n    </" + side +
                                ">\r\n  </Audio>\r\n";  // the element at line 4
        QBuffer buf;
        buf.setData(text);
        buf.open(QIODevice::ReadOnly);
        LineReader lines(&buf);
        zdata::Reader r(false);
        QByteArray sent;
        while (const auto l = lines.next()) {
            const zdata::Reader::Line got = r.take(l->text, l->tooLong);
            if (got.act == zdata::Reader::Line::Act::element) sent = got.element.code;
        }
        const zdata::Reader::Findings f = r.findings();
        EXPECT_EQ(f.unusable.count, 0);
        EXPECT_EQ(sent, row.sentAs.isEmpty() ? QByteArray(row.written) : row.sentAs);
        if (row.sentAs.isEmpty()) {
            EXPECT_EQ(f.respelled.count, 0);
            continue;
        }
        EXPECT_EQ(f.respelled.count, 1);
        ASSERT_EQ(f.respelled.first.size(), 1);
        EXPECT_EQ(f.respelled.first[0].line, 4);
        EXPECT_EQ(f.respelled.first[0].code, row.sentAs);
    }
}

// A preset group left open (another group opens, the file's closing line comes, the file
// ends, or only another preset's closing line comes) stores nothing and is named by its
// opening line, once, with the group of its preset that was sent, if any; a closing line with
// another preset's digits closes nothing and is a line that cannot be used. A preset given by
// several groups that close is named by the line of its last group, which alone is sent, and
// the lines of the others. A download that knows the groups from a look through the
// file leaves them out whole: none of their lines gives an act, and none is counted on its
// own. A group whose number is no preset, left open, does not take the next group with it.
TEST(ZDataReader, PresetGroupsLeftOutAndPresetsGivenTwice) {
    const QByteArray in1 = "    <In1>\r\n      <Int_LVL0>5</Int_LVL0>\r\n    </In1>\r\n";
    auto group = [&](const char* open, const char* close) {
        return QByteArray("  <") + open + ">\r\n" + in1 + "  </" + close + ">\r\n";
    };
    struct Case {
        const char* what;
        QByteArray text;
        QList<qint64> open;      // groups left open, by their opening lines
        QList<qint64> replaced;  // groups of a preset given again later
        QList<int> sent;         // the presets whose groups the download sends (0..29)
        int elements;            // element lines the download sends
        qint64 unusable;         // lines the download cannot use
        // Each preset given more than once: its digits, the group sent, the groups left out.
        QList<std::tuple<QByteArray, qint64, QList<qint64>>> repeated;
        qint64 openSent = 0;  // the group sent of the first open group's preset
    };
    // clang-format off
    const Case cases[] = {
        {"another group opens",
         "<Root>\r\n  <Preset01_>\r\n" + in1 + group("Preset02_", "Preset02_") + "</Root>\r\n",
         {2}, {}, {1}, 1, 0, {}},
        {"the closing line comes", "<Root>\r\n  <Preset07_>\r\n" + in1 + "</Root>\r\n",
         {2}, {}, {}, 0, 0, {}},
        {"the file ends", "<Root>\r\n  <Preset07_>\r\n" + in1, {2}, {}, {}, 0, 0, {}},
        {"two left open",
         "<Root>\r\n  <Preset01_>\r\n" + in1 + "  <Preset02_>\r\n" + in1 +
             group("Preset03_", "Preset03_") + "</Root>\r\n",
         {2, 6}, {}, {2}, 1, 0, {}},
        {"a group that is no preset, left open",
         "<Root>\r\n  <Preset31_>\r\n" + in1 + group("Preset02_", "Preset02_") + "</Root>\r\n",
         {}, {}, {1}, 1, 4, {}},  // the bad group's own lines
        {"closed by another preset's line",
         "<Root>\r\n" + group("Preset02_", "Preset03_") + "</Root>\r\n", {2}, {}, {}, 0, 1, {}},
        {"closed by another preset's line, another group after it",
         "<Root>\r\n" + group("Preset02_", "Preset03_") + group("Preset03_", "Preset03_") +
             "</Root>\r\n",
         {2}, {}, {2}, 1, 1, {}},
        {"another preset's closing line, then its own",
         "<Root>\r\n" + group("Preset02_", "Preset03_") + in1 + "  </Preset02_>\r\n</Root>\r\n",
         {}, {}, {1}, 2, 1, {}},
        {"a closing line without digits closes the group",
         "<Root>\r\n" + group("Preset02_", "Preset") + "</Root>\r\n", {}, {}, {1}, 1, 0, {}},
        {"a preset given twice",
         "<Root>\r\n" + group("Preset04_", "Preset04_") + group("Preset05_", "Preset05_") +
             group("Preset04_", "Preset04_") + "</Root>\r\n",
         {}, {2}, {4, 3}, 2, 0, {{"04", 12, {2}}}},
        {"given twice, the last group left open",
         "<Root>\r\n" + group("Preset04_", "Preset04_") + "  <Preset04_>\r\n" + in1 +
             "</Root>\r\n",
         {7}, {}, {3}, 1, 0, {}, 2},
        {"three times, and another twice, one of them left open",
         "<Root>\r\n" + group("Preset09_", "Preset09_") + group("Preset01_", "Preset01_") +
             group("Preset09_", "Preset09_") + group("Preset01_", "Preset02_") +
             group("Preset09_", "Preset09_") + "</Root>\r\n",
         {17}, {2, 12}, {0, 8}, 2, 1, {{"09", 22, {2, 12}}}, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<qint64> open, replaced;
        for (bool download : {false, true}) {
            QBuffer buf;
            buf.setData(c.text);
            buf.open(QIODevice::ReadOnly);
            LineReader lines(&buf);
            zdata::Reader r(true);
            if (download) r.leaveOutGroupsAt(open, replaced);
            QList<int> sent;
            int elements = 0;
            while (const auto line = lines.next()) {
                const zdata::Reader::Line l = r.take(line->text, line->tooLong);
                if (l.act == zdata::Reader::Line::Act::openPreset) sent << l.preset;
                if (l.act == zdata::Reader::Line::Act::element) ++elements;
            }
            r.endOfFile();
            const zdata::Reader::Findings f = r.findings();
            EXPECT_EQ(r.unclosedGroupLines(), c.open);
            EXPECT_EQ(f.unclosed.count, c.open.size());
            EXPECT_EQ(r.replacedGroupLines(), c.replaced);
            ASSERT_EQ(f.repeated.count, c.repeated.size());
            for (qsizetype i = 0; i < c.repeated.size(); ++i) {
                EXPECT_EQ(f.repeated.first[i].tag, std::get<0>(c.repeated[i]));
                EXPECT_EQ(f.repeated.first[i].sent, std::get<1>(c.repeated[i]));
                EXPECT_EQ(f.repeated.first[i].leftOut.first, std::get<2>(c.repeated[i]));
            }
            // The presets a download stores, known from the look through the file.
            EXPECT_EQ(r.presetsGiven(), QSet<int>(c.sent.begin(), c.sent.end()).size());
            if (!download) {
                open = r.unclosedGroupLines();
                replaced = r.replacedGroupLines();
                continue;
            }
            EXPECT_EQ(sent, c.sent);
            EXPECT_EQ(elements, c.elements);
            EXPECT_EQ(f.unusable.count, c.unusable);
            ASSERT_EQ(f.unclosed.first.size(), c.open.size());
            if (!c.open.isEmpty()) {
                EXPECT_EQ(f.unclosed.first[0].line, c.open[0]);
                const QByteArray opening = c.text.split('\n').at(c.open[0] - 1);
                EXPECT_EQ(f.unclosed.first[0].tag, opening.mid(opening.indexOf("Preset") + 6, 2));
                EXPECT_EQ(f.unclosed.first[0].sent, c.openSent);
                EXPECT_EQ(f.unclosedSent, c.openSent > 0 ? 1 : 0);
            }
        }
    }
}
