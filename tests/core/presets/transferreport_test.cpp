// What a preset transfer tells, built from its progress record alone: how it stopped and what
// the processor holds, what the file did not carry as written, the status line at the end,
// and what quitting would cut off.
#include "presets/transferreport.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::transferreport;
using Flow = TransferProgress::Flow;

// Lets gtest show a QString in a failed check as its text in quotes; the report texts are long, so
// seeing them whole is what makes a mismatch readable.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A download on a connected device: of a preset file (Flow::single, its channel groups) or of
// a presets file (Flow::all, its presets): those done, the one that awaits its answer, the one
// under way and whether a frame of it went out.
TransferProgress download(Flow flow, QList<int> done, int awaited = -1, int open = -1,
                          bool written = false) {
    // Sets the flow, marks the device connected and the file open, and names the file: hall.zdat
    // for a preset file, show.zpdt for a presets file. Every other field keeps its default, so a
    // case adds counts or flags itself.
    TransferProgress p;
    p.flow = flow;
    p.wasConnected = p.fileOpen = true;
    // The two download flows keep their progress in separate fields, channels for a preset file
    // and presets for a presets file; each ternary picks the set the arguments go to and leaves
    // the other at its default. Indices are 0-based: download(Flow::single, {0}, 1) reads as In 1
    // sent and In 2 awaited, and -1 means none.
    const bool single = flow == Flow::single;
    p.fileName = single ? QStringLiteral("hall.zdat") : QStringLiteral("show.zpdt");
    (single ? p.channelsSent : p.presetsStored) = done;
    (single ? p.channelAwaited : p.storeAwaited) = awaited;
    (single ? p.channelOpen : p.presetOpen) = open;
    (single ? p.channelWritten : p.presetWritten) = written;
    return p;
}

// Builds an upload into up.zpdt: read is how many presets came in, on is the 0-based preset the
// device is on, and reading false stands for the closing recall after the reading. upload(1, 1)
// thus reports preset 1 read and the device perhaps left on preset 2.
TransferProgress upload(int read, int on, bool reading = true) {
    TransferProgress p;
    p.flow = Flow::upload;
    p.wasConnected = true;
    p.uploadFile = QStringLiteral("up.zpdt");
    p.presetsRead = read;
    p.preset = on;
    p.reading = reading;
    return p;
}

// One row of a table: a progress record and the text it gives (at an end `how`).
struct Row {
    // Named in SCOPED_TRACE, so a failed check says which row it came from.
    const char* what;
    TransferProgress p;
    QString text;
};
struct EndRow {
    const char* what;
    TransferProgress p;
    // How the transfer ended; the same record gives a different text for each End.
    End how;
    QString text;
};

// Takes the record by value, applies the change to that copy and returns it, so a row can alter a
// field or two of a built record, as with(one, ...) does below, while the record passed in stays
// as it was for other rows.
template <typename T>
T with(T p, const std::function<void(T&)>& change) {
    change(p);
    return p;
}

}  // namespace

// How each flow stopped, and what the processor holds of it, word for word.
TEST(TransferReport, StopTexts) {
    // Each stop text opens with one of these three sentences, chosen by the End (silent,
    // linkClosed or byDevice); what the processor holds follows in the same paragraph.
    const QString lost = "The connection to the device was lost. The preset transfer was stopped.";
    const QString silent = "The device does not answer. The preset transfer was stopped.";
    const QString byDevice = "The device ended the preset transfer.";
    // Runs of indices are joined: channels {0 to 8, 10} read In 1 to In 8, Out 1, Out 3, so index
    // 8 is Out 1; presets {0, 1, 2, 5} read Presets 1 to 3, 6.
    const EndRow cases[] = {
        {"single, nothing sent", download(Flow::single, {}), End::silent,
         silent + " Nothing of the preset file hall.zdat was sent. The device keeps its own "
                  "values."},
        {"single, the first channel under way", download(Flow::single, {}, -1, 0, true),
         End::linkClosed,
         lost + " No channel of the preset file hall.zdat was sent whole; In 1 may have been "
                "sent only in part. The device keeps its own values for the rest."},
        {"single, one channel sent, the next awaits its answer", download(Flow::single, {0}, 1),
         End::byDevice,
         byDevice + " In 1 of the preset file hall.zdat was sent; In 2 may have been sent only "
                    "in part. The device keeps its own values for the rest."},
        {"single, runs over both sides", download(Flow::single, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}),
         End::silent,
         silent + " In 1 to In 8, Out 1, Out 3 of the preset file hall.zdat were sent. The "
                  "device keeps its own values for the rest."},
        {"single, only the closing answer awaited",
         with<TransferProgress>(download(Flow::single, {0}), [](auto& p) { p.closing = true; }),
         End::silent, silent + " The whole preset file hall.zdat was sent."},
        {"all, nothing stored, the first preset under way", download(Flow::all, {}, -1, 0, true),
         End::linkClosed,
         lost + " No preset of the presets file show.zpdt was stored on the device; preset 1 "
                "was sent only in part and not stored. The device keeps its presets as they "
                "were."},
        {"all, one stored, the next store unanswered", download(Flow::all, {0}, 1), End::silent,
         silent + " Preset 1 of the presets file show.zpdt was stored on the device; preset 2 "
                  "was sent, but whether the device stored it is not known. The device keeps "
                  "its other presets as they were."},
        {"all, the closing recall unfinished",
         with<TransferProgress>(download(Flow::all, {0, 1, 2, 5}),
                                [](auto& p) { p.closing = true; }),
         End::silent,
         silent + " Presets 1 to 3, 6 of the presets file show.zpdt were stored on the device; "
                  "the recall of preset 1 that ends the transfer did not finish, so the device's "
                  "current settings may not be those of preset 1."},
        {"upload, none read", upload(0, 0), End::silent,
         silent + " No preset was read; up.zpdt was not written. The device's presets are "
                  "unchanged."},
        {"upload, one read", upload(1, 1), End::linkClosed,
         lost + " Preset 1 was read; up.zpdt was not written. The device's presets are "
                "unchanged; it may be left on preset 2 instead of preset 1."},
        {"upload, some read, files lost",
         with<TransferProgress>(upload(4, 4), [](auto& p) { p.unsaved = {"Preset02_.zdat"}; }),
         End::linkClosed,
         lost + " Presets 1 to 4 were read; up.zpdt was not written. These preset files could "
                "not be written: Preset02_.zdat. The device's presets are unchanged; it may be "
                "left on preset 5 instead of preset 1."},
        {"upload, ended by the device", upload(4, 4), End::byDevice,
         byDevice + " Presets 1 to 4 were read; up.zpdt was not written. The device's presets "
                    "are unchanged; it may be left on preset 5 instead of preset 1."},
        {"upload, the closing recall unfinished", upload(30, 0, false), End::silent,
         silent + " All 30 presets were read; the recall of preset 1 that ends the transfer did "
                  "not finish, so the device may not be on preset 1."},
        {"a recall left unanswered",
         with<TransferProgress>({},
                                [](auto& p) {
                                    // A recall has no file to speak of: when it goes unanswered
                                    // the text is the bare silent sentence, and the next row shows
                                    // that a closed link gives no text at all.
                                    p.flow = Flow::recall;
                                    p.wasConnected = true;
                                }),
         End::silent, silent},
        {"a recall whose link went",
         with<TransferProgress>({},
                                [](auto& p) {
                                    p.flow = Flow::recall;
                                    p.wasConnected = true;
                                }),
         End::linkClosed,
         {}},
        {"off line: nothing to name",
         with<TransferProgress>(download(Flow::single, {0}),
                                [](auto& p) { p.wasConnected = false; }),
         End::linkClosed,
         {}},
        {"finished", download(Flow::single, {0, 1}), End::finished, {}},
    };
    for (const EndRow& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stopText(c.p, c.how), c.text);
        EXPECT_EQ(endMessage(c.p, c.how), c.text);  // the file went as written
        // End::quit gives an empty end message for every record in the table, whatever its flow or
        // progress.
        EXPECT_EQ(endMessage(c.p, End::quit), QString());
    }
}

// What the file did not carry as written: each kind counted, one or many, and the first few
// named; off line the file was loaded, not sent.
TEST(TransferReport, FileReport) {
    using Reader = zdata::Reader;
    auto lines = [](std::initializer_list<qint64> first, qint64 count) {
        Reader::Named<qint64> n;
        n.count = count;
        n.first = first;
        return n;
    };
    // `one` gives each kind exactly once, so every sentence of its report takes the singular;
    // groups are named from their codes, so 02 reads Preset02_.
    TransferProgress one = download(Flow::single, {});
    one.heldToRange = 1;
    one.notNumbers = 1;
    one.file.shortLines = lines({4}, 1);
    one.file.respelled.add({5, "LVL0"});
    one.file.unclosed.add({3, "02"});
    one.file.repeated.add({"04", 12, lines({2}, 1)});
    one.file.unusable = lines({9}, 1);
    // `many` gives each kind more than once for the plural wording, with lists longer than five to
    // show the cut: seven respelled lines name the first five and 2 more.
    TransferProgress many = download(Flow::all, {});
    many.heldToRange = 3;
    many.notNumbers = 2;
    many.file.shortLines = lines({4, 7}, 2);
    for (const Reader::Respelled& r : QList<Reader::Respelled>{{5, "LVL0"},
                                                               {9, "EQb0"},
                                                               {10, "EQb0"},
                                                               {11, "EQL0"},
                                                               {12, "DLY3"},
                                                               {13, "MUT0"},
                                                               {14, "XRF0"}})
        many.file.respelled.add(r);
    many.file.unclosed.add({3, "02"});
    many.file.unclosed.add({8, "03"});
    many.file.repeated.add({"04", 12, lines({2}, 1)});
    many.file.repeated.add({"09", 90, lines({20, 30, 40, 50, 60}, 7)});
    many.file.unusable = lines({9, 10, 11, 12, 13}, 1000);
    // Off line the file was not sent, so the same count reads as loaded rather than sent.
    TransferProgress offLine = download(Flow::single, {});
    offLine.wasConnected = false;
    offLine.heldToRange = 1;
    // A group left open whose preset another group of the file gave: that preset was sent.
    TransferProgress givenElsewhere = download(Flow::all, {});
    givenElsewhere.file.unclosed.add({53, "04", 5});
    // With its only unclosed group sent from elsewhere, the lead sentence drops the part about the
    // device keeping the preset.
    givenElsewhere.file.unclosedSent = 1;
    TransferProgress mixed = download(Flow::all, {});
    // mixed has one group of each kind, so the kept and sent notes move into each group's
    // parenthesis.
    mixed.file.unclosed.add({53, "04", 5});
    mixed.file.unclosed.add({80, "07", 0});
    mixed.file.unclosedSent = 1;
    // A preset given three times, and one whose last group the download did not reach.
    mixed.file.repeated.add({"02", 149, lines({5, 20}, 2)});
    // A sent-from line of 0 reads as its last group not reached, and the sent-from part is left
    // out.
    mixed.file.repeated.add({"09", 0, lines({30, 40}, 2)});
    // Each row's text is the whole report, its sentences in a fixed order joined by newlines: out
    // of range, not a number, short lines, respelled codes, unclosed groups, repeated presets,
    // unusable lines.
    const Row cases[] = {
        {"one of each", one,
         "1 value of the preset file lay outside its range: it was sent as the nearest value in "
         "range.\n"
         "1 value of the preset file was not a number: it was sent as the number its text "
         "begins with (0 when none), held to its range.\n"
         "1 line of the preset file carried fewer values than its element has: only those were "
         "sent, the others were left as they were: line 4.\n"
         "1 line of the preset file wrote its element's code in another letter case: it was "
         "sent under the code's own spelling: line 5 as LVL0.\n"
         "1 preset group of the file has no closing line: it was left out, and the device "
         "keeps that preset as it was: Preset02_ at line 3.\n"
         "1 preset is given more than once in the file: its earlier groups were left out: "
         "Preset04_ sent from line 12, left out at line 2.\n"
         "1 line of the preset file could not be used and was not sent: line 9."},
        {"many of each", many,
         "3 values of the preset file lay outside their range: each was sent as the nearest "
         "value in range.\n"
         "2 values of the preset file were not numbers: each was sent as the number its text "
         "begins with (0 when none), held to its range.\n"
         "2 lines of the preset file carried fewer values than their elements have: only those "
         "were sent, the others were left as they were: lines 4, 7.\n"
         "7 lines of the preset file wrote their element codes in another letter case: each "
         "was sent under the code's own spelling: line 5 as LVL0, line 9 as EQb0, line 10 as "
         "EQb0, line 11 as EQL0, line 12 as DLY3 and 2 more.\n"
         "2 preset groups of the file have no closing line: they were left out, and the device "
         "keeps those presets as they were: Preset02_ at line 3, Preset03_ at line 8.\n"
         "2 presets are given more than once in the file: the earlier groups of each were left "
         "out: Preset04_ sent from line 12, left out at line 2; Preset09_ sent from line 90, "
         "left out at lines 20, 30, 40, 50, 60 and 2 more.\n"
         "1000 lines of the preset file could not be used and were not sent: lines 9, 10, 11, "
         "12, 13 and 995 more."},
        {"off line", offLine,
         "1 value of the preset file lay outside its range: it was loaded as the nearest value "
         "in range."},
        {"left open, its preset sent from another group", givenElsewhere,
         "1 preset group of the file has no closing line: it was left out: Preset04_ at line 53 "
         "(that preset was sent from its group at line 5)."},
        {"left open, one preset sent from another group and one kept; given three times", mixed,
         "2 preset groups of the file have no closing line: they were left out: Preset04_ at "
         "line 53 (that preset was sent from its group at line 5); Preset07_ at line 80 (the "
         "device keeps that preset as it was).\n"
         "2 presets are given more than once in the file: the earlier groups of each were left "
         "out: Preset02_ sent from line 149, left out at lines 5, 20; Preset09_ left out at "
         "lines 30, 40, its last group not reached."},
        {"as written", download(Flow::single, {}), {}},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileReport(c.p), c.text);
    }
    // Only a download's end tells it, after how the transfer stopped.
    TransferProgress cut = download(Flow::single, {0}, 1);
    cut.heldToRange = 1;
    EXPECT_EQ(endMessage(cut, End::silent), stopText(cut, End::silent) + "\n" + fileReport(cut));
    // An upload reads no file, so even with a held count its file report is empty.
    TransferProgress up = upload(2, 2);
    up.heldToRange = 1;
    EXPECT_EQ(fileReport(up), QString());
}

// The status line at the end, and what a step refused meanwhile is told.
TEST(TransferReport, StatusLines) {
    // Two values held to range are enough to turn Downsync OK into the not-as-written line; cut
    // and offLine copy it and change one flag each, so their rows show that fileCut and being off
    // line take precedence over that count.
    TransferProgress shortened = download(Flow::single, {0});
    shortened.heldToRange = 2;
    TransferProgress cut = shortened;
    cut.fileCut = true;
    TransferProgress offLine = shortened;
    offLine.wasConnected = false;
    // At End::finished a single download as written says Downsync OK, while a presets-file
    // download or an upload as written gives no status line.
    const EndRow cases[] = {
        {"single as written", download(Flow::single, {0}), End::finished, "Downsync OK"},
        {"single not as written", shortened, End::finished,
         "Downsync done: the preset file was not sent as written"},
        {"all as written", download(Flow::all, {0}), End::finished, {}},
        {"all not as written",
         with<TransferProgress>(download(Flow::all, {0}), [](auto& p) { p.notNumbers = 1; }),
         End::finished, "Downsync done: the preset file was not sent as written"},
        {"cut short", cut, End::finished, "Downsync ended early: the preset file is incomplete"},
        {"off line", offLine, End::finished,
         "Preset file loaded: the device is off line, nothing was sent"},
        {"upload", upload(30, 0, false), End::finished, {}},
        {"ended by the device", download(Flow::single, {0}), End::byDevice,
         "Downsync ended by the device"},
        {"an upload ended by the device", upload(3, 3), End::byDevice,
         "Upsync ended by the device"},
        {"the re-read the answer to its recall starts",
         with<TransferProgress>({},
                                [](auto& p) {
                                    // The recall that re-reads the device after an upload ended
                                    // reports the upload's end, even though the recall itself
                                    // finished.
                                    p.flow = Flow::recall;
                                    p.wasConnected = p.reread = p.afterUploadEnded = true;
                                }),
         End::finished, "Upsync ended by the device"},
        {"silent", upload(3, 3), End::silent,
         "Preset transfer stopped: the device does not answer"},
        {"link lost", download(Flow::all, {}), End::linkClosed,
         "Preset transfer stopped: the connection to the device was lost"},
        {"quit", download(Flow::single, {0}), End::quit, {}},
    };
    for (const EndRow& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(endStatus(c.p, c.how), c.text);
    }
    // A record with only its flow set gives the text a step refused meanwhile is told; both
    // download flows share one, and no flow gives none.
    const std::pair<Flow, QString> busy[] = {
        {Flow::none, {}},
        {Flow::recall, "Preset recall in progress: please wait"},
        {Flow::store, "Preset store in progress: please wait"},
        {Flow::single, "Downsync in progress: please wait"},
        {Flow::all, "Downsync in progress: please wait"},
        {Flow::upload, "Upsync in progress: please wait"},
    };
    for (const auto& [flow, text] : busy) {
        TransferProgress p;
        p.flow = flow;
        EXPECT_EQ(busyText(p), text);
    }
    // A re-read is a recall underneath; the reread flag alone changes its busy text.
    TransferProgress reread;
    reread.flow = Flow::recall;
    reread.reread = true;
    EXPECT_EQ(busyText(reread), "Reading the device's current data: please wait");
}

// What quitting would cut off: the file and how far it has gone; nothing once only the
// closing answer or the closing recall is left, nor off line.
TEST(TransferReport, RunningTexts) {
    // percentRead shows as given, (37% sent); `one` is reused below with one flag changed for the
    // closing answer and for off line.
    const TransferProgress one =
        with<TransferProgress>(download(Flow::single, {0}), [](auto& p) { p.percentRead = 37; });
    // The upload row shows its 0-based preset 7 as preset 8, both in the position and in the quit
    // warning.
    const Row cases[] = {
        {"single", one,
         "The preset file hall.zdat is being sent to the device (37% sent). Quitting now leaves "
         "the device with only part of the preset."},
        {"all",
         with<TransferProgress>(download(Flow::all, {0, 1}),
                                [](auto& p) {
                                    // preset is 0-based, so 2 reads at preset 3, and filePresets
                                    // is the count the file holds.
                                    p.preset = 2;
                                    p.filePresets = 10;
                                }),
         "The presets file show.zpdt, which holds 10 presets, is being sent to the device (at "
         "preset 3). Quitting now leaves the presets of the device partly replaced."},
        {"all, one preset",
         with<TransferProgress>(download(Flow::all, {}),
                                [](auto& p) {
                                    // One preset in the file takes the singular, 1 preset.
                                    p.preset = 6;
                                    p.filePresets = 1;
                                }),
         "The presets file show.zpdt, which holds 1 preset, is being sent to the device (at "
         "preset 7). Quitting now leaves the presets of the device partly replaced."},
        {"upload", upload(7, 7),
         "The presets are being read from the device into up.zpdt (preset 8 of 30). Quitting "
         "now writes no all-presets file and leaves the device on preset 8 instead of preset "
         "1."},
        {"the closing answer", with<TransferProgress>(one, [](auto& p) { p.closing = true; }), {}},
        {"the upload's closing recall", upload(30, 0, false), {}},
        {"off line", with<TransferProgress>(one, [](auto& p) { p.wasConnected = false; }), {}},
        {"nothing runs", TransferProgress{}, {}},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runningText(c.p), c.text);
    }
}

// The per-preset files of an upload that could not be written.
TEST(TransferReport, UnsavedFiles) {
    // Nothing unsaved gives no text; once files are listed, the text counts and names them with
    // the folder, and a true third argument adds the sentence that up.zpdt holds their presets all
    // the same.
    TransferProgress p = upload(30, 0, false);
    EXPECT_EQ(unsavedText(p, "/tmp/show", true), QString());
    p.unsaved = {"Preset02_.zdat", "Preset05_HALL.zdat"};
    EXPECT_EQ(unsavedText(p, "/tmp/show", true),
              "2 of the 30 preset files could not be written in /tmp/show: Preset02_.zdat, "
              "Preset05_HALL.zdat. up.zpdt holds their presets all the same.");
    EXPECT_EQ(unsavedText(p, "/tmp/show", false),
              "2 of the 30 preset files could not be written in /tmp/show: Preset02_.zdat, "
              "Preset05_HALL.zdat.");
}
