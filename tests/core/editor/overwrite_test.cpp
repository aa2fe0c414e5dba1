/*
 * Checks overwrite editing of a one-line field: overwriteKey takes the text and cursor, a key, its
 * character and whether the field takes numbers only, and returns the new text and cursor, or
 * nullopt when the key changes nothing. overwriteQtKey is checked to turn Qt key codes and their
 * typed text into the same field keys.
 */
#include "editor/overwrite.h"

#include <gtest/gtest.h>

using namespace qv::editor;

TEST(Overwrite, KeysOverwriteMoveAndDeleteOneCharacter) {
    // A case gives the field before the key, the key, its character (0 for keys without one), the
    // number-only flag and the expected state.
    struct Case {
        const char* text;
        int cursor;
        FieldKey key;
        char ch;
        bool numbersOnly;
        std::optional<FieldState> after;
    };
    // Typing at the end appends ("12.00" at 5 with '5' gives "12.005" at 6) and elsewhere replaces
    // the character under the cursor. A comma is stored as '.'. Backspace at 2 removes the '2'
    // before the cursor; at 0 it removes the first character and the cursor stays.
    const Case cases[] = {
        {"12.00", 5, FieldKey::character, '5', true, FieldState{"12.005", 6}},
        {"12.00", 0, FieldKey::character, '3', true, FieldState{"32.00", 1}},
        {"12.00", 0, FieldKey::character, ',', true, FieldState{".2.00", 1}},
        {"1:4", 2, FieldKey::character, '8', true, FieldState{"1:8", 3}},
        {"", 0, FieldKey::character, '-', true, FieldState{"-", 1}},
        {"12.00", 2, FieldKey::backspace, 0, true, FieldState{"1.00", 1}},
        {"12", 0, FieldKey::backspace, 0, true, FieldState{"2", 0}},
        {"", 0, FieldKey::backspace, 0, true, std::nullopt},
        {"12", 0, FieldKey::del, 0, true, FieldState{"2", 0}},
        {"12", 2, FieldKey::del, 0, true, std::nullopt},
        {"12", 2, FieldKey::right, 0, true, std::nullopt},
        {"12", 1, FieldKey::right, 0, true, FieldState{"12", 2}},
        {"12", 0, FieldKey::left, 0, true, std::nullopt},
        {"12", 2, FieldKey::left, 0, true, FieldState{"12", 1}},
        // a number field swallows letters, blanks and tabs; the name field takes them
        {"12", 0, FieldKey::character, 'a', true, std::nullopt},
        {"12", 0, FieldKey::character, ' ', true, std::nullopt},
        {"12", 0, FieldKey::character, '\t', true, std::nullopt},
        {"12", 0, FieldKey::other, 0, true, std::nullopt},
        {"Kick  ", 4, FieldKey::character, 's', false, FieldState{"Kicks ", 5}},
        {"Kick", 4, FieldKey::character, ',', false, FieldState{"Kick.", 5}},
        {"Kick", 1, FieldKey::character, '\t', false, FieldState{"K\tck", 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.cursor << " key "
                                        << static_cast<int>(c.key) << " '" << c.ch << "'");
        EXPECT_EQ(overwriteKey({c.text, c.cursor}, c.key, QChar(c.ch), c.numbersOnly), c.after);
    }
}

// Keys as Qt reports them: the cursor and deletion keys by their codes, a key that types one
// character as that character, everything else swallowed.
TEST(Overwrite, QtKeysAreTheFieldKeys) {
    struct Case {
        int key;
        const char* typed;
        std::optional<FieldState> after;  // on "123" with the cursor at 1
    };
    // On "123" at cursor 1, Backspace removes the '1' before the cursor ("23" at 0) and Delete
    // removes the '2' under it ("13" at 1).
    const Case cases[] = {
        {Qt::Key_7, "7", FieldState{"173", 2}},
        {Qt::Key_Comma, ",", FieldState{"1.3", 2}},
        {Qt::Key_Backspace, "\b", FieldState{"23", 0}},
        {Qt::Key_Delete, "\x7f", FieldState{"13", 1}},
        {Qt::Key_Left, "", FieldState{"123", 0}},
        {Qt::Key_Right, "", FieldState{"123", 2}},
        {Qt::Key_Up, "", std::nullopt},
        {Qt::Key_Home, "", std::nullopt},
        {Qt::Key_Tab, "\t", std::nullopt},
        {Qt::Key_A, "a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overwriteQtKey({"123", 1}, c.key, c.typed, true), c.after) << c.key;
    // A name field takes the letter, replacing 'A'.
    EXPECT_EQ(overwriteQtKey({"AB", 0}, Qt::Key_X, "x", false), (FieldState{"xB", 1}));
}
