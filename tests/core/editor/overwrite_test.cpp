#include "editor/overwrite.h"

#include <gtest/gtest.h>

using namespace qv::editor;

// Keys as Qt reports them on a number field: a character overwrites the one at the cursor
// (appends at the end), the cursor keys stay within the text, and everything else changes
// nothing.
TEST(OverwriteKeys, QtKeysOverwriteMoveOrDelete) {
    struct Case {
        const char* text;
        int cursor;
        int key;
        const char* typed;
        const char* after;  // nullptr: nothing changes
        int cursorAfter;
    };
    const Case cases[] = {
        {"0.00", 0, Qt::Key_3, "3", "3.00", 1},
        {"3.00", 4, Qt::Key_5, "5", "3.005", 5},
        {"", 0, Qt::Key_Minus, "-", "-", 1},
        {"12", 0, Qt::Key_Plus, "+", "+2", 1},
        {"12", 2, Qt::Key_Colon, ":", "12:", 3},
        {"125", 1, Qt::Key_Comma, ",", "1.5", 2},
        {"123", 2, Qt::Key_Backspace, "\b", "13", 1},
        {"123", 0, Qt::Key_Backspace, "\b", "23", 0},  // at the start: the first character
        {"123", 1, Qt::Key_Delete, "\x7f", "13", 1},
        {"123", 3, Qt::Key_Delete, "\x7f", nullptr, 0},
        {"123", 0, Qt::Key_Left, "", nullptr, 0},
        {"123", 3, Qt::Key_Right, "", nullptr, 0},
        {"123", 1, Qt::Key_Right, "", "123", 2},
        {"12", 9, Qt::Key_7, "7", "127", 3},  // a cursor past the end counts from the end
        {"3.5", 1, Qt::Key_A, "a", nullptr, 0},
        {"3.5", 1, Qt::Key_Tab, "\t", nullptr, 0},
        {"3.5", 1, Qt::Key_Up, "", nullptr, 0},
        {"3.5", 1, Qt::Key_Space, " ", nullptr, 0},
        {"3.5", 1, Qt::Key_Home, "", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " key " << c.key);
        const auto after =
            overwriteQtKey({QString::fromLatin1(c.text), c.cursor}, c.key, c.typed, true);
        if (!c.after) {
            EXPECT_FALSE(after.has_value());
            continue;
        }
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->text, QString::fromLatin1(c.after));
        EXPECT_EQ(after->cursor, c.cursorAfter);
    }
    // A name field takes any character.
    EXPECT_EQ(overwriteQtKey({"AB", 0}, Qt::Key_X, "x", false), (FieldState{"xB", 1}));
}
