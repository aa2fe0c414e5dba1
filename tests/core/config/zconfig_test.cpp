// The configuration text: exact bytes of a written file, reading by line position, and
// files that are damaged or hostile.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <limits>
#include <map>

#include "model/main.h"

using namespace qv;

namespace {

// Runs savefile into an in-memory buffer and returns its exact bytes. A false return is recorded
// as a test failure without stopping the test, and the buffer's contents are still returned.
QByteArray writeText(Main& m) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(m.configFiles().savefile(buf));
    return buf.data();
}

// Feeds the bytes to the plain reader, readconfigfile; its result, if any, is not looked at, and
// tests inspect the state afterwards.
void readText(Main& m, const QByteArray& text) {
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    m.configFiles().readconfigfile(buf);
}

QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    // Every line, the last included, ends in CRLF like the writer's output; an empty list gives an
    // empty text.
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// 32 list items, all 0 but the ones given.
QString items32(std::map<int, int> set) {
    QStringList items;
    // set.count is checked before set[i], so the lookup never inserts. For example,
    // items32({{5,1}}) gives five zeros, a 1, then 26 zeros: 32 items joined by 31 commas.
    for (int i = 0; i < 32; ++i) items << QString::number(set.count(i) ? set[i] : 0);
    return items.join(',');
}

// A state with a distinct value in every carried place, negatives and a full-length name.
void fillRich(Main& m) {
    m.numdevices = 12;
    m.comtyp = 1;
    // Sixteen devices get alternating on-line flags and ports from -1 to 14, so device 0 carries
    // the -1 that the checked reader's port range allows. Element 16 of these arrays is not set
    // here.
    for (int i = 0; i <= 15; ++i) {
        m.online[i] = i % 2;
        m.comprt[i] = i - 1;
        m.ip1[i] = 192;
        m.ip2[i] = 168;
        m.ip3[i] = i;
        m.ip4[i] = 100 + i;
    }
    m.dlytmp = -7;
    // The trailing space is part of the unit, and the round-trip tests expect it back.
    m.dlyunit = "m ";
    m.rect[0] = 10;
    m.rect[1] = -20;
    m.rect[2] = 300;
    m.rect[3] = 4000;
    m.plotmin = -60;
    m.plotmax = 25;
    // Row r gets r*16, 255-r, r; for example, row 3 is 48, 252, 3. Rows 0 to 7 are written as the
    // Color_GraphMag lines and rows 8 to 15 as Color_GraphPhase; column 3 is not set.
    for (int r = 0; r <= 15; ++r) {
        m.col.set(r, 0, r * 16);
        m.col.set(r, 1, 255 - r);
        m.col.set(r, 2, r);
    }
    // Links at the first, a middle and the last position, so list items 1, 6 and 32 each hold a
    // distinct value.
    lnkstrct& a = m.lnk[0];
    a.name.set("Mains");
    a.enable = 1;
    a.io = 1;
    a.modmute = 1;
    a.modgain = 1;
    a.dev[0] = 1;
    a.chan[0] = 1;
    a.dev[1] = 2;
    a.chan[1] = 1;
    lnkstrct& b = m.lnk[5];
    b.name.set("Subs 1-4");
    b.enable = 1;
    b.devices = 1;
    b.modeq = 1;
    b.modmix = 1;
    for (int s = 0; s <= 3; ++s) b.dev[s] = s + 1;
    lnkstrct& c = m.lnk[31];
    // Sixteen characters, the longest name the checked reader takes.
    c.name.set("ABCDEFGHIJKLMNOP");
    c.modpol = 1;
    c.moddelay = 1;
    c.modgeq = 1;
    c.modxover = 1;
    c.modcomp = 1;
    c.modlimit = 1;
    // Member slot 8 gets device 16 and channel 8, the tops of the 0 to 16 and 0 to 8 ranges that
    // the checked reader accepts.
    c.dev[7] = 16;
    c.chan[7] = 8;
}

QStringList richLines() {
    QStringList l{
        "<?xml version='1.0'?>",
        "<Root xmlns:id='ZConfig_v1.00'>",
        "<Format>ZConfig</Format>",
        "<Version>9.01</Version>",
        "<System>",
        "<Int_DevMax>12</Int_DevMax>",
        "<Int_CommType>1</Int_CommType>",
        "<Int_CommOnline>0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1</Int_CommOnline>",
        "<Int_CommPort>-1,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14</Int_CommPort>",
        "<Int_CommIP1>192,192,192,192,192,192,192,192,192,192,192,192,192,192,192,192"
        "</Int_CommIP1>",
        "<Int_CommIP2>168,168,168,168,168,168,168,168,168,168,168,168,168,168,168,168"
        "</Int_CommIP2>",
        "<Int_CommIP3>0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15</Int_CommIP3>",
        "<Int_CommIP4>100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115"
        "</Int_CommIP4>",
        "<Int_DelayTemp>-7</Int_DelayTemp>",
        "<Str_DelayUnit>m </Str_DelayUnit>",
        "<Rect_App>10,-20,300,4000</Rect_App>",
        "<Int_GraphPlotMin>-60</Int_GraphPlotMin>",
        "<Int_GraphPlotMax>25</Int_GraphPlotMax>",
    };
    for (int n = 1; n <= 8; ++n)
        l << QString("<Color_GraphMag%1>%2,%3,%4</Color_GraphMag%1>")
                 .arg(n)
                 .arg((n - 1) * 16)
                 .arg(256 - n)
                 .arg(n - 1);
    for (int n = 1; n <= 8; ++n)
        l << QString("<Color_GraphPhase%1>%2,%3,%4</Color_GraphPhase%1>")
                 .arg(n)
                 .arg((n + 7) * 16)
                 .arg(248 - n)
                 .arg(n + 7);
    // Mains is item 1; five commas put Subs 1-4 at item 6, and twenty-six more put the 16-letter
    // name at item 32, giving 31 commas and 32 items.
    l << "<Str_LinkName>Mains,,,,,Subs "
         "1-4,,,,,,,,,,,,,,,,,,,,,,,,,,ABCDEFGHIJKLMNOP</Str_LinkName>";
    // Links 0 and 5 are enabled, so items 1 and 6 are 1.
    l << "<Int_LinkEnable>" + items32({{0, 1}, {5, 1}}) + "</Int_LinkEnable>";
    l << "<Int_LinkDevices>" + items32({{5, 1}}) + "</Int_LinkDevices>";
    l << "<Int_LinkIO>" + items32({{0, 1}}) + "</Int_LinkIO>";
    l << "<Int_LinkModMute>" + items32({{0, 1}}) + "</Int_LinkModMute>";
    l << "<Int_LinkModGain>" + items32({{0, 1}}) + "</Int_LinkModGain>";
    l << "<Int_LinkModPol>" + items32({{31, 1}}) + "</Int_LinkModPol>";
    l << "<Int_LinkModDelay>" + items32({{31, 1}}) + "</Int_LinkModDelay>";
    l << "<Int_LinkModEQ>" + items32({{5, 1}}) + "</Int_LinkModEQ>";
    l << "<Int_LinkModGEQ>" + items32({{31, 1}}) + "</Int_LinkModGEQ>";
    l << "<Int_LinkModXOver>" + items32({{31, 1}}) + "</Int_LinkModXOver>";
    l << "<Int_LinkModComp>" + items32({{31, 1}}) + "</Int_LinkModComp>";
    l << "<Int_LinkModLimit>" + items32({{31, 1}}) + "</Int_LinkModLimit>";
    l << "<Int_LinkModMix>" + items32({{5, 1}}) + "</Int_LinkModMix>";
    // DevN and ChN hold each link's N-th member. Link 0 has devices 1 and 2 on channel 1; link 5
    // has devices 1 to 4 with channel 0.
    l << "<Int_LinkDev1>" + items32({{0, 1}, {5, 1}}) + "</Int_LinkDev1>";
    l << "<Int_LinkCh1>" + items32({{0, 1}}) + "</Int_LinkCh1>";
    l << "<Int_LinkDev2>" + items32({{0, 2}, {5, 2}}) + "</Int_LinkDev2>";
    l << "<Int_LinkCh2>" + items32({{0, 1}}) + "</Int_LinkCh2>";
    l << "<Int_LinkDev3>" + items32({{5, 3}}) + "</Int_LinkDev3>";
    l << "<Int_LinkCh3>" + items32({}) + "</Int_LinkCh3>";
    l << "<Int_LinkDev4>" + items32({{5, 4}}) + "</Int_LinkDev4>";
    l << "<Int_LinkCh4>" + items32({}) + "</Int_LinkCh4>";
    // Slots 5 to 7 are zero for every link.
    for (int s = 5; s <= 7; ++s) {
        l << QString("<Int_LinkDev%1>%2</Int_LinkDev%1>").arg(s).arg(items32({}));
        l << QString("<Int_LinkCh%1>%2</Int_LinkCh%1>").arg(s).arg(items32({}));
    }
    // Only link 31 uses slot 8, as item 32.
    l << "<Int_LinkDev8>" + items32({{31, 16}}) + "</Int_LinkDev8>";
    l << "<Int_LinkCh8>" + items32({{31, 8}}) + "</Int_LinkCh8>";
    l << "</System>"
      << "</Root>";
    return l;
}

// Every carried value of two states is the same.
void expectSameSettings(const Main& a, const Main& b) {
    EXPECT_EQ(a.numdevices, b.numdevices);
    EXPECT_EQ(a.comtyp, b.comtyp);
    EXPECT_EQ(a.online, b.online);
    EXPECT_EQ(a.comprt, b.comprt);
    EXPECT_EQ(a.ip1, b.ip1);
    EXPECT_EQ(a.ip2, b.ip2);
    EXPECT_EQ(a.ip3, b.ip3);
    EXPECT_EQ(a.ip4, b.ip4);
    EXPECT_EQ(a.dlytmp, b.dlytmp);
    EXPECT_EQ(a.dlyunit, b.dlyunit);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.plotmin, b.plotmin);
    EXPECT_EQ(a.plotmax, b.plotmax);
    EXPECT_EQ(a.col, b.col);
    // One expectation per link, so a failure names its index; the arrays and col are compared
    // whole through their own equality.
    for (int i = 0; i <= 31; ++i) EXPECT_TRUE(a.lnk[i] == b.lnk[i]) << "link " << i;
}

}  // namespace

TEST(ConfigText, RichStateIsWrittenByteForByteAndReadBackEqual) {
    Main m;
    fillRich(m);
    const QByteArray text = writeText(m);
    const QStringList expected = richLines();
    // 18 header and system lines, 16 colours, 1 name line, 13 flag lines, 16 device and channel
    // lines and 2 closing lines make 66. Asserting this first keeps a mistake in the list from
    // showing up only as a byte mismatch.
    ASSERT_EQ(expected.size(), 66);
    EXPECT_EQ(text, crlf(expected));

    Main back;
    readText(back, text);
    expectSameSettings(back, m);
    // Writing what was read must give the same bytes again, so one save and load loses or
    // reformats nothing.
    EXPECT_EQ(writeText(back), text);
}

TEST(ConfigText, DefaultSettingsFileIsOneSerialDeviceWithAUsableGraph) {
    // The default that the build places beside the program.
    const QString path =
        QFileInfo(QString(__FILE__)).absolutePath() + "/../../../resources/quorvane.ini";
    // The path is resolved from this source file's own directory, three levels up, so the test
    // needs the source tree in place.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray source = file.readAll();
    Main m;
    // Read as the start reads it: every value within its field.
    QBuffer in;
    in.setData(source);
    in.open(QIODevice::ReadOnly);
    // The checked reader returns an empty string when it takes the file; any other string is its
    // refusal message.
    EXPECT_EQ(m.configFiles().readcheckedconfig(in), "");
    EXPECT_EQ(m.numdevices, 1);
    EXPECT_EQ(m.comtyp, 0);
    EXPECT_EQ(m.online[0], 1);
    EXPECT_EQ(m.plotmin, -30);
    EXPECT_EQ(m.plotmax, 15);
    for (int r = 0; r <= 15; ++r) {
        // A sum below 765 means at least one channel is under 255, so no curve is pure white.
        const int sum = m.col.get(r, 0) + m.col.get(r, 1) + m.col.get(r, 2);
        EXPECT_LT(sum, 3 * 255) << "curve " << r << " is white on white";
        for (int c = 0; c <= 2; ++c) EXPECT_LE(m.col.get(r, c), 255);
    }
    // It is exactly what the program writes for that state.
    QByteArray normalised = source;
    // CRLF is first collapsed to LF and every LF is then widened to CRLF, so a default file stored
    // with either line end compares against the writer's CRLF output. A file using CR alone would
    // not be converted.
    normalised.replace("\r\n", "\n").replace("\n", "\r\n");
    EXPECT_EQ(writeText(m), normalised);
}

// ---- reading rules ----

namespace {

// One ReadRules row: a label, an edit applied to richLines' lines, and checks run on the resulting
// state.
struct ReadCase {
    const char* what;
    std::function<void(QStringList&)> edit;  // changes the rich file's lines
    std::function<void(const Main&)> check;  // on a state that held the rich values before
};

// Parameterised over kReadCases, so each row runs as its own test.
class ReadRules : public ::testing::TestWithParam<ReadCase> {};

// The state holds the rich values before the edited text is read over it, so any value the text
// does not reach keeps its rich value, which the 'kept' checks rely on.
TEST_P(ReadRules, ApplyByLinePosition) {
    Main m;
    fillRich(m);
    QStringList lines = richLines();
    GetParam().edit(lines);
    QByteArray text;
    // Same CRLF joining as crlf().
    for (const QString& l : lines) text += l.toUtf8() + "\r\n";
    readText(m, text);
    GetParam().check(m);
}

// Takes the file's 1-based line number, so setLine(l, 6, …) replaces the Int_DevMax line at index
// 5.
void setLine(QStringList& l, int line, const QString& text) { l[line - 1] = text; }

const ReadCase kReadCases[] = {
    {"empty file: scalars 0, count 1, unit empty, lists kept", [](QStringList& l) { l.clear(); },
     [](const Main& m) {
         // An empty text leaves the device count at 1 rather than 0, while the other scalars read
         // as 0 and the unit as empty. Lists such as comprt, the colours and the link names keep
         // their rich values.
         EXPECT_EQ(m.numdevices, 1);
         EXPECT_EQ(m.comtyp, 0);
         EXPECT_EQ(m.dlytmp, 0);
         EXPECT_EQ(m.dlyunit, "");
         EXPECT_EQ(m.plotmin, 0);
         EXPECT_EQ(m.plotmax, 0);
         EXPECT_EQ(m.comprt[0], -1);
         EXPECT_EQ(m.col.get(3, 0), 48);
         EXPECT_EQ(m.lnk[5].name.get(), "Subs 1-4");
         EXPECT_EQ(m.lnk[31].dev[7], 16);
     }},
    {"file cut after line 40: later lines keep their values",
     [](QStringList& l) {
         l = l.mid(0, 40);
         l[39 - 1] = "<x>1,1,1<x>";
     },
     [](const Main& m) {
         EXPECT_EQ(m.numdevices, 12);
         EXPECT_EQ(m.lnk[2].modmute, 1);  // line 39 read
         EXPECT_EQ(m.lnk[2].modgain, 0);
         EXPECT_EQ(m.lnk[0].modgain, 1);  // line 40 read as written
         EXPECT_EQ(m.lnk[5].modeq, 1);    // line 43 missing: kept
     }},
    {"64 lines without the closing lines read completely", [](QStringList& l) { l = l.mid(0, 64); },
     [](const Main& m) { EXPECT_EQ(m.lnk[31].chan[7], 8); }},
    {"other header text and mismatched end tags read the same",
     [](QStringList& l) {
         // The plain reader takes each value by its line position whatever the tag text says, so a
         // garbage header, a blank root line, a wrong section tag and mismatched end tags still
         // yield the numbers.
         l[0] = "garbage";
         l[1] = "";
         l[4] = "<Other>";
         l[5] = "<Int_DevMax>3</Wrong>";
         l[16] = "<a>-45</b>";
     },
     [](const Main& m) {
         EXPECT_EQ(m.numdevices, 3);
         EXPECT_EQ(m.plotmin, -45);
     }},
    {"device count 0 or no number gives 1",
     [](QStringList& l) { setLine(l, 6, "<Int_DevMax>abc</Int_DevMax>"); },
     [](const Main& m) { EXPECT_EQ(m.numdevices, 1); }},
    {"a list of 3 replaces devices 1 to 3 only",
     [](QStringList& l) { setLine(l, 8, "<Int_CommOnline>1,0,1</Int_CommOnline>"); },
     [](const Main& m) {
         // Only items 1 to 3 are written. Devices 3 and up keep i % 2 from fillRich, which is 1
         // for indices 3 and 15.
         EXPECT_EQ(m.online[0], 1);
         EXPECT_EQ(m.online[1], 0);
         EXPECT_EQ(m.online[2], 1);
         EXPECT_EQ(m.online[3], 1);
         EXPECT_EQ(m.online[15], 1);
     }},
    {"a link type or on-line flag other than 0 and 1 reads as 0",
     [](QStringList& l) {
         // Anything but 0 or 1, a non-number included, reads as 0: the items 2,-1,1,x,1 become
         // 0,0,1,0,1.
         setLine(l, 7, "<Int_CommType>2</Int_CommType>");
         setLine(l, 8, "<Int_CommOnline>2,-1,1,x,1</Int_CommOnline>");
     },
     [](const Main& m) {
         EXPECT_EQ(m.comtyp, 0);
         EXPECT_EQ(m.online[0], 0);
         EXPECT_EQ(m.online[1], 0);
         EXPECT_EQ(m.online[2], 1);
         EXPECT_EQ(m.online[3], 0);
         EXPECT_EQ(m.online[4], 1);
     }},
    {"a link type of -1 reads as 0", [](QStringList& l) { setLine(l, 7, "<T>-1</T>"); },
     [](const Main& m) { EXPECT_EQ(m.comtyp, 0); }},
    {"colour line of two items keeps blue, of four also sets column 3",
     [](QStringList& l) {
         // A two-item colour line sets only red and green of row 0; a four-item line also fills
         // column 3 of its row.
         setLine(l, 19, "<Color_GraphMag1>1,2</Color_GraphMag1>");
         setLine(l, 27, "<Color_GraphPhase1>4,5,6,7</Color_GraphPhase1>");
     },
     [](const Main& m) {
         EXPECT_EQ(m.col.get(0, 0), 1);
         EXPECT_EQ(m.col.get(0, 1), 2);
         EXPECT_EQ(m.col.get(0, 2), 0);  // rich blue of row 0
         EXPECT_EQ(m.col.get(8, 0), 4);  // line 27 goes to row 8
         EXPECT_EQ(m.col.get(8, 3), 7);
     }},
    {"31 commas set every name empty",
     [](QStringList& l) {
         // Thirty-one commas make thirty-two empty items, one per link.
         setLine(l, 35, "<Str_LinkName>" + QString(31, ',') + "</Str_LinkName>");
     },
     [](const Main& m) {
         for (int i = 0; i <= 31; ++i) EXPECT_EQ(m.lnk[i].name.get(), "");
     }},
    {"unit with its space", [](QStringList&) {}, [](const Main& m) { EXPECT_EQ(m.dlyunit, "m "); }},
    {"short unit reads without the closing tag",
     [](QStringList& l) { setLine(l, 15, "<Str_DelayUnit>f</Str_DelayUnit>"); },
     [](const Main& m) { EXPECT_EQ(m.dlyunit, "f"); }},
    {"long unit is cut to two characters",
     [](QStringList& l) { setLine(l, 15, "<Str_DelayUnit>feet</Str_DelayUnit>"); },
     [](const Main& m) { EXPECT_EQ(m.dlyunit, "fe"); }},
    {"numbers: leading number, spaces, plus, fraction, not a number",
     [](QStringList& l) {
         // Each item is read as a leading signed integer after spaces: ' 5' is 5, '+6' is 6, '3.7'
         // is 3 and '12abc' is 12, while 'x5', '-', '' and '-0' are 0. Eight items leave slot 8 at
         // its rich value 8-1=7.
         setLine(l, 9, "<P> 5,+6,3.7,12abc,x5,-,,-0</P>");
         setLine(l, 14, "<T>  -12 degrees</T>");
     },
     [](const Main& m) {
         EXPECT_EQ(m.comprt[0], 5);
         EXPECT_EQ(m.comprt[1], 6);
         EXPECT_EQ(m.comprt[2], 3);
         EXPECT_EQ(m.comprt[3], 12);
         EXPECT_EQ(m.comprt[4], 0);
         EXPECT_EQ(m.comprt[5], 0);
         EXPECT_EQ(m.comprt[6], 0);
         EXPECT_EQ(m.comprt[7], 0);
         EXPECT_EQ(m.comprt[8], 7);  // no ninth item: kept
         EXPECT_EQ(m.dlytmp, -12);
     }},
    {"text after the last separator is no item", [](QStringList& l) { setLine(l, 10, "<I>1,2,3"); },
     [](const Main& m) {
         // The '<' of the closing tag serves as the last item's terminator. Without it, '3' has
         // none and is dropped, so ip1[2] keeps 192.
         EXPECT_EQ(m.ip1[1], 2);
         EXPECT_EQ(m.ip1[2], 192);
     }},
};

// Runs every kReadCases row under the Table prefix.
INSTANTIATE_TEST_SUITE_P(Table, ReadRules, ::testing::ValuesIn(kReadCases));

}  // namespace

// Reads the lines, edited, with the checked reader; a file refused must leave the engine as
// it was. Returns what the reader said.
static QString checkedRead(Main& m, QStringList lines,
                           const std::function<void(QStringList&)>& edit) {
    // The lines are taken by value, so the edit does not touch the caller's list.
    edit(lines);
    QBuffer file;
    file.setData(crlf(lines));
    file.open(QIODevice::ReadOnly);
    // The state is written before the read so that a refusal can be compared byte for byte against
    // it.
    const QByteArray before = writeText(m);
    const QString problem = m.configFiles().readcheckedconfig(file);
    if (!problem.isEmpty()) {
        EXPECT_EQ(writeText(m), before) << "a file refused changed the settings";
    }
    return problem;
}

// Configure > Open reads only a configuration: the header and every element's tags at their
// lines. Anything else is refused whole, and the settings stay as they were.
TEST(ConfigText, CheckedReadTakesOnlyAConfiguration) {
    // A non-null problem is the detail that the reader's message must wrap in 'it is not a
    // configuration file (…)'.
    struct Case {
        const char* what;
        std::function<void(QStringList&)> edit;
        const char* problem;  // nullptr: read
    } cases[] = {
        {"as written", [](QStringList&) {}, nullptr},
        {"another version, no closing lines",
         [](QStringList& l) {
             // Any text between the Version tags is taken, and the two closing lines are not
             // required.
             l[3] = "<Version>1.00</Version>";
             l = l.mid(0, 64);
         },
         nullptr},
        {"empty", [](QStringList& l) { l.clear(); }, "line 1 is not <?xml version='1.0'?>"},
        {"another root", [](QStringList& l) { l[1] = "<Root xmlns:id='ZData_v1.00'>"; },
         "line 2 is not <Root xmlns:id='ZConfig_v1.00'>"},
        {"another format", [](QStringList& l) { l[2] = "<Format>ZData</Format>"; },
         "line 3 is not <Format>ZConfig</Format>"},
        {"no version", [](QStringList& l) { l[3] = "<Build>9.01</Build>"; },
         "line 4 is not <Version>…</Version>"},
        {"no settings", [](QStringList& l) { l[4] = "<Other>"; }, "line 5 is not <System>"},
        {"mismatched end tag", [](QStringList& l) { l[5] = "<Int_DevMax>3</Wrong>"; },
         "line 6 is not <Int_DevMax>…</Int_DevMax>"},
        {"gain and polarity swapped", [](QStringList& l) { l.swapItemsAt(39, 40); },
         "line 40 is not <Int_LinkModGain>…</Int_LinkModGain>"},
        {"cut short", [](QStringList& l) { l = l.mid(0, 63); },
         "line 64 is not <Int_LinkCh8>…</Int_LinkCh8>"},
    };
    // Each case reads into a fresh Main, so one case's read cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main m;
        const QString problem = checkedRead(m, richLines(), c.edit);
        if (c.problem) {
            EXPECT_EQ(problem, QString("it is not a configuration file (%1)")
                                   .arg(QString::fromUtf8(c.problem)));
        } else {
            EXPECT_EQ(problem, "");
            // A taken file must give exactly the rich settings, nothing more or less.
            Main rich;
            fillRich(rich);
            expectSameSettings(m, rich);
        }
    }
}

// A configuration is taken only when every value is a number within its field's range; the
// first value that is not refuses the whole file, naming its line, its element and the value.
TEST(ConfigText, CheckedReadRefusesAValueOutsideItsFieldNamingTheLine) {
    // The line numbers are the file's (1 is the first line).
    auto set = [](int line, const QString& content) {
        // Replaces everything between the first '>' and the last '<' of a 1-based line, keeping
        // both tags. For example, set(6, "3x") yields <Int_DevMax>3x</Int_DevMax>.
        return [line, content](QStringList& l) {
            const QString& old = l[line - 1];
            const qsizetype open = old.indexOf(u'>') + 1;
            l[line - 1] = old.left(open) + content + old.mid(old.lastIndexOf(u'<'));
        };
    };
    // Replaces one comma-separated item by its 0-based index. The message counts items from 1, so
    // item(10, 0, …) is reported as item 1.
    auto item = [](int line, int index, const QString& value) {
        return [=](QStringList& l) {
            const QString& old = l[line - 1];
            const qsizetype open = old.indexOf(u'>') + 1, close = old.lastIndexOf(u'<');
            QStringList items = old.mid(open, close - open).split(u',');
            items[index] = value;
            l[line - 1] = old.left(open) + items.join(u',') + old.mid(close);
        };
    };
    QStringList thirtyThree;
    // One name more than the 32 links.
    for (int i = 0; i < 33; ++i) thirtyThree << "n";
    struct Case {
        const char* what;
        std::function<void(QStringList&)> edit;
        const char* problem;  // nullptr: taken
    } cases[] = {
        {"device count 99999", set(6, "99999"),
         R"(line 6 (Int_DevMax) holds "99999", not a number from 1 to 16)"},
        // A count below 1, or one without digits, is one device.
        {"device count -5", set(6, "-5"), nullptr},
        {"device count 0", set(6, "0"), nullptr},
        {"device count -0", set(6, "-0"), nullptr},
        {"device count not a number", set(6, "x"), nullptr},
        {"device count empty", set(6, ""), nullptr},
        {"device count with a letter after its digits", set(6, "3x"),
         R"(line 6 (Int_DevMax) holds "3x", not a number from 1 to 16)"},
        {"device count with a letter before its digits", set(6, "x3"),
         R"(line 6 (Int_DevMax) holds "x3", not a number from 1 to 16)"},
        {"link type 2", set(7, "2"),
         R"(line 7 (Int_CommType) holds "2", not a number from 0 to 1)"},
        {"an address of four octets out of range", item(10, 0, "999"),
         R"(line 10 (Int_CommIP1) item 1 holds "999", not a number from 0 to 255)"},
        {"an octet -1", item(11, 0, "-1"),
         R"(line 11 (Int_CommIP2) item 1 holds "-1", not a number from 0 to 255)"},
        {"an octet 1e9", item(12, 3, "1e9"),
         R"(line 12 (Int_CommIP3) item 4 holds "1e9", not a number from 0 to 255)"},
        {"an octet with a space", item(13, 15, " 7"),
         R"(line 13 (Int_CommIP4) item 16 holds " 7", not a number from 0 to 255)"},
        {"an octet written with leading zeros", item(13, 2, "007"), nullptr},
        {"17 addresses", set(13, QStringList(17, "7").join(',')),
         "line 13 (Int_CommIP4) holds 17 items, more than 16"},
        {"18 addresses", set(13, QStringList(18, "7").join(',')),
         "line 13 (Int_CommIP4) holds 18 items, more than 16"},
        {"an octet beyond 32 bits", item(13, 2, "99999999999999999999"),
         R"(line 13 (Int_CommIP4) item 3 holds "99999999999999999999", )"
         "not a number from 0 to 255"},
        {"a port -2", item(9, 0, "-2"),
         R"(line 9 (Int_CommPort) item 1 holds "-2", not a number from -1 to 255)"},
        {"an on-line flag 5", item(8, 4, "5"),
         R"(line 8 (Int_CommOnline) item 5 holds "5", not a number from 0 to 1)"},
        {"a temperature of 41", set(14, "41"),
         R"(line 14 (Int_DelayTemp) holds "41", not a number from -10 to 40)"},
        {"a delay unit of its own", set(15, "yd"),
         R"(line 15 (Str_DelayUnit) holds "yd", not one of "ms", "m ", "ft")"},
        {"no delay unit yet", set(15, ""), nullptr},
        {"an extreme window", set(16, "2147483647,-2147483648,0,0"),
         R"(line 16 (Rect_App) item 1 holds "2147483647", not a number from -32768 to 32767)"},
        {"a window of five values", set(16, "1,2,3,4,5"),
         "line 16 (Rect_App) holds 5 items, more than 4"},
        {"a graph floor between steps", set(17, "-62"),
         R"(line 17 (Int_GraphPlotMin) holds "-62", not a number from -100 to -5 in steps of 5)"},
        {"a graph ceiling above 40", set(18, "45"),
         R"(line 18 (Int_GraphPlotMax) holds "45", not a number from 5 to 40 in steps of 5)"},
        {"no graph range yet",
         [s = set](QStringList& l) {
             // Both graph lines set to 0 are taken, though 0 is outside each stated range.
             s(17, "0")(l);
             s(18, "0")(l);
         },
         nullptr},
        {"a colour of four values", set(19, "1,2,3,4"),
         "line 19 (Color_GraphMag1) holds 4 items, more than 3"},
        {"a colour of 256", item(27, 2, "256"),
         R"(line 27 (Color_GraphPhase1) item 3 holds "256", not a number from 0 to 255)"},
        {"a link name of 16 characters", item(35, 1, "ABCDEFGHIJKLMNOP"), nullptr},
        {"a link name of 30 characters", item(35, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"),
         R"(line 35 (Str_LinkName) item 2 holds "ABCDEFGHIJKLMNOPQRSTUVWX…", )"
         "not a name of at most 16 characters"},
        {"a link name of 60,000 characters", item(35, 0, QString(60000, u'L')),
         R"(line 35 (Str_LinkName) item 1 holds "LLLLLLLLLLLLLLLLLLLLLLLL…", )"
         "not a name of at most 16 characters"},
        {"33 link names", set(35, thirtyThree.join(',')),
         "line 35 (Str_LinkName) holds 33 items, more than 32"},
        {"a link enabled as 2", item(36, 31, "2"),
         R"(line 36 (Int_LinkEnable) item 32 holds "2", not a number from 0 to 1)"},
        {"member device 99", item(49, 0, "99"),
         R"(line 49 (Int_LinkDev1) item 1 holds "99", not a number from 0 to 16)"},
        {"member channel 9", item(64, 31, "9"),
         R"(line 64 (Int_LinkCh8) item 32 holds "9", not a number from 0 to 8)"},
        {"a junk value ten kilobytes long", set(14, QString(10000, u'9')),
         R"(line 14 (Int_DelayTemp) holds "999999999999999999999999…", )"
         "not a number from -10 to 40"},
    };
    // Each case reads into a default Main. Messages quote at most 24 characters, then '…'; for
    // example, the 30-letter name shows as ABCDEFGHIJKLMNOPQRSTUVWX….
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main m;
        const QByteArray before = writeText(m);
        const QString problem = checkedRead(m, richLines(), c.edit);
        EXPECT_EQ(problem, c.problem ? QString::fromUtf8(c.problem) : QString());
        if (!c.problem) {
            // A taken file must leave written bytes that differ from the default state's, showing
            // that it was applied.
            EXPECT_NE(writeText(m), before);
        }
    }
}

TEST(ConfigText, LineEndsOfLfOrCrAloneReadLikeCrLf) {
    Main source;
    fillRich(source);
    QByteArray text = writeText(source);
    // Every CRLF is replaced first by LF alone, then by CR alone, and both texts must read to the
    // source values.
    for (const char* end : {"\n", "\r"}) {
        QByteArray other = text;
        other.replace("\r\n", end);
        Main m;
        readText(m, other);
        expectSameSettings(m, source);
    }
}

// ---- hostile files ----

TEST(ConfigTextHostile, SurplusItemsAreDroppedAndOtherEntriesKept) {
    Main m;
    fillRich(m);
    QStringList l = richLines();
    QStringList many;
    // One hundred items, 1000 to 1099, more than any list holds.
    for (int i = 0; i < 100; ++i) many << QString::number(i + 1000);
    // The port list takes 17 items, indices 0 to 16, so comprt[16] is 1016. The window takes 5 and
    // colour row 0 takes 4, leaving row 1 alone.
    l[9 - 1] = "<P>" + many.join(',') + "</P>";
    l[16 - 1] = "<R>" + many.join(',') + "</R>";
    l[19 - 1] = "<C>" + many.join(',') + "</C>";
    // Names that hold "," and "<" split there; the surplus past 32 links is dropped.
    QStringList names;
    // Each name 'nk,x<y' splits into the three items nk, x and y, so index 31 = 3*10+1 is 'x'.
    for (int i = 0; i < 32; ++i) names << QString("n%1,x<y").arg(i);
    l[35 - 1] = "<Str_LinkName>" + names.join(',') + "</Str_LinkName>";
    // Index 31 of the hundred items is 1031, for both the enable flag and the first member device.
    l[36 - 1] = "<E>" + many.join(',') + "</E>";
    l[49 - 1] = "<D>" + many.join(',') + "</D>";
    Main back;
    fillRich(back);
    readText(back, crlf(l));
    EXPECT_EQ(back.comprt[16], 1016);  // the table's last element
    EXPECT_EQ(back.rect[4], 1004);
    EXPECT_EQ(back.col.get(0, 3), 1003);
    EXPECT_EQ(back.col.get(1, 0), 16);  // the next row untouched
    EXPECT_EQ(back.lnk[0].name.get(), "n0");
    EXPECT_EQ(back.lnk[1].name.get(), "x");
    EXPECT_EQ(back.lnk[2].name.get(), "y");
    EXPECT_EQ(back.lnk[31].name.get(), "x");
    EXPECT_EQ(back.lnk[31].enable, 1031);
    EXPECT_EQ(back.lnk[31].dev[0], 1031);
    EXPECT_EQ(back.lnk[0].devices, 0);  // the following lines still in place
    EXPECT_EQ(back.lnk[5].devices, 1);
    EXPECT_EQ(back.lnk[31].chan[7], 8);
}

TEST(ConfigTextHostile, CountsAreClampedAndHugeNumbersSaturate) {
    struct Case {
        const char* count;
        Int32 expected;
    };
    for (auto c : {Case{"99", 16}, Case{"-3", 1}, Case{"17", 16}, Case{"16", 16},
                   Case{"99999999999999999999", 16}}) {
        Main m;
        QStringList l = richLines();
        l[6 - 1] = QString("<Int_DevMax>%1</Int_DevMax>").arg(c.count);
        // Out-of-range numbers saturate at the Int32 limits instead of wrapping:
        // -99999999999999999999 gives the minimum and 2147483648 the maximum.
        l[17 - 1] = "<Min>-99999999999999999999</Min>";
        l[18 - 1] = "<Max>2147483648</Max>";
        l[14 - 1] = "<T>2147483647</T>";
        readText(m, crlf(l));
        EXPECT_EQ(m.numdevices, c.expected) << c.count;
        EXPECT_EQ(m.plotmin, std::numeric_limits<Int32>::min());
        EXPECT_EQ(m.plotmax, std::numeric_limits<Int32>::max());
        EXPECT_EQ(m.dlytmp, 2147483647);
        // The link-type line is untouched, so comtyp keeps the file's 1.
        EXPECT_EQ(m.comtyp, 1);
    }
}

TEST(ConfigTextHostile, OverLongLinesAndBinaryBytesKeepTheLinePositions) {
    QStringList l = richLines();
    // Three million digits on the temperature line saturate to the Int32 maximum.
    l[14 - 1] = "<T>" + QString(3'000'000, '7') + "</T>";
    // Half a million commas give every link an empty name, and the items past 32 are dropped.
    l[35 - 1] = "<N>" + QString(500'000, ',') + "</N>";
    l[9 - 1] = "<P>@BIN@,4</P>";
    QByteArray text = crlf(l);
    // The marker becomes the bytes NUL, 0x01 and 0xff; that item reads as 0 and the 4 after it
    // still lands in slot 2.
    text.replace("@BIN@", QByteArray("\0\x01\xff", 3));
    Main m;
    readText(m, text);
    EXPECT_EQ(m.dlytmp, std::numeric_limits<Int32>::max());
    EXPECT_EQ(m.comprt[0], 0);
    EXPECT_EQ(m.comprt[1], 4);
    EXPECT_EQ(m.lnk[5].name.get(), "");
    EXPECT_EQ(m.plotmin, -60);  // the lines after the long ones are where they belong
    EXPECT_EQ(m.lnk[5].devices, 1);
    EXPECT_EQ(m.lnk[31].chan[7], 8);
}

TEST(ConfigTextHostile, WriterKeepsNamesAndUnitToWhatTheFormatCarries) {
    Main m;
    fillRich(m);
    // A comma, '<', CR or LF in a name is each written as a space, so the text stays 66 lines and
    // the name stays one item: 'L,R<1\r\n2' becomes 'L R 1  2'.
    m.lnk[0].name.set("L,R<1\r\n2");
    // The tab also becomes a space, while the non-ASCII letter survives the UTF-8 round trip.
    m.lnk[1].name.set("Fill\tÜber");
    // A newline in the unit is likewise written as a space.
    m.dlyunit = "m\n";
    const QByteArray text = writeText(m);
    // Exactly one CR and one LF per line, and every LF is paired with a CR.
    EXPECT_EQ(text.count("\r\n"), 66);
    EXPECT_EQ(text.count('\n'), 66);
    EXPECT_EQ(text.count('\r'), 66);
    Main back;
    readText(back, text);
    EXPECT_EQ(back.lnk[0].name.get(), "L R 1  2");
    EXPECT_EQ(back.lnk[1].name.get(), "Fill Über");
    EXPECT_EQ(back.lnk[5].name.get(), "Subs 1-4");
    EXPECT_EQ(back.lnk[31].name.get(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(back.dlyunit, "m ");
    EXPECT_EQ(back.plotmin, -60);
}

TEST(ConfigText, TheDelayUnitIsUnchangedBySaveAndLoad) {
    // Includes the empty unit and a one-letter unit, which the short-unit rule reads without the
    // closing tag's '<'.
    for (const char* unit : {"", "m", "ms", "m ", "ft"}) {
        SCOPED_TRACE(unit);
        Main m;
        fillRich(m);
        m.dlyunit = unit;
        const QByteArray first = writeText(m);
        Main back;
        readText(back, first);
        EXPECT_EQ(back.dlyunit, unit);
        EXPECT_EQ(writeText(back), first);  // and so on over every later save
    }
}

TEST(ConfigText, HelpersRefuseSelectorsOutsideTheirRange) {
    Main m;
    fillRich(m);
    // The test expects OutOfRange from combinechk for 0 and 14, and from the split helpers for 14,
    // 8, -1 and 17. lnk[0].dev[0] still being 1 shows that no refused call wrote into the state.
    EXPECT_THROW(m.configFiles().combinechk(0), OutOfRange);
    EXPECT_THROW(m.configFiles().combinechk(14), OutOfRange);
    EXPECT_THROW(m.configFiles().splitLNKvars("1,2<", 14), OutOfRange);
    EXPECT_THROW(m.configFiles().splitlnkDev("1,2<", 8), OutOfRange);
    EXPECT_THROW(m.configFiles().splitlnkChan("1,2<", -1), OutOfRange);
    EXPECT_THROW(m.configFiles().splitcolors("1,2<", 17), OutOfRange);
    EXPECT_EQ(m.lnk[0].dev[0], 1);
    // stripheader drops everything up to the first '>' and keeps the next '<' as the list
    // terminator. Text without tags is returned unchanged, and a tag with no later '<' gives an
    // empty string.
    EXPECT_EQ(ConfigFiles::stripheader("<a>1,2</a>"), "1,2<");
    EXPECT_EQ(ConfigFiles::stripheader("no tags"), "no tags");
    EXPECT_EQ(ConfigFiles::stripheader("<Root xmlns:id='x'>"), "");
    EXPECT_EQ(ConfigFiles::combine(0, m.rect), "");
}

// ---- every byte the writer writes and every value the readers take, pinned ----

namespace {

// A small generator, so that the states and texts below are the same on every run.
class Draw {
  public:
    // The seed is spread by a multiply and an add before use; a zero state would make every later
    // next() return zero.
    explicit Draw(quint32 seed) : s_(seed * 2654435761u + 1u) {}
    // One xorshift step: three shift-and-xor rounds on the 32-bit state.
    quint32 next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Returns 0 to n-1 by remainder, so n must be positive.
    int below(int n) { return int(next() % quint32(n)); }
    Int32 number() {
        static const Int32 pool[] = {0,      1,         -1,        7,          -7,
                                     9,      10,        99,        100,        -100,
                                     255,    256,       -32768,    32767,      65535,
                                     -5,     40,        123456789, -987654321, 1000000000,
                                     std::numeric_limits<Int32>::min(),
                                     std::numeric_limits<Int32>::max()};
        // One draw in three is a raw 32-bit value cast to Int32. The others come from the pool of
        // boundary values, such as the Int32 limits and the ends of the window range.
        return below(3) == 0 ? Int32(next()) : pool[below(std::size(pool))];
    }
    // Text of separators, controls, non-ASCII letters, whole and lone surrogates.
    QString text(int most) {
        static const char16_t pool[] = {u'a',    u'Z',    u'0',    u' ',    u',',    u'<',
                                        u'>',    u'\t',   u'\r',   u'\n',   0x7f,    0x00,
                                        0xdc,    0xb5,    0x20ac,  0x2713,  0xd83c,  0xdf9b,
                                        0xd800,  0xdc00,  0xffff,  u'&',    u'-',    u'9'};
        QString s;
        // The length is drawn from 0 to most inclusive, so a string may be empty; characters are
        // drawn one by one, so surrogate halves can appear alone or out of order.
        for (int n = below(most + 1); n > 0; --n) s += QChar(pool[below(std::size(pool))]);
        return s;
    }

  private:
    quint32 s_;
};

void fillDrawn(Main& m, Draw& d) {
    m.numdevices = d.number();
    m.comtyp = d.number();
    // Indices 0 to 16 are filled, including slot 16, which the written text leaves out and stateOf
    // appends separately.
    for (int i = 0; i <= 16; ++i) {
        m.online[i] = d.number();
        m.comprt[i] = d.number();
        m.ip1[i] = d.number();
        m.ip2[i] = d.number();
        m.ip3[i] = d.number();
        m.ip4[i] = d.number();
    }
    m.dlytmp = d.number();
    m.dlyunit = d.text(4);
    // rect[4] and, below, colour column 3 are likewise filled beyond what the text carries.
    for (int i = 0; i <= 4; ++i) m.rect[i] = d.number();
    m.plotmin = d.number();
    m.plotmax = d.number();
    for (int r = 0; r <= 15; ++r)
        for (int c = 0; c <= 3; ++c) m.col.set(r, c, d.number());
    for (int i = 0; i <= 31; ++i) {
        lnkstrct& l = m.lnk[i];
        l.name.set(d.text(20));
        // All thirteen flag fields of a link get independent draws.
        for (Int32* f : {&l.enable, &l.devices, &l.io, &l.modmute, &l.modgain, &l.modpol,
                         &l.moddelay, &l.modeq, &l.modgeq, &l.modxover, &l.modcomp,
                         &l.modlimit, &l.modmix})
            *f = d.number();
        for (int s = 0; s <= 7; ++s) {
            l.dev[s] = d.number();
            l.chan[s] = d.number();
        }
    }
}

// What a read left: the text it writes and the places and raw names that text leaves out.
// The display settings a new Main started with before it took the shipped ones: the digests
// below were taken from that state, and pin the reader alone.
void blankDisplay(Main& m) {
    m.dlytmp = 0;
    m.dlyunit.clear();
    m.plotmin = 0;
    m.plotmax = 0;
    // Only colour columns 0 to 2 are cleared; column 3 is not touched.
    for (int r = 0; r <= 15; ++r)
        for (int c = 0; c < 3; ++c) m.col.set(r, c, 0);
}

QByteArray stateOf(Main& m) {
    QByteArray s = writeText(m);
    // Slot 16 of each per-device array, rect[4] and colour column 3 are appended as numbers,
    // because the written text does not contain them.
    for (const auto* t : {&m.online, &m.comprt, &m.ip1, &m.ip2, &m.ip3, &m.ip4})
        s += QByteArray::number((*t)[16]) + ' ';
    s += QByteArray::number(m.rect[4]) + ' ';
    for (int r = 0; r <= 15; ++r) s += QByteArray::number(m.col.get(r, 3)) + ' ';
    // The unit and names are appended as held, beside their written forms, and a NUL ends each
    // name so adjacent names cannot run together.
    s += m.dlyunit.toUtf8();
    for (int i = 0; i <= 31; ++i) s += m.lnk[i].name.get().toUtf8() + '\0';
    return s;
}

// A written configuration with lines and items replaced by drawn pieces of text, and the
// odd line ending, invalid UTF-8 or over-long line.
QByteArray drawnText(Draw& d) {
    Main source;
    fillRich(source);
    // Half the texts start from a drawn state instead of the rich one.
    if (d.below(2)) fillDrawn(source, d);
    // Splitting on LF leaves each line's CR attached and an empty last element after the final
    // line end. Joining with LF restores the CRLF text wherever no edit touched it.
    QList<QByteArray> lines = writeText(source).split('\n');
    static const char* pieces[] = {"0",  "1",   "-1",  "5",  "255",  "256", "-32768", "16",
                                   "",   ",",   "<",   ">",  " ",    "+",   "-",      "\r",
                                   "\n", "ms",  "m ",  "ft", "\xff", "\xc3", "Ü",     "007",
                                   "9999999999999", "abc", "-0", "</x>", "<x>"};
    auto piece = [&] {
        QByteArray p;
        // A piece is one to three fragments concatenated; for example, "-", then "0", then "<x>".
        for (int n = 1 + d.below(3); n > 0; --n) p += pieces[d.below(std::size(pieces))];
        return p;
    };
    // Zero to three edits, each on a drawn line, which may be the empty element after the last
    // line end.
    for (int edits = d.below(4); edits > 0; --edits) {
        QByteArray& line = lines[d.below(int(lines.size()))];
        switch (d.below(6)) {
        // Replacing a whole line drops its CR, so that line ends in LF alone; appending puts the
        // piece after the CR.
        case 0: line = piece(); break;
        case 1: line += piece(); break;
        case 2: {  // (the piece drawn first, then where it goes: in this order on every compiler)
            const QByteArray p = piece();
            line.insert(d.below(int(line.size()) + 1), p);
            break;
        }
        // Over 70,000 sevens replace the line, CR included.
        case 3: line = QByteArray(70000 + d.below(5), '7'); break;
        default: {  // one item of the line's list
            const qsizetype open = line.indexOf('>') + 1, close = line.lastIndexOf('<');
            // Lines with no '>', or whose last '<' comes before the first '>', are left as they
            // are.
            if (open <= 0 || close < open) break;
            QList<QByteArray> items = line.mid(open, close - open).split(',');
            items[d.below(int(items.size()))] = piece();
            line = line.left(open) + items.join(',') + line.mid(close);
        }
        }
    }
    QByteArray text = lines.join('\n');
    // A quarter of the texts have every CRLF turned into LF alone or CR alone.
    if (d.below(4) == 0) text.replace("\r\n", d.below(2) ? "\n" : "\r");
    return text;
}

}  // namespace

// The file's bytes are fixed: states with every kind of value (extreme numbers, names with
// separators, controls, non-ASCII letters and broken surrogate pairs) are written exactly as
// these digests say, and texts damaged in every way read, plain and checked, to the same
// values and the same messages.
TEST(ConfigText, WrittenBytesAndReadValuesStayTheSame) {
    QCryptographicHash writes(QCryptographicHash::Sha256);
    // Three hundred drawn states are written and hashed in order, so any change to a written byte
    // changes the digest.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        Draw d(seed);
        Main m;
        fillDrawn(m, d);
        writes.addData(writeText(m));
    }
    EXPECT_EQ(writes.result().toHex().toStdString(),
              "bb33a3eed42947aab09465a1bbd4610ef3f19fc07886fd019c36a246941875b0");

    QCryptographicHash reads(QCryptographicHash::Sha256);
    int taken = 0;
    // Each damaged text is read twice from a blanked display, once plainly and once with the
    // checked reader. Both states and the checked message go into the digest.
    for (quint32 seed = 1; seed <= 600; ++seed) {
        Draw d(seed);
        const QByteArray text = drawnText(d);
        Main plain;
        blankDisplay(plain);
        readText(plain, text);
        reads.addData(stateOf(plain));
        Main checked;
        blankDisplay(checked);
        QBuffer in;
        in.setData(text);
        in.open(QIODevice::ReadOnly);
        const QString problem = checked.configFiles().readcheckedconfig(in);
        // Counts the texts the checked reader took, so the digest is not built from refusals
        // alone.
        taken += problem.isEmpty();
        reads.addData(problem.toUtf8() + '\n' + stateOf(checked));
    }
    EXPECT_EQ(reads.result().toHex().toStdString(),
              "40929092912639b0067d76b3d6a31b55d3c89a687c87b17e588f77d403255565");
    // About 80 of the 600 are taken; too few would leave what a checked read takes unchecked.
    EXPECT_GT(taken, 30);
}
