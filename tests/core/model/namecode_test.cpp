#include <gtest/gtest.h>

#include "model/main.h"

using namespace qv;

namespace {

struct CodeCase {
    Int32 code;
    const char* text;
};

// Every class of character, both ends of each range, and codes without a character.
const CodeCase kCodes[] = {
    {0, " "},  {1, "A"},  {26, "Z"},  {27, "0"},  {36, "9"},  {37, "a"},  {62, "z"},
    {63, "-"}, {64, "<"}, {65, ">"},  {66, "?"},  {67, ","},  {68, "."},  {69, "/"},
    {70, "~"}, {71, "!"}, {72, "@"},  {73, "#"},  {74, "$"},  {75, "%"},  {76, "^"},
    {77, "&"}, {78, "*"}, {79, "("},  {80, ")"},  {81, "="},  {82, "+"},  {83, "'"},
    {84, ";"}, {85, ""},  {95, ""},   {-1, ""},
};

TEST(NameCode, CodesToCharacters) {
    for (const CodeCase& c : kCodes) EXPECT_EQ(Main::numtoasc(c.code), QString(c.text)) << c.code;
}

TEST(NameCode, CharactersToCodes) {
    for (const CodeCase& c : kCodes) {
        if (c.code < 0 || c.code > 84) continue;
        EXPECT_EQ(Main::asctonum(c.text), c.code) << c.text;
    }
    // No code: colon, double quote, underscore, backslash, bar, grave, brackets, braces,
    // letters beyond ASCII, and nothing at all.
    for (const char* s : {":", "\"", "_", "\\", "|", "`", "[", "]", "{", "}", ""})
        EXPECT_EQ(Main::asctonum(QString::fromLatin1(s)), 0) << s;
    EXPECT_EQ(Main::asctonum(QString::fromUtf8("é")), 0);
    EXPECT_EQ(Main::asctonum("ab"), 37);  // only the first character counts
}

TEST(NameCode, TheTwoDirectionsAreInverse) {
    for (Int32 n = 0; n <= 84; ++n) {
        QString c = Main::numtoasc(n);
        ASSERT_EQ(c.size(), 1);
        EXPECT_EQ(Main::asctonum(c), n);
        EXPECT_LE(n + 32, 127);
    }
}

TEST(NameCode, ChannelNames) {
    Main m;
    auto setName = [&](int ch, std::initializer_list<Int32> codes) {
        int j = 0;
        for (Int32 c : codes) m.dev[0].name[ch].name[j++] = c;
    };
    setName(3, {1, 2, 3, 0, 0, 0});
    EXPECT_EQ(m.nameconvert(3), "ABC   ");
    setName(10, {1, 90, 2, 0, 0, 0});
    EXPECT_EQ(m.nameconvert(10), "AB   ");
    setName(15, {8, 37, 49, 0, 0, 0});
    EXPECT_EQ(m.nameconvert(15), "Ham   ");
    EXPECT_THROW(m.nameconvert(16), OutOfRange);
}

}  // namespace
