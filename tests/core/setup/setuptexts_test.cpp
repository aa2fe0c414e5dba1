// The rows of the delay set-up and the link names the link editor stores.
#include <gtest/gtest.h>

#include "setup/delaysetup.h"
#include "units/display.h"
#include "setup/linkgroups.h"

using namespace qv;

// Prints a QString that fails a comparison as quoted text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One row per degree from -10 to 40, so temperature t is row t + 10, and each row's text reads
// back to t.
TEST(DelaySetupRows, TemperaturesReadAsTheyAreShown) {
    const QStringList rows = temperatureRows();
    ASSERT_EQ(rows.size(), 51);
    const std::pair<int, const char*> shown[] = {
        {-10, "-10 C (14F)"},  {-9, "-9 C (15.8F)"}, {-1, "-1 C (30.2F)"}, {0, "0 C (32F)"},
        {1, "1 C (33.8F)"},    {5, "5 C (41F)"},     {25, "25 C (77F)"},   {37, "37 C (98.6F)"},
        {38, "38 C (100.4F)"}, {40, "40 C (104F)"},
    };
    for (const auto& [t, text] : shown) {
        EXPECT_EQ(rows[temperatureRowOf(t)], text);
        EXPECT_EQ(temperatureOf(text), t) << text;
    }
    for (int t = -10; t <= 40; ++t) EXPECT_EQ(temperatureOf(rows[t + 10]), t);
    // stored values the list has no row for show the nearest row
    EXPECT_EQ(temperatureRowOf(-40), 0);
    EXPECT_EQ(temperatureRowOf(99), 50);
    EXPECT_EQ(temperatureOf(""), 0);
    EXPECT_EQ(temperatureOf("C (1"), 0);
}

// "m " keeps its trailing blank. A text that matches no row, ignoring case, gives row 0
// (milliseconds), and so does "m" without the blank.
TEST(DelaySetupRows, UnitsIgnoreLetterCaseAndFallBackToMilliseconds) {
    EXPECT_EQ(units::delayUnitRows(), (QStringList{"ms", "m ", "ft"}));
    const std::pair<const char*, int> units[] = {
        {"ms", 0}, {"m ", 1}, {"M ", 1}, {"ft", 2}, {"FT", 2}, {"m", 0}, {"", 0}, {"xy", 0},
    };
    for (const auto& [unit, row] : units) EXPECT_EQ(units::delayUnitRowOf(unit), row) << unit;
}

// A name keeps at most 16 UTF-16 code units and drops commas, '<', control characters and DEL. A
// cut never splits a character: a two-unit symbol or an e with a combining accent that would end
// past 16 is dropped whole.
TEST(LinkNames, CutBetweenWholeCharactersWithoutWhatTheFileCannotCarry) {
    const QString accent = QString("e") + QChar(0x0301);         // e and a combining acute
    const QString note = QString::fromUtf8("\xF0\x9D\x84\x9E");  // two code units
    const std::pair<QString, QString> names[] = {
        {"Mains", "Mains"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        {"L,R<1\r\n2\t\x7f", "LR12"},
        {"Fill Über", "Fill Über"},
        {"ABCDEFGHIJKLMNO" + note, "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMN" + note, "ABCDEFGHIJKLMN" + note},
        {"ABCDEFGHIJKLMNO" + accent, "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMN" + accent + "X", "ABCDEFGHIJKLMN" + accent},
        {"", ""},
    };
    for (const auto& [typed, kept] : names) EXPECT_EQ(linkName(typed), kept) << typed.toStdString();
}
