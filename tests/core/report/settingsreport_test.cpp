// The settings report as text, compared line by line with texts written out by hand: a
// device at its defaults, the worked examples of an input and an output, the selection
// rules, and the value texts at the ends of their ranges.
#include "report/settingsreport.h"

#include <gtest/gtest.h>

#include "model/main.h"

using namespace qv;

// Lets gtest print a QString that fails a comparison as quoted text, so a mismatched report line
// can be read in the failure output.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Main fills its device records with the values these tests treat as defaults; the first record is
// copied out and its input and output counts set. Timer1 is stopped before anything else so the
// test runs without it.
device defaults(int inputs, int outputs) {
    Main m;
    m.Timer1.stop();
    m.param_init();
    device d = m.dev[0];
    d.numin = inputs;
    d.numout = outputs;
    return d;
}

// Clears all so that only the listed boxes count. Channel boxes 0 to 7 are inputs and 8 upward are
// outputs, so box 8 is Output 1.
zdata::Selection ticked(std::initializer_list<int> channels, std::initializer_list<int> modules) {
    zdata::Selection s;
    s.all = false;
    for (int b : channels) s.channels[static_cast<size_t>(b)] = true;
    for (int m : modules) s.modules[static_cast<size_t>(m)] = true;
    return s;
}

// Writes all six name places. Past the end of the text, mid gives an empty string, so "KICK" is
// reported as "KICK  " with two trailing blanks.
void setName(device& d, int ch, const char* text) {
    for (int k = 0; k <= 5; ++k) d.name[ch].name[k] = Main::asctonum(QString(text).mid(k, 1));
}

// Eight fields, each led by a tab, joined by the separator, with the unit after the last:
// eight("0", ", ", " dB") gives "\t0, \t0, ... \t0 dB".
QString eight(const QString& value, const QString& sep, const QString& unit) {
    QStringList items;
    for (int b = 0; b < 8; ++b) items << "\t" + value;
    return items.join(sep) + unit;
}

void expectLines(const QStringList& got, const QStringList& want) {
    for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i)
        EXPECT_EQ(got.value(i, "<none>"), want.value(i, "<none>")) << "line " << i;
}

}  // namespace

// With every box ticked, each channel is a blank line, then its channel line, then all its module
// lines. The five PEQ lines read the same on both sides.
TEST(SettingsReport, DeviceAtItsDefaultsEverythingSelected) {
    const device d = defaults(1, 1);
    const QStringList peq = {
        "      PEQ type: " + eight("PEQ", ",", ""),
        "      PEQ frequency: " + eight("1000", ", ", " Hz"),
        "      PEQ gain" + eight("0", ", ", " dB"),
        "      PEQ bandwidth:" + eight("0.02", ", ", " Oct"),
        "      PEQ bypass: " + eight("Off", ", ", ""),
    };
    QStringList want = {"Tolvar preset", "  Version 9.02", "",
                        "Input 1\t      \tMute: Off\tMic: 0dB\tGain: 0dB\tPolarity: 0\tDelay: 0ms"};
    want += peq;
    want << "      GEQ gain: \t0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         << "\t\t0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 dB"
         << "      GEQ bypass: \tOff"
         << "      Compressor treshold: 20 dB\tattack: 0.3 ms\trelease: 2x\tratio: 1:1"
         << "      Crossover type: None, None\tfreq.: 20 Hz, 20 Hz\tslope: 6 dB, 6 dB"
         << ""
         << "Output 1\t      \tMute: Off\tGain: 0dB\tPolarity: 0\tDelay: 0ms";
    // Outputs have no Mic field, GEQ or compressor; they show a limiter, a mixer and a FIR line
    // instead.
    want += peq;
    want << "      Limiter treshold: -20 dB\tattack: 0.3 ms\trelease: 2x"
         << "      Mix gain: \t0 dB, \toff, \toff, \toff, \toff, \toff, \toff, \toff"
         << "      Crossover type: None, None\tfreq.: 20 Hz, 20 Hz\tslope: 6 dB, 6 dB"
         << "      FIR type: \tOff, Off\tfreq.: 20 Hz, 20 Hz";
    expectLines(report::settingsLines(d, zdata::Selection::everything()), want);
    // The text puts a carriage return before every line.
    EXPECT_EQ(report::settingsReport(d, zdata::Selection::everything()), "\r" + want.join("\r"));
}

// Input 3 is name place 2 and Output 2 is place 9, because the eight inputs come first. Limiter
// fields are indexed by output alone, so lmt[1] belongs to Output 2.
TEST(SettingsReport, WorkedInputAndOutput) {
    device d = defaults(3, 2);
    setName(d, 2, "KICK");
    d.mute[2] = false;
    // Mic code 4 reads 12dB.
    d.mic[2] = 4;
    d.pol[2] = 1;
    setName(d, 9, "WOOFER");
    // Gain code 160 reads 0dB. Delay 97 reads 1.010417ms because delays count 96 codes per
    // millisecond: 97/96 = 1.0104166.
    d.gain[9] = 160;
    d.delay[9] = 97;
    // Codes 40, 10 and 2 read 0 dB, 4 ms and 8x; at defaults the limiter reads -20 dB, 0.3 ms and
    // 2x.
    d.lmt[1] = 40;
    d.lma[1] = 10;
    d.lmr[1] = 2;

    // Input 3 with its channel box and module boxes 0 and 2: only those fields.
    expectLines(report::settingsLines(d, ticked({2}, {0, 2})),
                {"Tolvar preset", "  Version 9.02", "Input 1\t", "Input 2\t", "",
                 "Input 3\tKICK  \tMute: Off\tMic: 12dB\tPolarity: 1", "Output 1\t", "Output 2\t"});
    // Output 2 with everything: its channel line and limiter line.
    const QStringList all = report::settingsLines(d, zdata::Selection::everything());
    EXPECT_TRUE(
        all.contains("Output 2\tWOOFER\tMute: Off\tGain: 0dB\tPolarity: 0\tDelay: 1.010417ms"));
    EXPECT_TRUE(all.contains("      Limiter treshold: 0 dB\tattack: 4 ms\trelease: 8x"));
}

// A channel whose box is clear keeps only its bare "Input n\t" line, with no blank line before it.
// A ticked channel gets a blank line, its name and the fields its module boxes pick; Mic and the
// FIR line appear with the channel box alone.
TEST(SettingsReport, SelectionDecidesEachGroup) {
    const device d = defaults(2, 1);
    struct Case {
        const char* what;
        zdata::Selection sel;
        QStringList lines;  // after the two header lines
    };
    // The module boxes act by side: 5 and 7 add GEQ and compressor lines to an input but nothing
    // to an output. 1, 9 and 6 give an output its gain, mixer and crossover lines. 0, 1, 4 and 9
    // add nothing when no channel is ticked.
    const Case cases[] = {
        {"nothing ticked", ticked({}, {0, 1, 4, 9}), {"Input 1\t", "Input 2\t", "Output 1\t"}},
        {"a channel without modules",
         ticked({1, 8}, {}),
         {"Input 1\t", "", "Input 2\t      \tMic: 0dB", "", "Output 1\t      ",
          "      FIR type: \tOff, Off\tfreq.: 20 Hz, 20 Hz"}},
        {"GEQ only, and modules that no output has",
         ticked({0, 8}, {5, 7}),
         {"", "Input 1\t      \tMic: 0dB",
          "      GEQ gain: \t0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ",
          "\t\t0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 dB", "      GEQ bypass: \tOff",
          "      Compressor treshold: 20 dB\tattack: 0.3 ms\trelease: 2x\tratio: 1:1", "Input 2\t",
          "", "Output 1\t      ", "      FIR type: \tOff, Off\tfreq.: 20 Hz, 20 Hz"}},
        {"gain of an output, mixer and crossover",
         ticked({8}, {1, 9, 6}),
         {"Input 1\t", "Input 2\t", "", "Output 1\t      \tGain: 0dB",
          "      Mix gain: \t0 dB, \toff, \toff, \toff, \toff, \toff, \toff, \toff",
          "      Crossover type: None, None\tfreq.: 20 Hz, 20 Hz\tslope: 6 dB, 6 dB",
          "      FIR type: \tOff, Off\tfreq.: 20 Hz, 20 Hz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // mid(2) drops the two header lines that start every report.
        expectLines(report::settingsLines(d, c.sel).mid(2), c.lines);
    }
    EXPECT_EQ(report::settingsLines(defaults(0, 0), zdata::Selection::everything()).size(), 2);
}

// A code with no name reads as an empty text in its place.
TEST(SettingsReport, ValueTextsAtTheEndsOfTheirRanges) {
    device d = defaults(1, 1);
    d.peq[0].typ[0] = 5;    // no name
    d.peq[0].lvl[0] = 0;    // -30 dB
    d.peq[0].lvl[1] = 180;  // 15 dB
    d.peq[0].frq[0] = 29980;
    d.peq[0].bw[0] = 359;  // 3.61 octaves
    d.peq[0].bp[7] = 3;
    d.cmt[0] = 0;
    d.cma[0] = 6;
    d.cmr[0] = 9;  // no name
    d.cmx[0] = 39;
    d.xover[0].slope[1] = 7;
    d.xover[0].typ[1] = 3;
    // One step above the 0dB code 160 reads 0.25dB.
    d.gain[0] = 161;
    // At 96 codes per millisecond, 62400 reads 650ms.
    d.delay[0] = 62400;
    d.mute[0] = true;
    // Code 15 reads 45dB, at 3 dB a code.
    d.mic[0] = 15;
    d.lma[0] = 106;
    // Code 80 reads 20 dB, 40 steps of 0.5 dB above the 0 dB of code 40.
    d.lmt[0] = 80;
    // Mix level 2 reads -39.75 dB and 1 reads -40 dB; the untouched inputs at 0 read off.
    d.mix[0].lvl[0] = 2;
    d.mix[0].lvl[7] = 1;
    d.fir[0].typ[0] = 1;
    d.fir[0].freq[1] = 29980;
    d.name[0].name[1] = 99;  // no character: the name is shorter
    const QStringList l = report::settingsLines(d, zdata::Selection::everything());
    const QStringList want = {
        "Input 1\t     \tMute: On\tMic: 45dB\tGain: 0.25dB\tPolarity: 0\tDelay: 650ms",
        "      PEQ type: \t,\tPEQ,\tPEQ,\tPEQ,\tPEQ,\tPEQ,\tPEQ,\tPEQ",
        "      PEQ frequency: \t30000, \t1000, \t1000, \t1000, \t1000, \t1000, \t1000, \t1000 Hz",
        "      PEQ gain\t-30, \t15, \t0, \t0, \t0, \t0, \t0, \t0 dB",
        "      PEQ bandwidth:\t3.61, \t0.02, \t0.02, \t0.02, \t0.02, \t0.02, \t0.02, \t0.02 Oct",
        "      PEQ bypass: \tOff, \tOff, \tOff, \tOff, \tOff, \tOff, \tOff, \tOn",
    };
    // Skips the two header lines and the blank line, then checks the input line and its five PEQ
    // lines.
    expectLines(l.mid(3, 6), want);
    EXPECT_TRUE(
        l.contains("      Compressor treshold: -20 dB\tattack: 0.9 ms\trelease: \tratio: 1:40"));
    EXPECT_TRUE(
        l.contains("      Crossover type: None, Bessel\tfreq.: 20 Hz, 20 Hz\tslope: 6 dB, 48 dB"));
    EXPECT_TRUE(l.contains("      Limiter treshold: 20 dB\tattack: 100 ms\trelease: 2x"));
    EXPECT_TRUE(l.contains(
        "      Mix gain: \t-39.75 dB, \toff, \toff, \toff, \toff, \toff, \toff, \t-40 dB"));
    EXPECT_TRUE(l.contains("      FIR type: \tFIR, Off\tfreq.: 20 Hz, 30000 Hz"));
}

// Tabs become blanks up to the next multiple of eight columns, and a carriage return or line feed
// starts the count again. A tab that follows non-blank text ending exactly on a stop moves a full
// eight columns, which keeps the fields apart.
TEST(SettingsReport, PrintedTabsStopEveryEightCharactersAndKeepFieldsApart) {
    const struct {
        const char* text;
        const char* set;
    } cases[] = {
        {"Input 1\tname\tMute: Off", "Input 1 name    Mute: Off"},
        {"Output 1\tx", "Output 1        x"},  // ends at a stop: on to the next one
        {"attack: 74 ms\trelease: 8x", "attack: 74 ms   release: 8x"},
        // a field ending in a blank right at a stop needs no more
        {"gain\t-23.75, \t-19, \t0", "gain    -23.75, -19,    0"},
        {"a\rbc\td\ne\tf", "a\rbc      d\ne       f"},  // each line counts afresh
        {"\tx", "        x"},
    };
    for (const auto& c : cases) EXPECT_EQ(report::tabsToStops(c.text).toStdString(), c.set);
}
