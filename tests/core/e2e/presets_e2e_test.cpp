// Presets end to end against fake processors on loopback TCP: preset files written from a
// processor and sent to another, the upload of all 30 presets and their download, recall and
// store, hostile files, and processors that stop answering.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "engine_fixture.h"
#include "presets/presettransfer.h"
#include "presets/zdata.h"
#include "support/fulldisk.h"

using namespace qv;
using namespace qv::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

namespace {

// What a preset file carries of a record, over all eight inputs and outputs.
device presetData(const device& d) {
    device out;
    copyPresetData(d, out);
    out.numin = out.numout = 8;
    return out;
}

void setName(PresetNames& names, int p, const QString& text) {
    for (int i = 0; i <= 12; ++i) names.set(p, i, Main::asctonum(text.mid(i, 1)));
}

// The lines in which the preset data of two records differ, for failure messages.
std::string differences(const device& x, const device& y) {
    const QList<QByteArray> a = zdata::singlePresetFile(presetData(x)).split('\n');
    const QList<QByteArray> b = zdata::singlePresetFile(presetData(y)).split('\n');
    std::string out;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out += (a[i] + " / " + b[i] + "\n").toStdString();
    return out;
}

QString nameOf(const Checked<Int32, 13>& row) {
    QString s;
    for (int i = 0; i <= 12; ++i) s += Main::numtoasc(row[i]);
    return s;
}

QList<Record> recordsWith(const FakeProcessor& f, const QByteArray& code) {
    QList<Record> out;
    for (const Frame& fr : f.frames)
        for (const Record& r : fr.records)
            if (r.code == code) out << r;
    return out;
}

}  // namespace

class PresetsE2E : public EngineTest {
  protected:
    // Connects the program to `n` fakes on TCP, each with eight inputs and outputs; device 1
    // is current at the end.
    // `setUp` prepares the fakes before the program reads them.
    void connectFakes(int n, const std::function<void()>& setUp = {}) {
        for (int k = 0; k < n; ++k) addFake(false).record.numout = 8;
        if (setUp) setUp();
        ASSERT_NO_FATAL_FAILURE(connectAdded(false));
        prompts.messages.clear();  // no settings file in the test folder
        prompts.questions.clear();
    }

    // One pump tick, then the device's answers to what it sent.
    void pump(int waitMs = 2000) {
        m->Timer1_Action();
        QElapsedTimer t;
        t.start();
        while (m->sendcmd == 1 && t.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
    }

    bool pumpUntil(const std::function<bool()>& done, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            pump();
        }
        return done();
    }

    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString status() const { return views.texts.value(int(Text::window1Status)); }
};

TEST_F(PresetsE2E, SinglePresetFileGoesFromOneProcessorToAnother) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(2));
    FakeProcessor& a = *fakes[0];
    FakeProcessor& b = *fakes[1];

    // The first processor's state, as the program read it, written as a preset file.
    const QByteArray file = zdata::singlePresetFile(m->cur());
    EXPECT_EQ(file, zdata::singlePresetFile(a.record));
    EXPECT_EQ(file.count("\r\n"), 375);
    const QString path = writeFile("a.zdat", file);

    ASSERT_TRUE(m->switchdevice(1));
    b.frames.clear();
    ASSERT_NE(presetData(b.record), presetData(a.record));
    prompts.files = {path};
    m->presets().sendOnePreset();
    EXPECT_EQ(prompts.dialogs.last(), "Send preset file");
    EXPECT_EQ(prompts.dialogCalls.last().prompt, "select a file");
    EXPECT_TRUE(views.calls.contains("hide Window5"));
    EXPECT_EQ(status(), "Downsync in Progress...");
    EXPECT_EQ(m->mode, modedownload);

    ASSERT_TRUE(pumpUntil([&] { return m->mode == modeidle && !m->presets().fileOpen(); }, 400));
    settle();
    EXPECT_EQ(status(), "Downsync OK");
    EXPECT_EQ(differences(b.record, a.record), "");
    // The model mirrors what was sent, but for the FIR taps: the file carries them for the
    // processor, the record keeps its own.
    device model = m->dev[1];
    model.tap = a.record.tap;
    EXPECT_EQ(differences(model, a.record), "");
    EXPECT_TRUE(prompts.messages.isEmpty());

    // The wire: "%SD0" 1 first and 0 last; frames of one channel each, flushed past 300
    // characters, none empty.
    ASSERT_GE(b.frames.size(), 3);
    EXPECT_EQ(b.frames.first().records.first().code, "%SD0");
    EXPECT_EQ(b.frames.first().records.first().value, 1);
    EXPECT_EQ(b.frames.last().records.first().code, "%SD0");
    EXPECT_EQ(b.frames.last().records.first().value, 0);
    int elementFrames = 0;
    for (const Frame& f : b.frames.mid(1, b.frames.size() - 2)) {
        ++elementFrames;
        EXPECT_TRUE(f.checksumOk);
        EXPECT_LE(f.bytes.size() - 2, 300 + 200);
        ASSERT_FALSE(f.records.isEmpty());
        for (const Record& r : f.records) {
            EXPECT_EQ(r.dev, 1);
            EXPECT_EQ(r.io, f.records.first().io);
            EXPECT_EQ(r.ch, f.records.first().ch);
        }
    }
    EXPECT_GE(elementFrames, 32);
    EXPECT_TRUE(b.strayBytes.isEmpty());
}

TEST_F(PresetsE2E, AllPresetsAreUploadedIntoFilesAndSentToAnotherProcessor) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(2, [this] {
        FakeProcessor& a = *fakes[0];
        for (int p = 0; p < 30; ++p) {
            a.stored[static_cast<size_t>(p)] = distinctRecord(100 + p, QString());
            setName(a.presets, p, QStringLiteral("SCENE %1").arg(p + 1));
        }
        setName(a.presets, 1, QStringLiteral("../ETC/PASSWD"));  // a name that is a path
        setName(a.presets, 2, QStringLiteral(".HIDDEN"));
        setName(a.presets, 3, QString());
    }));
    FakeProcessor& a = *fakes[0];
    FakeProcessor& b = *fakes[1];
    const device before = a.record;

    QDir target(dir.path());
    target.mkdir("presets");
    target.cd("presets");
    const QString all = target.filePath("show.zpdt");
    prompts.answers = {true};
    prompts.files = {all};
    m->presets().saveAllPresets();
    EXPECT_EQ(prompts.questions.last(), "Preset 1 will be recalled after the action. Proceed?");
    EXPECT_EQ(prompts.dialogs.last(), "Save all presets");
    EXPECT_EQ(prompts.dialogCalls.last().prompt, "Give filename");
    EXPECT_EQ(prompts.dialogCalls.last().suggestedName, "quorvane.zpdt");
    EXPECT_EQ(m->mode, modeupload);
    ASSERT_TRUE(spinUntil([&] { return a.recalls.size() == 31 && m->mode == modeidle; }, 20000));
    settle();

    QList<int> expected;
    for (int p = 0; p < 30; ++p) expected << p;
    EXPECT_EQ(a.recalls.mid(0, 30), expected);
    EXPECT_EQ(a.recalls.last(), 0);  // preset 1 recalled again at the end
    EXPECT_EQ(status(), "Connection OK");
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('|').toStdString();

    // 30 per-preset files and the all-presets file, all in the chosen folder.
    QStringList names = target.entryList(QDir::Files);
    EXPECT_EQ(names.size(), 31);
    EXPECT_TRUE(names.contains("Preset02__._ETC_PASSWD.zdat"));
    EXPECT_TRUE(names.contains("Preset03__HIDDEN.zdat"));
    EXPECT_TRUE(names.contains("Preset04_.zdat"));
    EXPECT_TRUE(names.contains("Preset30_SCENE 30.zdat"));
    std::array<QList<QByteArray>, 30> groups;
    for (int p = 1; p <= 30; ++p) {
        device held = before;
        copyPresetData(*a.stored[static_cast<size_t>(p - 1)], held);
        const QString file = target.filePath(zdata::presetFileName(a.presets, p));
        EXPECT_EQ(readFile(file), zdata::singlePresetFile(held)) << p;
        groups[static_cast<size_t>(p - 1)] = zdata::channelGroups(held);
    }
    const QByteArray allText = readFile(all);
    EXPECT_EQ(allText, zdata::allPresetsFile(groups));
    EXPECT_EQ(allText.count("\r\n"), 11105);

    // The all-presets file sent to the second processor, which stores each preset.
    ASSERT_TRUE(m->switchdevice(1));
    b.frames.clear();
    prompts.files = {all};
    m->presets().sendAllPresets();
    EXPECT_EQ(prompts.dialogs.last(), "Send all presets");
    EXPECT_EQ(m->mode, modedownload);
    ASSERT_TRUE(pumpUntil([&] { return m->mode == modeidle && b.recalls == QList<int>{0}; }, 4000));
    settle();
    ASSERT_EQ(b.stores, expected);
    for (int p = 0; p < 30; ++p)
        EXPECT_EQ(differences(*b.stored[static_cast<size_t>(p)], *a.stored[static_cast<size_t>(p)]),
                  "")
            << p;
    EXPECT_EQ(differences(b.record, *a.stored[0]), "");
    EXPECT_EQ(differences(m->dev[1], *a.stored[0]), "");  // read again after the recall
    EXPECT_EQ(m->curpst, 0);
    EXPECT_EQ(recordsWith(b, "%PD0").size(), 2);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The progress of a single-preset send names no preset number left from an earlier transfer:
// after "save all presets" has read the 30th preset, one .zdat sent shows the numbers a
// first send shows.
TEST_F(PresetsE2E, ASinglePresetSendAfterAllPresetsNamesNoEarlierPreset) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    // The progress texts of the latest send, one a line.
    auto progress = [&] {
        QStringList texts;
        for (const QString& call : views.calls)
            if (call.startsWith("text window1Status Downsync preset"))
                texts << call.mid(int(qstrlen("text window1Status ")));
        return texts.join('\n');
    };
    QStringList firstSend;
    for (int i = 1; i <= 8; ++i) firstSend << QStringLiteral("Downsync preset 1 channel In %1").arg(i);
    for (int i = 1; i <= 8; ++i) firstSend << QStringLiteral("Downsync preset 1 channel Out %1").arg(i);
    const QString firstProgress = firstSend.join('\n');
    const QString path = writeFile("one.zdat", zdata::singlePresetFile(a.record));
    auto sendOne = [&] {
        views.calls.clear();
        prompts.files = {path};
        m->presets().sendOnePreset();
        ASSERT_TRUE(pumpUntil([&] { return m->mode == modeidle && !m->presets().fileOpen(); }, 400));
        settle();
        EXPECT_EQ(status(), "Downsync OK");
    };
    ASSERT_NO_FATAL_FAILURE(sendOne());
    EXPECT_EQ(progress(), firstProgress);

    prompts.answers = {true};
    prompts.files = {QDir(dir.path()).filePath("show.zpdt")};
    m->presets().saveAllPresets();
    ASSERT_TRUE(spinUntil([&] { return a.recalls.size() == 31 && m->mode == modeidle; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return !m->sequenceRunning(); }));
    EXPECT_EQ(a.recalls.mid(29), (QList<int>{29, 0}));
    EXPECT_EQ(m->curpst, 0);

    ASSERT_NO_FATAL_FAILURE(sendOne());
    EXPECT_EQ(progress(), firstProgress);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('|').toStdString();
}

TEST_F(PresetsE2E, RecallAndStore) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    a.stored[4] = distinctRecord(50, QString());

    m->presets().recall(4);
    EXPECT_TRUE(views.calls.contains("hide Window5"));
    EXPECT_EQ(status(), "Preset recall in progress...");
    ASSERT_TRUE(spinUntil([&] { return m->mode == modeidle; }));
    EXPECT_EQ(a.recalls, QList<int>{4});
    EXPECT_EQ(differences(m->cur(), *a.stored[4]), "");
    EXPECT_EQ(m->cur().pstnum, 4);
    EXPECT_EQ(status(), "Connection OK");

    // Store: 13 name frames, the same 13 again, then the store command.
    a.frames.clear();
    m->presets().store(6, QStringLiteral("STAGE LEFT AND RIGHT"));
    EXPECT_EQ(status(), "Preset store in progress...");
    ASSERT_TRUE(spinUntil([&] { return m->mode == modeidle && a.readRequests() == 1; }));
    QList<QByteArray> codes;
    for (const Frame& f : a.frames) codes << f.records.first().code;
    QList<QByteArray> want(26, "%PN0");
    want << "%PS0"
         << "%SU0";
    EXPECT_EQ(codes, want);
    const QList<Record> pn = recordsWith(a, "%PN0");
    for (int i = 0; i < 26; ++i) EXPECT_EQ(pn[i].idx, i % 13);
    EXPECT_EQ(recordsWith(a, "%PS0").first().value, 6);
    EXPECT_EQ(a.stores, QList<int>{6});
    EXPECT_EQ(differences(*a.stored[6], a.record), "");
    EXPECT_EQ(nameOf(a.presets[6]), "STAGE LEFT AN");
    EXPECT_EQ(nameOf(m->pname[6]), "STAGE LEFT AN");  // as the re-read reports it

    // Locked, off line, or no preset row: nothing at all.
    a.frames.clear();
    views.calls.clear();
    m->cur().lock[lockPresetRecall] = 1;
    m->cur().lock[lockPresetStore] = 2;
    m->cur().loggedon = 0;
    m->presets().recall(1);
    m->presets().store(1, QStringLiteral("X"));
    m->cur().lock[lockPresetRecall] = 0;
    m->cur().lock[lockPresetStore] = 0;
    m->presets().recall(-1);
    m->presets().store(30, QStringLiteral("X"));
    m->cur().connected = 0;
    m->presets().recall(1);
    m->presets().store(1, QStringLiteral("X"));
    m->presets().sendAllPresets();
    m->presets().saveAllPresets();
    settle();
    EXPECT_TRUE(a.frames.isEmpty());
    EXPECT_TRUE(views.calls.isEmpty()) << views.calls.join('|').toStdString();
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(PresetsE2E, OffLineDownloadFillsTheRecordInOneTick) {
    device want;
    copyPresetData(distinctRecord(9, QString()), want);
    device source = defaultRecord();
    copyPresetData(want, source);
    const QString path = writeFile("off.zdat", zdata::singlePresetFile(source));
    m->numdevices = 1;
    m->param_init();
    views.visible = {Win::window1, Win::Window2, Win::Delay};
    prompts.files = {path};
    m->presets().sendOnePreset();
    EXPECT_EQ(m->mode, modedownload);
    m->Timer1_Action();
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->presets().fileOpen());
    EXPECT_EQ(status(), "Preset file loaded: the device is off line, nothing was sent");
    want.tap = m->cur().tap;  // the taps are sent, not kept
    EXPECT_EQ(differences(m->cur(), want), "");
    for (const char* call :
         {"close window1", "close Window2", "close Delay", "show window1 at 230,38"})
        EXPECT_TRUE(views.calls.contains(call)) << call;
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A value held to its range is reported as loaded, not as sent: nothing went anywhere.
    QByteArray hostile = zdata::singlePresetFile(source);
    const qsizetype level = hostile.indexOf("<Int_LVL0>") + int(strlen("<Int_LVL0>"));
    hostile.replace(level, hostile.indexOf("</Int_LVL0>") - level, "99999999999");
    prompts.files = {writeFile("loud.zdat", hostile)};
    m->presets().sendOnePreset();
    m->Timer1_Action();
    settle();
    EXPECT_EQ(prompts.messages,
              QStringList{"1 value of the preset file lay outside its range: it was loaded as "
                          "the nearest value in range."});
    prompts.messages.clear();

    // A file that cannot be read starts nothing.
    prompts.files = {QDir(dir.path()).filePath("missing.zdat")};
    m->presets().sendOnePreset();
    EXPECT_EQ(prompts.messages, QStringList{"missing.zdat could not be read."});
    EXPECT_EQ(m->mode, modeidle);
    EXPECT_FALSE(m->sequenceRunning());
    EXPECT_FALSE(m->presets().fileOpen());
}

// A transfer's end message opens after the tick that ended the transfer, not inside it:
// while it stays open the meters are still polled.
TEST_F(PresetsE2E, ATransfersEndMessageLetsThePumpRunWhileItIsOpen) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    QByteArray file = zdata::singlePresetFile(a.record);
    file.truncate(file.indexOf("</Audio>"));
    prompts.files = {writeFile("cut.zdat", file)};
    int polls = -1;
    prompts.onMessage = [&](const QString&) {
        const int before = static_cast<int>(a.framesWith("MTR0").size());
        for (int i = 0; i < 10; ++i) pump(50);
        polls = static_cast<int>(a.framesWith("MTR0").size()) - before;
    };
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 400));
    pump(20);
    settle();
    EXPECT_EQ(prompts.messages,
              QStringList{"The preset file ends before its closing line: it may be incomplete. "
                          "What it held was sent."});
    EXPECT_GE(polls, 9);
}

// Name codes past the character table (85..95) go out as the processor sent them: a preset
// file written from one processor and sent to another carries them byte for byte.
TEST_F(PresetsE2E, NameCodesKeepTheWiresRangeThroughAFile) {
    const QList<Int32> codes{1, 90, 2, 85, 95, 84};
    ASSERT_NO_FATAL_FAILURE(connectFakes(2, [&] {
        for (int i = 0; i < 6; ++i) fakes[0]->record.name[3].name[i] = codes[i];
    }));
    for (int i = 0; i < 6; ++i) ASSERT_EQ(m->dev[0].name[3].name[i], codes[i]);
    const QString path = writeFile("names.zdat", zdata::singlePresetFile(m->cur()));
    ASSERT_TRUE(m->switchdevice(1));
    prompts.files = {path};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 400));
    QList<Int32> got;
    for (int i = 0; i < 6; ++i) got << fakes[1]->record.name[3].name[i];
    EXPECT_EQ(got, codes);
    EXPECT_TRUE(prompts.messages.isEmpty());  // nothing was out of range
}

// Damaged and hostile files: each changes nothing it should not, ends cleanly, puts no control
// byte into a frame, and says what it could not send as written.
TEST_F(PresetsE2E, HostileFilesNeverHangOrReachFurtherThanTheirData) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const device untouched = a.record;
    device first = untouched;  // input 1 given a new gain and delay
    first.gain[0] = 33;
    first.delay[0] = 1234;

    const QByteArray head =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Audio>\r\n";
    const QByteArray in1 =
        "    <In1>\r\n      <Int_LVL0>33</Int_LVL0>\r\n      <Int_DLY3>1234</Int_DLY3>\r\n    "
        "</In1>\r\n";
    const QByteArray tail = "  </Audio>\r\n</Root>\r\n";
    struct Case {
        const char* what;
        bool all;  // an all-presets file
        QByteArray text;
        device expect;
        QStringList told;
        QList<int> stores;
    };
    const QString cut = QStringLiteral(
        "The preset file ends before its closing line: it may be incomplete. What it held was "
        "sent.");
    auto unusable = [](const char* lines) {
        return QStringLiteral("%1 of the preset file could not be used and %2 not sent: %3.")
            .arg(QString::fromLatin1(lines).section(':', 0, 0),
                 QString::fromLatin1(lines).startsWith("1 line:") ? "was" : "were",
                 QString::fromLatin1(lines).section(':', 1).trimmed());
    };
    const QByteArray longLine = "      <Int_LVL0>" + QByteArray(200000, '7') + "</Int_LVL0>\r\n";
    const QList<Case> cases = {
        {"cut before its closing lines",
         false,
         head + in1 + "    <In2>\r\n      <Int_LV",
         first,
         {cut, unusable("1 line: line 9")},
         {}},
        {"an oversized line",
         false,
         head + "    <In1>\r\n" + longLine + in1.mid(11) + tail,
         first,
         {unusable("1 line: line 5")},
         {}},
        {"bad channel groups",
         false,
         head +
             "    <In9>\r\n      <Int_LVL0>1</Int_LVL0>\r\n    </In9>\r\n    <In0>\r\n"
             "      <Int_LVL0>2</Int_LVL0>\r\n    <Out>\r\n      <Int_LVL0>3</Int_LVL0>\r\n" +
             "      <Int_LVL0>4</Int_LVL0>\r\n" + in1 + tail,
         first,
         {unusable("8 lines: lines 4, 5, 6, 7, 8 and 3 more")},
         {}},
        {"binary bytes",
         false,
         head +
             "    <In1>\r\n      <Int_LVL0>3\x02\x01"
             "3</Int_LVL0>\r\n      <Int_\x02VL0>5</Int_\x02VL0>\r\n"
             "      <Int_DLY3>1234\x1f</Int_DLY3>\r\n" +
             QByteArray("\0\0\xff\xfe", 4) + "\r\n    </In1>\r\n" + tail,
         [&] {
             device d = untouched;
             d.gain[0] = 3;
             d.delay[0] = 1234;
             return d;
         }(),
         {"2 values of the preset file were not numbers: each was sent as the number its text "
          "begins with (0 when none), held to its range.\n" +
          unusable("2 lines: lines 6, 8")},
         {}},
        {"commands that are no elements",
         false,
         head +
             "    <In1>\r\n      <Int_%RS0>0</Int_%RS0>\r\n      <Int_%PS0>3</Int_%PS0>\r\n"
             "      <Int_LVL0>9,9</Int_LVL0>\r\n      <Int_MIX0>1</Int_MIX0>\r\n    </In1>\r\n"
             "    <Out1>\r\n      <Int_MIC0>9</Int_MIC0>\r\n    </Out1>\r\n" +
             in1 + tail,
         first,
         {unusable("5 lines: lines 5, 6, 7, 8, 11")},
         {}},
        {"a preset group in a single-preset file",
         false,
         head + "  <Preset03_>\r\n" + in1 + "  </Preset03_>\r\n" + tail,
         first,
         {unusable("2 lines: lines 4, 9")},
         {}},
        {"all presets: bad and stray groups",
         true,
         "<Root>\r\n" + in1 + "  <Preset31_>\r\n" + in1 + "  </Preset31_>\r\n  <PresetAB_>\r\n" +
             in1 + "  </PresetAB_>\r\n  <Preset02_>\r\n" + in1 + "  </Preset02_>\r\n</Root>\r\n",
         untouched,
         {unusable("16 lines: lines 2, 3, 4, 5, 6 and 11 more")},
         {1}},
        {"all presets: cut",
         true,
         "<Root>\r\n  <Preset05_>\r\n" + in1 + "  </Preset05_>\r\n  <Pre",
         untouched,
         {cut, unusable("1 line: line 8")},
         {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.record = untouched;
        a.stores.clear();
        a.frames.clear();
        a.strayBytes.clear();
        prompts.messages.clear();
        const QString path = writeFile(QStringLiteral("hostile.zdat"), c.text);
        prompts.files = {path};
        if (c.all)
            m->presets().sendAllPresets();
        else
            m->presets().sendOnePreset();
        ASSERT_TRUE(
            pumpUntil([&] { return m->mode == modeidle && !m->presets().fileOpen(); }, 100));
        settle();
        ASSERT_TRUE(spinUntil([&] { return !m->presets().running(); }));
        pump(20);  // the tick that shows what the end has to tell
        if (!c.all) {
            EXPECT_EQ(differences(a.record, c.expect), "");
        }
        EXPECT_EQ(a.stores, c.stores);
        EXPECT_FALSE(a.bootMode);
        EXPECT_TRUE(a.strayBytes.isEmpty());
        for (const Frame& f : a.frames) EXPECT_TRUE(f.checksumOk);
        EXPECT_EQ(prompts.messages, c.told);
        // The link is still usable: an edit reaches the processor.
        m->writerqst("POL0", 7, 0, 0, 1, 1);
        pump();
        EXPECT_EQ(a.record.pol[7], 1);
        m->writerqst("POL0", 7, 0, 0, 1, 0);
        pump();
    }
}

// A processor that stops answering: every kind of preset transfer ends after the time limit,
// says so, and leaves the link usable.
TEST_F(PresetsE2E, SilentProcessorEndsTheTransfer) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const QString file = writeFile("one.zdat", zdata::singlePresetFile(a.record));
    const QString upload = QDir(dir.path()).filePath("up.zpdt");
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"download",
         [&] {
             prompts.files = {file};
             m->presets().sendOnePreset();
             pump(20);
         }},
        {"upload",
         [&] {
             prompts.answers = {true};
             prompts.files = {upload};
             m->presets().saveAllPresets();
         }},
        {"recall", [&] { m->presets().recall(2); }},
    };
    for (const auto& [what, start] : starts) {
        SCOPED_TRACE(what);
        prompts.messages.clear();
        a.behaviour = FakeProcessor::Behaviour::Silent;
        // Replies the fake sent before it fell silent (an echo, a meter reading) are taken in
        // before the transfer starts: a late one would count as the transfer's answer.
        settle(200);
        start();
        EXPECT_NE(m->mode, modeidle);
        pump(20);
        clock.advance(m->presets().answerLimit - 1);
        pump(20);
        EXPECT_NE(m->mode, modeidle);  // not yet
        clock.advance(1);
        pump(20);
        EXPECT_EQ(m->mode, modeidle);
        EXPECT_FALSE(m->presets().fileOpen());
        // One message: the transfer stopped, and (for a file) what the device now holds.
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('|').toStdString();
        EXPECT_TRUE(prompts.messages[0].startsWith(
            "The device does not answer. The preset transfer was stopped."))
            << prompts.messages[0].toStdString();
        EXPECT_EQ(status(), "Preset transfer stopped: the device does not answer");
        EXPECT_FALSE(m->sequenceRunning());

        a.behaviour = FakeProcessor::Behaviour::Normal;
        m->writerqst("LVL0", 3, 1, 0, 1, 77);
        pump();
        EXPECT_EQ(a.record.gain[11], 77);
    }
}

// A preset transfer is one of the engine's sequences: while it runs, Synchronize,
// Configure > Open and another preset flow are refused and leave the transfer whole; while a
// connect read runs, no preset flow starts. Once the transfer has ended, the guard is free.
TEST_F(PresetsE2E, ATransferAndTheOtherSequencesNeverOverlap) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(2));
    FakeProcessor& a = *fakes[0];
    const device source = fakes[1]->record;
    const QString path = writeFile("x.zdat", zdata::singlePresetFile(source));
    const QString config = writeFile("x.zcfg", QByteArray());

    prompts.files = {path};
    m->presets().sendOnePreset();
    ASSERT_EQ(m->mode, modedownload);
    EXPECT_EQ(m->sequence(), Sequence::presetTransfer);
    pump();  // part of the file is on its way

    const QString busy = QStringLiteral("Downsync in progress: please wait");
    EXPECT_EQ(m->busyText(), busy);
    prompts.dialogs.clear();
    prompts.files = {config, path};
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"synchronize", [&] { m->_ToolsSYNCHRONIZE_Action(); }},
        {"configure open", [&] { m->configFiles()._ConfigureOpen_Action(); }},
        {"send one preset", [&] { m->presets().sendOnePreset(); }},
        {"recall", [&] { m->presets().recall(3); }},
    };
    for (const auto& [what, fire] : refused) {
        SCOPED_TRACE(what);
        views.texts.clear();
        fire();
        EXPECT_EQ(status(), busy);
        EXPECT_EQ(m->mode, modedownload);
        EXPECT_TRUE(m->presets().fileOpen());
    }
    EXPECT_TRUE(prompts.dialogs.isEmpty());  // refused before any dialog
    EXPECT_EQ(prompts.files.size(), 2);

    ASSERT_TRUE(pumpUntil([&] { return m->mode == modeidle && !m->presets().fileOpen(); }, 400));
    settle();
    EXPECT_EQ(differences(a.record, source), "");
    EXPECT_EQ(a.readRequests(), 1);  // no Synchronize ran in between
    EXPECT_TRUE(a.recalls.isEmpty());
    EXPECT_FALSE(m->sequenceRunning());

    // A recall fired from inside the connect wait of Synchronize's second device is refused;
    // then the recall runs, and lets go of the guard when the device has been read again.
    bool fired = false;
    clock.onYield = [&] {
        if (fired || m->curdev != 1 || !m->TCPSocket1.isConnecting()) return;
        fired = true;
        m->presets().recall(3);
    };
    ASSERT_TRUE(m->_ToolsSYNCHRONIZE_Action());
    ASSERT_TRUE(sequenceDone());
    clock.onYield = nullptr;
    ASSERT_TRUE(fired);
    EXPECT_TRUE(a.recalls.isEmpty());
    EXPECT_TRUE(fakes[1]->recalls.isEmpty());
    EXPECT_FALSE(m->sequenceRunning());

    m->presets().recall(3);
    EXPECT_EQ(m->sequence(), Sequence::presetTransfer);
    ASSERT_TRUE(spinUntil([&] { return m->mode == modeidle; }));
    EXPECT_EQ(a.recalls, QList<int>{3});
    EXPECT_FALSE(m->sequenceRunning());
}

// However a transfer ends (it finishes, the processor ends it, the processor falls silent,
// the link closes, the file runs out part-way, the program quits), the file is closed, the
// guard is free, the user's channel is as it was, the status line says how it ended, and a
// recall, a Synchronize and a device-list click each work afterwards.
TEST_F(PresetsE2E, EveryEndOfATransferLeavesTheProgramFree) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    for (int p = 0; p < 30; ++p) a.stored[static_cast<size_t>(p)] = distinctRecord(60 + p, {});
    const QString one = writeFile("one.zdat", zdata::singlePresetFile(a.record));
    std::array<QList<QByteArray>, 30> groups;
    groups.fill(zdata::channelGroups(a.record));
    const QByteArray allText = zdata::allPresetsFile(groups);
    ASSERT_GT(allText.size(), 4 * 64 * 1024);  // read in several pieces
    // Cut part-way through an element line, which is then one the reader cannot use.
    const qsizetype cutAt = allText.size() / 2 + 7;
    const qsizetype cutLine = allText.left(cutAt).count('\n') + 1;
    const QByteArray cutText = allText.left(cutAt).mid(allText.left(cutAt).lastIndexOf('\n') + 1);
    ASSERT_TRUE(cutText.startsWith("      <Int_") && !cutText.endsWith('>')) << cutText.data();
    // The preset group it cuts is left open.
    const qsizetype cutGroupAt = allText.lastIndexOf("  <Preset", cutAt);
    const QByteArray cutGroup = allText.mid(cutGroupAt + 2, 10);
    const qsizetype cutGroupLine = allText.left(cutGroupAt).count('\n') + 1;
    const QString upload = QDir(dir.path()).filePath("up.zpdt");

    enum Flow { recall, store, single, all, upload_ };
    enum Cause { finished, sd0, pd0, silent, linkClosed, fileCut, quit };
    struct Case {
        Flow flow;
        Cause cause;
        const char* status;  // nullptr: not looked at
        QString told;        // the one message, or none
    };
    const char* byDevice = "Downsync ended by the device";
    const char* noAnswer = "Preset transfer stopped: the device does not answer";
    // A lost link marks the device not connected after the transfer has stopped: the status
    // line shows the device's own status, and the message says what the transfer left.
    const char* lost = "Off Line: connection lost";
    const QString endedBy = "The device ended the preset transfer. ";
    const QString silence = "The device does not answer. The preset transfer was stopped.";
    const QString linkLost =
        "The connection to the device was lost. The preset transfer was stopped. ";
    const QString noPreset = "No preset of the presets file all.zpdt was stored on the device";
    const QString keptPresets = ". The device keeps its presets as they were.";
    const QString firstInPart = "; preset 1 was sent only in part and not stored" + keptPresets;
    const QString in2InPart =
        "In 1 of the preset file one.zdat was sent; In 2 may have been sent only in part. The "
        "device keeps its own values for the rest.";
    const Case cases[] = {
        {recall, finished, "Connection OK", {}},
        {recall, silent, noAnswer, silence},
        {recall, linkClosed, lost, {}},
        {store, finished, "Connection OK", {}},
        {store, silent, noAnswer, silence},
        {store, linkClosed, lost, {}},
        {single, finished, "Downsync OK", {}},
        {single, sd0, byDevice, endedBy + in2InPart},
        {single, pd0, byDevice, endedBy + in2InPart},
        {single, silent, noAnswer,
         silence + " Nothing of the preset file one.zdat was sent. The device keeps its own "
                   "values."},
        {single, linkClosed, lost,
         linkLost + "No channel of the preset file one.zdat was sent whole; In 1 may have been "
                    "sent only in part. The device keeps its own values for the rest."},
        {single, quit, nullptr, {}},
        {all, finished, "Connection OK", {}},
        {all, sd0, byDevice, endedBy + noPreset + firstInPart},
        {all, pd0, byDevice, endedBy + noPreset + keptPresets},
        {all, silent, noAnswer, silence + " " + noPreset + keptPresets},
        {all, linkClosed, lost, linkLost + noPreset + firstInPart},
        {all, fileCut, "Downsync ended early: the preset file is incomplete", {}},
        {upload_, silent, noAnswer,
         silence + " No preset was read; up.zpdt was not written. The device's presets are "
                   "unchanged."},
        // (how many presets were read before the link went is not fixed here)
        {upload_, linkClosed, lost, linkLost},
        {upload_, quit, nullptr, {}},
    };
    const char* flowNames[] = {"recall", "store", "single", "all", "upload"};
    const char* causeNames[] = {"finished", "sd0", "pd0", "silent", "link closed", "file cut",
                                "quit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(flowNames[c.flow]) + " / " + causeNames[c.cause]);
        a.behaviour = c.cause == silent ? FakeProcessor::Behaviour::Silent
                                        : FakeProcessor::Behaviour::Normal;
        settle(100);  // what the fake sent before is taken in first
        prompts.messages.clear();
        views.calls.clear();
        views.visible = {Win::window1, Win::Window2};
        m->chnlselect = 10;  // the editor's channel: output 3
        m->ioselect = 1;
        const QString allFile = writeFile("all.zpdt", allText);
        // The processor ends a download part-way: it answers the third element frame (or
        // the opening "%PD0") with a record that ends it.
        int elementFrames = 0;
        a.answerWith = [&](const Frame& f, int dev) -> QByteArray {
            const QByteArray code = f.records.first().code;
            const bool element = !code.startsWith('%');
            if (element) ++elementFrames;
            if (c.cause == sd0 && element && elementFrames == 3)
                return ReplyWriter::block("%SD0", {valueRecord(0, 0, 0, 0)}, dev, true);
            const bool opening = code == "%PD0" && f.records.first().value == 1;
            if (c.cause == pd0 && ((c.flow == all && opening) || (element && elementFrames == 3)))
                return ReplyWriter::block("%PD0", {valueRecord(0, 0, 0, 1)}, dev, true);
            return {};
        };

        switch (c.flow) {
            case recall:
                m->presets().recall(2);
                break;
            case store:
                m->presets().store(3, QStringLiteral("KEEP"));
                break;
            case single:
                prompts.files = {one};
                m->presets().sendOnePreset();
                break;
            case all:
                prompts.files = {allFile};
                m->presets().sendAllPresets();
                break;
            case upload_:
                prompts.answers = {true};
                prompts.files = {upload};
                m->presets().saveAllPresets();
                break;
        }
        ASSERT_TRUE(m->presets().running());
        ASSERT_EQ(m->sequence(), Sequence::presetTransfer);
        // What a step refused meanwhile is told.
        const char* busy[] = {"Preset recall in progress: please wait",
                              "Preset store in progress: please wait",
                              "Downsync in progress: please wait",
                              "Downsync in progress: please wait", "Upsync in progress: please wait"};
        EXPECT_EQ(m->busyText(), busy[c.flow]);
        // Under way (a recall or store is over within a few replies: its link goes at once).
        if (c.cause != linkClosed || (c.flow != recall && c.flow != store)) {
            pump(c.cause == silent ? 20 : 2000);
            pump(c.cause == silent ? 20 : 2000);
        }
        switch (c.cause) {
            case silent:
                clock.advance(m->presets().answerLimit);
                pump(20);
                break;
            case linkClosed:
                a.dropConnections();
                break;
            case fileCut: {
                QFile f(allFile);
                ASSERT_TRUE(f.resize(cutAt));
                break;
            }
            case quit:
                m->presets().quit();
                break;
            default:
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 3000));
        settle();
        pump(20);  // the tick that shows what the end has to tell
        // What the end marked is drawn when its frame comes. This clock moves only when the
        // engine waits, so a round begun in the tick the transfer ended would otherwise wait
        // for ever: one frame passes, and the windows are drawn.
        clock.advance(1);
        ASSERT_TRUE(windowsUpToDate(*m));

        EXPECT_FALSE(m->presets().fileOpen());
        EXPECT_FALSE(m->sequenceRunning());
        EXPECT_EQ(m->mode, modeidle);
        if (c.status) {
            EXPECT_EQ(status(), c.status);
        }
        if (c.flow == single || c.flow == all) {
            EXPECT_EQ(m->chnlselect, 10);
            EXPECT_EQ(m->ioselect, 1);
            EXPECT_TRUE(views.calls.contains("refresh Window2"));
        }
        QStringList told = c.told.isEmpty() ? QStringList{} : QStringList{c.told};
        if (c.cause == fileCut)
            told = QStringList{
                "The preset file ends before its closing line: it may be incomplete. What it "
                "held was sent.",
                QStringLiteral("1 preset group of the file has no closing line: it was left out, "
                               "and the device keeps that preset as it was: Preset%1_ at line "
                               "%2.\n1 line of the preset file could not be used and was not "
                               "sent: line %3.")
                    .arg(QString::fromLatin1(cutGroup.mid(7, 2)))
                    .arg(cutGroupLine)
                    .arg(cutLine)};
        if (c.flow == upload_ && c.cause == linkClosed) {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages[0].startsWith(c.told));
            EXPECT_TRUE(prompts.messages[0].contains(
                "; up.zpdt was not written. The device's presets are unchanged"))
                << prompts.messages[0].toStdString();
        } else {
            EXPECT_EQ(prompts.messages, told) << prompts.messages.join('|').toStdString();
        }

        // Free again: Synchronize reads the device, a recall runs, the device list may switch.
        a.behaviour = FakeProcessor::Behaviour::Normal;
        a.answerWith = nullptr;
        const int reads = a.readRequests();
        ASSERT_TRUE(m->_ToolsSYNCHRONIZE_Action());
        ASSERT_TRUE(sequenceDone());
        EXPECT_EQ(a.readRequests(), reads + 1);
        const qsizetype recalls = a.recalls.size();
        m->presets().recall(5);
        ASSERT_TRUE(spinUntil([&] { return !m->presets().running(); }));
        ASSERT_EQ(a.recalls.size(), recalls + 1);
        EXPECT_EQ(a.recalls.last(), 5);
        EXPECT_FALSE(m->sequenceRunning());
        Main::SequenceScope click(*m, Sequence::switchDevice, true);
        EXPECT_TRUE(click);
    }
}

// The all-presets file of an upload holds the 30 presets as the processor sent them, even
// where a per-preset file could not be written: one that cannot be replaced (a link to a file
// the system keeps read-only, whose old text must not reach the backup) and one that cannot
// be created (a folder stands in its place). Both are named.
TEST_F(PresetsE2E, TheBackupHoldsEveryPresetAsReadWhateverHappensToItsFiles) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1, [this] {
        FakeProcessor& a = *fakes[0];
        for (int p = 0; p < 30; ++p) {
            a.stored[static_cast<size_t>(p)] = distinctRecord(200 + p, QString());
            setName(a.presets, p, QStringLiteral("P%1").arg(p + 1));
        }
    }));
    FakeProcessor& a = *fakes[0];
    const device before = a.record;
    QDir target(dir.path());
    const QString readOnly = target.filePath(zdata::presetFileName(a.presets, 5));
    const QString blocked = target.filePath(zdata::presetFileName(a.presets, 12));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), readOnly));
    ASSERT_TRUE(target.mkdir(QFileInfo(blocked).fileName()));

    const QString all = target.filePath("show.zpdt");
    prompts.answers = {true};
    prompts.files = {all};
    m->presets().saveAllPresets();
    ASSERT_TRUE(spinUntil([&] { return a.recalls.size() == 31 && !m->presets().running(); },
                          20000));
    tick();  // the message comes on the tick after the reply that wrote the file

    std::array<QList<QByteArray>, 30> groups;
    for (int p = 0; p < 30; ++p) {
        device held = before;
        copyPresetData(*a.stored[static_cast<size_t>(p)], held);
        groups[static_cast<size_t>(p)] = zdata::channelGroups(held);
    }
    EXPECT_EQ(readFile(all), zdata::allPresetsFile(groups));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("2 of the 30 preset files could not be written in %1: "
                                         "Preset05_P5.zdat, Preset12_P12.zdat. show.zpdt holds "
                                         "their presets all the same.")
                              .arg(QDir::toNativeSeparators(dir.path()))});
}

// The upload on a full disk: the all-presets file and the 30 preset files that were there
// stay byte for byte, and the user is told which files were not written.
TEST_F(PresetsE2E, AnUploadOnAFullDiskKeepsEveryOldFileAndSaysWhich) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1, [this] {
        for (int p = 0; p < 30; ++p)
            setName(fakes[0]->presets, p, QStringLiteral("P%1").arg(p + 1));
    }));
    FakeProcessor& a = *fakes[0];
    QStringList names;
    for (int p = 1; p <= 30; ++p) {
        names << zdata::presetFileName(a.presets, p);
        writeFile(names.last(), "an earlier upload's preset " + QByteArray::number(p) + "\r\n");
    }
    const QByteArray oldAll = "an earlier upload's presets\r\n";
    const QString all = writeFile("show.zpdt", oldAll);

    prompts.answers = {true};
    prompts.files = {all};
    {
        FullDisk full;
        m->presets().saveAllPresets();
        EXPECT_TRUE(spinUntil([&] { return a.recalls.size() == 31 && !m->presets().running(); },
                              20000));
    }
    tick();  // the messages come on the tick after the reply that wrote the files

    EXPECT_EQ(readFile(all), oldAll);
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(readFile(QDir(dir.path()).filePath(names[p - 1])),
                  "an earlier upload's preset " + QByteArray::number(p) + "\r\n")
            << p;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 31);
    ASSERT_EQ(prompts.messages.size(), 2) << prompts.messages.join('|').toStdString();
    EXPECT_TRUE(prompts.messages[0].startsWith("show.zpdt could not be written: "))
        << prompts.messages[0].toStdString();
    EXPECT_EQ(prompts.messages[1],
              QStringLiteral("30 of the 30 preset files could not be written in %1: %2.")
                  .arg(QDir::toNativeSeparators(dir.path()), names.join(", ")));
}

// The preset-file flows check the device's password and locks themselves: refused, they send
// nothing, open no dialog and say why. Logged on, the locks no longer hold.
TEST_F(PresetsE2E, PresetFileFlowsRespectThePasswordAndTheLocks) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const QString one = writeFile("one.zdat", zdata::singlePresetFile(a.record));
    enum Flow { sendOne, sendAll, saveAll };
    struct Case {
        const char* what;
        std::vector<int> locks;
        bool password;
        Flow flow;
        const char* message;
    };
    const Case cases[] = {
        {"password", {}, true, sendOne,
         "The device is password protected: log on to it first. Nothing was sent."},
        {"password", {}, true, sendAll,
         "The device is password protected: log on to it first. Nothing was sent."},
        {"password", {}, true, saveAll,
         "The device is password protected: log on to it first. Nothing was sent."},
        {"store lock", {lockPresetStore}, false, sendAll,
         "Preset Store is locked on the device. Nothing was sent."},
        {"recall lock", {lockPresetRecall}, false, saveAll,
         "Preset Recall is locked on the device. Nothing was sent."},
        {"in-signal lock", {lockInSignal}, false, sendOne,
         "In-Signal is locked on the device. Nothing was sent."},
        {"mute lock", {lockMute}, false, sendOne, "Mute is locked on the device. Nothing was sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device& rec = m->cur();
        rec.lock.fill(0);
        for (int f : c.locks) rec.lock[f] = 1;
        rec.pwd.fill(0);
        if (c.password) rec.pwd[0] = 5;
        rec.loggedon = 0;
        a.frames.clear();
        prompts.messages.clear();
        prompts.dialogs.clear();
        prompts.questions.clear();
        prompts.answers = {true};
        prompts.files = {one};
        if (c.flow == sendOne) m->presets().sendOnePreset();
        if (c.flow == sendAll) m->presets().sendAllPresets();
        if (c.flow == saveAll) m->presets().saveAllPresets();
        settle();
        EXPECT_EQ(prompts.messages, QStringList{c.message});
        EXPECT_TRUE(prompts.dialogs.isEmpty());
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_TRUE(a.frames.isEmpty());
        EXPECT_FALSE(m->sequenceRunning());
        EXPECT_EQ(m->mode, modeidle);
        // The check after the dialog, where the button's own start goes on.
        if (c.flow == sendOne) {
            prompts.messages.clear();
            EXPECT_FALSE(m->presets().startSingleDownload(one));
            EXPECT_EQ(prompts.messages, QStringList{c.message});
            settle();
            EXPECT_TRUE(a.frames.isEmpty());
        }
    }

    // Logged on, every lock set: the single-preset file goes out.
    device& rec = m->cur();
    rec.lock.fill(1);
    rec.loggedon = 1;
    prompts.messages.clear();
    prompts.files = {one};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 400));
    EXPECT_EQ(status(), "Downsync OK");
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Values a preset file carries are held to their parameter's range before they are stored or
// sent; the end of the download says how many were moved.
TEST_F(PresetsE2E, PresetFileValuesAreHeldToTheirRange) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const QByteArray file =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Audio>\r\n    <In1>\r\n"
        "      <Int_LVL0>884735</Int_LVL0>\r\n      <Int_DLY3>70000</Int_DLY3>\r\n"
        "      <Int_EQT0>9,1,-4</Int_EQT0>\r\n      <Int_CMX0>40</Int_CMX0>\r\n"
        "      <Int_MTR0>884735,3</Int_MTR0>\r\n    </In1>\r\n    <Out2>\r\n"
        "      <Int_LMT0>81</Int_LMT0>\r\n      <Int_MIX0>161,162</Int_MIX0>\r\n"
        "      <Int_XTP0>900,0</Int_XTP0>\r\n    </Out2>\r\n  </Audio>\r\n</Root>\r\n";
    prompts.files = {writeFile("wide.zdat", file)};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
    pump(20);

    EXPECT_EQ(a.record.gain[0], 220);
    EXPECT_EQ(a.record.delay[0], 62400);
    EXPECT_EQ(a.record.peq[0].typ[0], 4);
    EXPECT_EQ(a.record.peq[0].typ[1], 1);
    EXPECT_EQ(a.record.peq[0].typ[2], 0);
    EXPECT_EQ(a.record.cmx[0], 39);
    EXPECT_EQ(a.record.lmt[1], 80);
    EXPECT_EQ(a.record.mix[1].lvl[0], 161);
    EXPECT_EQ(a.record.mix[1].lvl[1], 161);
    EXPECT_EQ(m->cur().gain[0], 220);  // the record holds what was sent
    EXPECT_EQ(m->cur().cmx[0], 39);
    // The meter readings and the taps, which no editor sets, keep what three digits carry.
    EXPECT_EQ(recordsWith(a, "MTR0").first().value, 884735);
    EXPECT_EQ(recordsWith(a, "XTP0").first().value, 900);
    EXPECT_EQ(status(), "Downsync done: the preset file was not sent as written");
    EXPECT_EQ(prompts.messages,
              QStringList{"7 values of the preset file lay outside their range: each was sent "
                          "as the nearest value in range.\n2 lines of the preset file carried "
                          "fewer values than their elements have: only those were sent, the "
                          "others were left as they were: lines 7, 13."})
        << prompts.messages.join('|').toStdString();
}

// What a valid file puts on the wire, from its opening command to its closing one: each
// element of the file reaches the processor with its code, its channel, its slots and its
// values as the file writes them, in the file's order, and each preset group that ends is
// stored as its preset.
TEST_F(PresetsE2E, AValidFilesWireStaysAsItWas) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    // The file's elements and stores as lines, read from its text.
    const auto fileSteps = [](const QByteArray& file) {
        static const QRegularExpression group(QStringLiteral("^<(In|Out)([1-8])>$"));
        static const QRegularExpression element(
            QStringLiteral("^<Int_(\\w{4})>([^<]*)</Int_\\1>$"));
        static const QRegularExpression presetEnd(QStringLiteral("^</Preset(\\d\\d)_>$"));
        QStringList steps;
        QString channel;
        for (const QByteArray& raw : file.split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (const auto g = group.match(line); g.hasMatch()) {
                channel = g.captured(1) + g.captured(2);
            } else if (const auto e = element.match(line); e.hasMatch()) {
                const QStringList values = e.captured(2).split(',');
                QStringList slotsOf;
                if (values.size() > 1)
                    for (qsizetype k = 0; k < values.size(); ++k) slotsOf << QString::number(k);
                steps << QStringLiteral("%1 %2 slots {%3} values {%4}")
                             .arg(channel, e.captured(1), slotsOf.join(','), values.join(','));
            } else if (const auto p = presetEnd.match(line); p.hasMatch()) {
                steps << QStringLiteral("store preset %1").arg(p.captured(1).toInt());
            }
        }
        return steps;
    };
    // The same, decoded from the frames the processor received after the opening command,
    // up to the closing one.
    const auto wireSteps = [&](const QByteArray& opening) {
        QStringList steps;
        for (const Frame& f : a.frames) {
            EXPECT_TRUE(f.checksumOk) << f.bytes.toHex().toStdString();
            const QList<Record>& rs = f.records;
            if (rs.isEmpty()) continue;
            if (rs.first().code == opening) {
                if (rs.first().value == 0) break;  // the closing command
                continue;
            }
            if (rs.first().code == "%PS0") {
                steps << QStringLiteral("store preset %1").arg(rs.first().value + 1);
                continue;
            }
            // An element's records follow each other; each slot of one with several names
            // its slot.
            for (qsizetype i = 0; i < rs.size();) {
                qsizetype j = i + 1;
                while (j < rs.size() && rs[j].code == rs[i].code) ++j;
                QStringList slotsOf, values;
                for (qsizetype k = i; k < j; ++k) {
                    if (j - i > 1) slotsOf << QString::number(rs[k].idx);
                    values << QString::number(rs[k].value);
                }
                steps << QStringLiteral("%1%2 %3 slots {%4} values {%5}")
                             .arg(rs[i].io == 0 ? "In" : "Out")
                             .arg(rs[i].ch + 1)
                             .arg(QString::fromLatin1(rs[i].code), slotsOf.join(','),
                                  values.join(','));
                i = j;
            }
        }
        return steps;
    };
    // Names the first step in which the wire differs from the file.
    const auto expectSame = [](const QStringList& wire, const QStringList& file) {
        for (qsizetype i = 0; i < qMax(wire.size(), file.size()); ++i) {
            if (wire.value(i) == file.value(i)) continue;
            ADD_FAILURE() << "step " << i + 1 << " of " << file.size() << ": the file has \""
                          << file.value(i).toStdString() << "\", the wire \""
                          << wire.value(i).toStdString() << '"';
            break;
        }
        EXPECT_EQ(wire.size(), file.size());
    };

    // One preset, every element of every channel.
    const QByteArray single = zdata::singlePresetFile(distinctRecord(77, {}));
    const QString one = writeFile("one.zdat", single);
    a.frames.clear();
    prompts.files = {one};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 400));
    settle();
    EXPECT_EQ(status(), "Downsync OK");
    const QStringList singleSteps = fileSteps(single);
    ASSERT_GT(singleSteps.size(), 16) << "the file's elements were not read";
    expectSame(wireSteps("%SD0"), singleSteps);

    // Presets 1, 7 and 30 with data, the others empty groups.
    std::array<QList<QByteArray>, 30> groups;
    for (int p : {0, 6, 29}) groups[size_t(p)] = zdata::channelGroups(distinctRecord(300 + p, {}));
    const QByteArray allFile = zdata::allPresetsFile(groups);
    const QString all = writeFile("all.zpdt", allFile);
    a.frames.clear();
    prompts.files = {all};
    m->presets().sendAllPresets();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 2000));
    settle();
    EXPECT_EQ(a.stores.size(), 30);
    const QStringList allSteps = fileSteps(allFile);
    ASSERT_EQ(allSteps.filter(QRegularExpression("^store ")).size(), 30);
    expectSame(wireSteps("%PD0"), allSteps);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('|').toStdString();
}

// An empty or binary preset file, or one with no preset the processor would store, sends
// nothing at all: the processor keeps the preset it plays, and the user is told which file
// held nothing (after the step, not inside it).
TEST_F(PresetsE2E, AFileWithNoPresetDataSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    a.stored[4] = distinctRecord(50, QString());
    m->presets().recall(4);
    ASSERT_TRUE(spinUntil([&] { return !m->presets().running(); }));
    settle();
    ASSERT_EQ(a.recalls, QList<int>{4});

    QByteArray binary("\x89PNG\r\n\x1a\n\0\0", 10);
    for (int i = 0; i < 4096; ++i) binary += char((i * 37 + 11) & 0xff);
    const QByteArray header =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Format>ZData</Format>\r\n"
        "  <Version>9.02</Version>\r\n";
    const QByteArray in1 = "    <In1>\r\n      <Int_LVL0>33</Int_LVL0>\r\n    </In1>\r\n";
    QByteArray emptyGroups = header;
    for (int p = 1; p <= 30; ++p)
        emptyGroups += "  <" + zdata::presetTag(p) + ">\r\n  </" + zdata::presetTag(p) + ">\r\n";
    emptyGroups += "</Root>\r\n";
    struct Case {
        const char* name;
        bool all;
        QByteArray text;
    };
    const Case cases[] = {
        {"empty.zpdt", true, {}},
        {"binary.zpdt", true, binary},
        {"groups.zpdt", true, emptyGroups},                       // 30 empty groups
        {"loose.zpdt", true, header + in1 + "</Root>\r\n"},       // outside any group
        {"open.zpdt", true, header + "  <Preset01_>\r\n" + in1},  // no group ends
        {"empty.zdat", false, {}},
        {"binary.zdat", false, binary},
        {"header.zdat", false, header + "  <Audio>\r\n  </Audio>\r\n</Root>\r\n"},
        {"single.zdat", false, header + "  <Audio>\r\n      <Int_LVL0>33</Int_LVL0>\r\n"},
    };
    for (bool online : {true, false}) {
        m->cur().connected = online ? 1 : 0;
        for (const Case& c : cases) {
            if (c.all && !online) continue;  // the button needs a connected device
            SCOPED_TRACE(std::string(c.name) + (online ? "" : " off line"));
            const device program = m->cur();
            const device processor = a.record;
            a.frames.clear();
            views.calls.clear();
            prompts.messages.clear();
            prompts.files = {writeFile(c.name, c.text)};
            if (c.all)
                m->presets().sendAllPresets();
            else
                m->presets().sendOnePreset();
            EXPECT_TRUE(prompts.messages.isEmpty());  // told after the step
            EXPECT_FALSE(m->presets().running());
            EXPECT_FALSE(m->presets().fileOpen());
            EXPECT_FALSE(m->sequenceRunning());
            EXPECT_EQ(m->mode, modeidle);
            settle();
            EXPECT_TRUE(a.frames.isEmpty());
            EXPECT_EQ(a.recalls, QList<int>{4});
            EXPECT_TRUE(a.stores.isEmpty());
            EXPECT_EQ(differences(a.record, processor), "");
            EXPECT_EQ(differences(m->cur(), program), "");
            EXPECT_FALSE(views.calls.contains("hide Window5"));
            EXPECT_FALSE(views.calls.contains("close window1"));
            EXPECT_EQ(prompts.messages, QStringList{QString::fromLatin1(c.name) +
                                                    " holds no preset data. Nothing was sent."});
        }
    }
}

// Hostile numbers and lines in a single-preset file: every value that is not a number within
// its range is counted as the wire carries it, every line that cannot be used is counted and
// the first are named by number, and the end does not say "Downsync OK".
TEST_F(PresetsE2E, HostileValuesAndLinesAreCountedAsSent) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const device before = a.record;
    QByteArray manyItems;
    for (int i = 0; i < 5000; ++i) manyItems += (i ? "," : "") + QByteArray::number(100 + i);
    QByteArray file =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Format>ZData</Format>\r\n"
        "  <Version>9.02</Version>\r\n  <Audio>\r\n"          // lines 1-5
        "    <In1>\r\n"                                       // 6
        "      <Int_NCH0>1e9,NaN,-1,65,66,67</Int_NCH0>\r\n"  // 7: 2 no numbers, 1 out of range
        "      <Int_MUT0>-2147483649</Int_MUT0>\r\n"          // 8: out of range
        "      <Int_LVL0>99999999999</Int_LVL0>\r\n"          // 9: out of range
        "      <Int_EQF0>" +
        manyItems +
        "</Int_EQF0>\r\n"                                     // 10: far too long
        "      <Int_EQT0>0,1,2,3,4,0,1,2,3</Int_EQT0>\r\n"    // 11: nine values
        "      <Int_DLY3>100</Int_DLY3>\r\n"                  // 12
        "    </In1>\r\n";                                     // 13
    for (int i = 0; i < 20000; ++i) file += "  <Audio>\r\n";  // 14..20013
    file += "  </Audio>\r\n</Root>\r\n";
    prompts.files = {writeFile("hostile.zdat", file)};
    a.frames.clear();
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
    settle();
    pump(20);

    QList<int> name;
    for (const Record& r : recordsWith(a, "NCH0")) name << r.value;
    EXPECT_EQ(name, (QList<int>{1, 0, 0, 65, 66, 67}));
    ASSERT_EQ(recordsWith(a, "MUT0").size(), 1);
    EXPECT_EQ(recordsWith(a, "MUT0").first().value, 0);
    ASSERT_EQ(recordsWith(a, "LVL0").size(), 1);
    EXPECT_EQ(recordsWith(a, "LVL0").first().value, 220);
    EXPECT_TRUE(recordsWith(a, "EQF0").isEmpty());
    EXPECT_TRUE(recordsWith(a, "EQT0").isEmpty());
    ASSERT_EQ(recordsWith(a, "DLY3").size(), 1);
    EXPECT_EQ(recordsWith(a, "DLY3").first().value, 100);
    EXPECT_EQ(a.record.peq[0].frq, before.peq[0].frq);
    EXPECT_EQ(a.record.peq[0].typ, before.peq[0].typ);
    EXPECT_EQ(a.record.gain[0], 220);
    EXPECT_EQ(m->cur().gain[0], 220);

    EXPECT_EQ(status(), "Downsync done: the preset file was not sent as written");
    EXPECT_EQ(prompts.messages,
              QStringList{"3 values of the preset file lay outside their range: each was sent "
                          "as the nearest value in range.\n"
                          "2 values of the preset file were not numbers: each was sent as the "
                          "number its text begins with (0 when none), held to its range.\n"
                          "20002 lines of the preset file could not be used and were not sent: "
                          "lines 10, 11, 14, 15, 16 and 19997 more."});
}

// A line with fewer values than its element has: the wire carries the values it holds (as it
// always did), the processor keeps its other slots, and so does the program's record; each
// such line is counted by number in the end's report, which is not "Downsync OK".
TEST_F(PresetsE2E, AShortLineStoresOnlyTheSlotsItCarries) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const QByteArray head =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Audio>\r\n";  // 1-3
    struct Case {
        const char* what;
        QByteArray group;  // lines 4 to 6
        QByteArray code;
        int sent;  // values on the wire
    };
    const Case cases[] = {
        {"EQF0 2 of 8", "    <In1>\r\n      <Int_EQF0>500,510</Int_EQF0>\r\n    </In1>\r\n", "EQF0",
         2},
        {"NCH0 3 of 6", "    <In2>\r\n      <Int_NCH0>40,41,42</Int_NCH0>\r\n    </In2>\r\n",
         "NCH0", 3},
        {"MIX0 1 of 8", "    <Out3>\r\n      <Int_MIX0>150</Int_MIX0>\r\n    </Out3>\r\n", "MIX0",
         1},
    };
    QByteArray all = head;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(differences(m->cur(), a.record), "");
        a.frames.clear();
        prompts.messages.clear();
        prompts.files = {writeFile("short.zdat", head + c.group + "  </Audio>\r\n</Root>\r\n")};
        m->presets().sendOnePreset();
        ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
        pump(20);
        EXPECT_EQ(recordsWith(a, c.code).size(), c.sent);
        EXPECT_EQ(differences(m->cur(), a.record), "");
        EXPECT_EQ(status(), "Downsync done: the preset file was not sent as written");
        EXPECT_EQ(prompts.messages,
                  QStringList{"1 line of the preset file carried fewer values than its element "
                              "has: only those were sent, the others were left as they were: "
                              "line 5."});
        all += c.group;
    }
    // The three in one file: each counted and named.
    prompts.messages.clear();
    prompts.files = {writeFile("short.zdat", all + "  </Audio>\r\n</Root>\r\n")};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
    pump(20);
    EXPECT_EQ(differences(m->cur(), a.record), "");
    EXPECT_EQ(prompts.messages,
              QStringList{"3 lines of the preset file carried fewer values than their elements "
                          "have: only those were sent, the others were left as they were: "
                          "lines 5, 8, 11."});
}

// The processor's codes tell letter case apart: a code written in another case goes out in
// the processor's spelling, and is counted; only "EQB0" itself is the band width, so "eqb0"
// goes out as the bypass EQb0; EQB0 and EQb0 as written stay two elements.
TEST_F(PresetsE2E, ACodeInAnotherLetterCaseIsSentOnlyInTheProcessorsSpelling) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    const QByteArray file =
        "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n  <Audio>\r\n"  // 1-3
        "    <In1>\r\n"                                                            // 4
        "      <Int_lvl0>154</Int_lvl0>\r\n"                                       // 5
        "      <Int_Dly3>700</Int_Dly3>\r\n"                                       // 6
        "      <Int_EQB0>9,9,9,9,9,9,9,9</Int_EQB0>\r\n"                           // 7
        "      <Int_EQb0>1,0,1,0,1,0,1,0</Int_EQb0>\r\n"                           // 8
        "      <Int_eqb0>0,1,0,1,0,1,0,1</Int_eqb0>\r\n"                           // 9
        "    </In1>\r\n  </Audio>\r\n</Root>\r\n";
    a.frames.clear();
    prompts.files = {writeFile("case.zdat", file)};
    m->presets().sendOnePreset();
    ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
    pump(20);

    EXPECT_EQ(a.record.gain[0], 154);
    EXPECT_EQ(a.record.delay[0], 700);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(a.record.peq[0].bw[b], 9) << b;
        EXPECT_EQ(a.record.peq[0].bp[b], b % 2) << b;  // line 9 after line 8
    }
    EXPECT_EQ(differences(m->cur(), a.record), "");
    QList<QByteArray> codes;  // the download's, the meter polls after it aside
    for (const Frame& f : a.frames)
        for (const Record& r : f.records)
            if (!codes.contains(r.code) && r.code != "MTR0") codes << r.code;
    EXPECT_EQ(codes, (QList<QByteArray>{"%SD0", "LVL0", "DLY3", "EQB0", "EQb0"}))
        << codes.join(' ').toStdString();
    EXPECT_EQ(status(), "Downsync done: the preset file was not sent as written");
    EXPECT_EQ(prompts.messages,
              QStringList{"3 lines of the preset file wrote their element codes in another "
                          "letter case: each was sent under the code's own spelling: line 5 as "
                          "LVL0, line 6 as DLY3, line 9 as EQb0."});
}

// A preset group of an all-presets file left open (another group opens, or the file ends,
// before its closing line, or only another preset's closing line follows it): nothing of it
// reaches the processor, neither stored nor into the processor's current settings; the groups
// that close are stored as usual, and the end names the open group by its line, and the group
// its preset was stored from when another one closed (and a closing line of another preset as
// a line that could not be used). A preset given more than once is stored once, from its last
// group, and named by the line of that group and those of the groups left out. Either way the
// end says the file was not sent as written.
TEST_F(PresetsE2E, PresetGroupsLeftOpenOrGivenTwiceAreLeftOutAndNamed) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    for (int p = 0; p < 30; ++p) a.stored[static_cast<size_t>(p)] = distinctRecord(60 + p, {});
    const auto kept = a.stored;
    const QByteArray head = "<?xml version='1.0'?>\r\n<Root xmlns:id='ZData_v1.00'>\r\n";  // 1-2
    auto in1 = [](int gain) {  // three lines
        return "    <In1>\r\n      <Int_LVL0>" + QByteArray::number(gain) +
               "</Int_LVL0>\r\n    </In1>\r\n";
    };
    auto group = [&](const char* open, int gain, const char* close) {  // five lines
        return QByteArray("  <") + open + ">\r\n" + in1(gain) + "  </" + close + ">\r\n";
    };
    const QString leftOpen =
        "1 preset group of the file has no closing line: it was left out, and the device keeps "
        "that preset as it was: ";
    struct Case {
        const char* what;
        QByteArray text;
        QList<int> stores;
        QList<int> gains;  // the LVL0 values the processor received
        QString told;
    };
    const Case cases[] = {
        {"another group opens",
         head + "  <Preset01_>\r\n" + in1(11) + group("Preset02_", 22, "Preset02_") + "</Root>\r\n",
         {1},
         {22},
         leftOpen + "Preset01_ at line 3."},
        {"the file's closing line comes",
         head + group("Preset02_", 22, "Preset02_") + "  <Preset03_>\r\n" + in1(11) + "</Root>\r\n",
         {1},
         {22},
         leftOpen + "Preset03_ at line 8."},
        {"the file ends",
         head + group("Preset02_", 22, "Preset02_") + "  <Preset03_>\r\n" + in1(11),
         {1},
         {22},
         leftOpen + "Preset03_ at line 8."},
        {"closed by another preset's line",
         head + group("Preset02_", 22, "Preset03_") + group("Preset04_", 44, "Preset04_") +
             "</Root>\r\n",
         {3},
         {44},
         leftOpen + "Preset02_ at line 3.\n1 line of the preset file could not be used and was "
                    "not sent: line 7."},
        {"a preset given twice",
         head + group("Preset04_", 11, "Preset04_") + group("Preset05_", 55, "Preset05_") +
             group("Preset04_", 44, "Preset04_") + "</Root>\r\n",
         {4, 3},
         {55, 44},
         "1 preset is given more than once in the file: its earlier groups were left out: "
         "Preset04_ sent from line 13, left out at line 3."},
        {"a preset given twice, its last group left open",
         head + group("Preset04_", 11, "Preset04_") + group("Preset05_", 55, "Preset05_") +
             "  <Preset04_>\r\n" + in1(44) + "</Root>\r\n",
         {3, 4},
         {11, 55},
         "1 preset group of the file has no closing line: it was left out: Preset04_ at line 13 "
         "(that preset was sent from its group at line 3)."},
        {"a preset given three times",
         head + group("Preset04_", 11, "Preset04_") + group("Preset05_", 55, "Preset05_") +
             group("Preset04_", 22, "Preset04_") + group("Preset04_", 44, "Preset04_") +
             "</Root>\r\n",
         {4, 3},
         {55, 44},
         "1 preset is given more than once in the file: its earlier groups were left out: "
         "Preset04_ sent from line 18, left out at lines 3, 13."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.stored = kept;
        a.stores.clear();
        a.frames.clear();
        prompts.messages.clear();
        prompts.files = {writeFile("named.zpdt", c.text)};
        m->presets().sendAllPresets();
        ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 200));
        pump(20);
        EXPECT_EQ(a.stores, c.stores);
        QList<int> gains;
        for (const Record& r : recordsWith(a, "LVL0")) gains << r.value;
        EXPECT_EQ(gains, c.gains);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(a.stored[size_t(p)]->gain[0], c.stores.contains(p)
                                                        ? c.gains[c.stores.indexOf(p)]
                                                        : kept[size_t(p)]->gain[0])
                << p;
        EXPECT_EQ(a.recalls.last(), 0);  // the closing recall
        const bool cut = c.text.endsWith("</In1>\r\n");
        EXPECT_EQ(status(), cut ? "Downsync ended early: the preset file is incomplete"
                                : "Downsync done: the preset file was not sent as written");
        QStringList told{c.told};
        if (cut)
            told.prepend(
                "The preset file ends before its closing line: it may be incomplete. "
                "What it held was sent.");
        EXPECT_EQ(prompts.messages, told) << prompts.messages.join('|').toStdString();
    }
}

// A transfer that stops before its end (the link lost, the processor silent, the processor
// ending it) says so in one message after the step, naming what the processor now holds: the
// channels of a preset file sent, the presets of a presets file stored, the presets read.
TEST_F(PresetsE2E, AStoppedTransferSaysWhatTheDeviceNowHolds) {
    ASSERT_NO_FATAL_FAILURE(connectFakes(1));
    FakeProcessor& a = *fakes[0];
    for (int p = 0; p < 30; ++p) a.stored[static_cast<size_t>(p)] = distinctRecord(60 + p, {});
    const QString one = writeFile("one.zdat", zdata::singlePresetFile(distinctRecord(77, {})));
    std::array<QList<QByteArray>, 30> groups;
    for (int p = 0; p < 6; ++p)
        groups[size_t(p)] = zdata::channelGroups(distinctRecord(80 + p, {}));
    const QString all = writeFile("all.zpdt", zdata::allPresetsFile(groups));
    const QString upload = QDir(dir.path()).filePath("up.zpdt");

    enum Flow { single, allPresets, upload_ };
    // (the processor ends an upload by answering the read request, or a recall, or the
    // opening "%PU0" 1 itself, with "%PU0" 0)
    enum Cause { lost, silent, byDevice, byDeviceAtRecall, byDeviceAtStart };
    const QString how[] = {
        "The connection to the device was lost. The preset transfer was stopped. ",
        "The device does not answer. The preset transfer was stopped. ",
        "The device ended the preset transfer. ", "The device ended the preset transfer. ",
        "The device ended the preset transfer. "};
    const QString held[] = {
        "In 1 to In 6 of the preset file one.zdat were sent; In 7 may have been sent only in "
        "part. The device keeps its own values for the rest.",
        "Presets 1 to 3 of the presets file all.zpdt were stored on the device; preset 4 was "
        "sent only in part and not stored. The device keeps its other presets as they were.",
        "Presets 1 to 4 were read; up.zpdt was not written. The device's presets are "
        "unchanged; it may be left on preset 5 instead of preset 1."};
    const std::pair<Flow, Cause> cases[] = {
        {single, lost},
        {single, silent},
        {single, byDevice},
        {allPresets, lost},
        {allPresets, silent},
        {allPresets, byDevice},
        {upload_, lost},
        {upload_, silent},
        {upload_, byDevice},
        {upload_, byDeviceAtRecall},
        {upload_, byDeviceAtStart},
    };
    const char* flowNames[] = {"send 1 preset", "send all presets", "save all presets"};
    const char* causeNames[] = {"link lost", "silent", "ended by the device",
                                "ended by the device at a recall",
                                "ended by the device at its start"};
    for (const auto& c : cases) {
        // (Named, not bound: a lambda below captures them.)
        const auto flow = std::get<0>(c);
        const auto cause = std::get<1>(c);
        SCOPED_TRACE(std::string(flowNames[flow]) + " / " + causeNames[cause]);
        a.behaviour = FakeProcessor::Behaviour::Normal;
        a.answerWith = nullptr;
        if (m->cur().connected != 1) {  // the link lost last time: connected again
            ASSERT_TRUE(m->_ToolsSYNCHRONIZE_Action());
            ASSERT_TRUE(sequenceDone());
        }
        settle(100);
        a.stores.clear();
        a.recalls.clear();
        prompts.messages.clear();
        const int reads = a.readRequests();
        // The moment it stops: the first frame of input 7; the first frame of preset 4 after
        // three stores; the read request after the recall of preset 5 (or that recall, or the
        // upload's opening command, whose recall of preset 1 follows it at once).
        bool triggered = false;
        QObject context;
        QObject::connect(&a, &FakeProcessor::frameReceived, &context, [&](const Frame& f) {
            if (triggered || f.records.isEmpty()) return;
            const Record& r = f.records.first();
            const bool element = !r.code.startsWith('%');
            const bool due = flow == single              ? element && r.io == 0 && r.ch == 6
                             : flow == allPresets        ? element && a.stores.size() == 3
                             : cause == byDeviceAtRecall ? r.code == "%PR0" && a.recalls.size() == 4
                             : cause == byDeviceAtStart  ? r.code == "%PU0"
                                                         : f.op == 'R' && a.recalls.size() == 5;
            if (!due) return;
            triggered = true;
            if (flow == upload_ && (cause == byDeviceAtRecall || cause == byDeviceAtStart)) {
                a.answerWith = [&](const Frame&, int dev) {
                    a.answerWith = nullptr;
                    return ReplyWriter::block("%PU0", {valueRecord(0, 0, 0, 0)}, dev, true);
                };
            } else if (flow == upload_ && cause == byDevice) {
                // The read request gets no state, only the end of the upload.
                a.behaviour = FakeProcessor::Behaviour::Silent;
                a.sendRaw(ReplyWriter::block("%PU0", {valueRecord(0, 0, 0, 0)}, r.dev, true));
            } else if (cause == byDevice) {
                a.answerWith = [&, flow](const Frame&, int dev) {
                    a.answerWith = nullptr;
                    return ReplyWriter::block(flow == single ? "%SD0" : "%PD0",
                                              {valueRecord(0, 0, 0, 0)}, dev, true);
                };
            } else {
                a.behaviour = FakeProcessor::Behaviour::Silent;  // this frame goes unanswered
            }
        });
        switch (flow) {
            case single:
                prompts.files = {one};
                m->presets().sendOnePreset();
                break;
            case allPresets:
                prompts.files = {all};
                m->presets().sendAllPresets();
                break;
            case upload_:
                prompts.answers = {true};
                prompts.files = {upload};
                m->presets().saveAllPresets();
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return triggered; }, 2000));
        if (cause == lost) a.dropConnections();
        if (cause == silent) {
            pump(20);
            clock.advance(m->presets().answerLimit);
        }
        ASSERT_TRUE(pumpUntil([&] { return !m->presets().running(); }, 100));
        pump(20);  // the tick that tells
        settle();
        // Ended at its start, the upload read nothing; the recall of preset 1 that went with
        // its opening command is answered after the end, and the device is read again for it.
        const QString told = cause == byDeviceAtStart
                                 ? "No preset was read; up.zpdt was not written. The device's "
                                   "presets are unchanged."
                                 : held[flow];
        EXPECT_EQ(prompts.messages, QStringList{how[cause] + told})
            << prompts.messages.join('|').toStdString();
        if (cause == byDeviceAtStart) {
            ASSERT_TRUE(pumpUntil([&] { return !m->sequenceRunning(); }, 100));
            EXPECT_EQ(a.recalls, QList<int>{0});
            EXPECT_EQ(a.readRequests(), reads + 1);
            EXPECT_EQ(differences(m->cur(), a.record), "");
        }
        EXPECT_FALSE(m->sequenceRunning());
        // The status line ends on how the transfer ended, whatever the device says after it.
        if (cause != lost && cause != silent) {
            EXPECT_EQ(status(), flow == upload_ ? "Upsync ended by the device"
                                                : "Downsync ended by the device");
        }
    }
}
