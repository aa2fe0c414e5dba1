#include "units/entrykeys.h"

#include <gtest/gtest.h>

using namespace qv::units;

TEST(EntryKeys, KeysOverwriteMoveDeleteOrEnter) {
    struct Case {
        const char* text;
        int cursor;
        int key;
        const char* typed;
        const char* after;
        int cursorAfter;
        EntryKey result;
    };
    const Case cases[] = {
        // typed characters overwrite at the cursor and append at the end
        {"0.00", 0, Qt::Key_3, "3", "3.00", 1, EntryKey::Edited},
        {"3.00", 4, Qt::Key_5, "5", "3.005", 5, EntryKey::Edited},
        {"", 0, Qt::Key_Minus, "-", "-", 1, EntryKey::Edited},
        {"12", 1, Qt::Key_Period, ".", "1.", 2, EntryKey::Edited},
        {"12", 0, Qt::Key_Plus, "+", "+2", 1, EntryKey::Edited},
        {"12", 2, Qt::Key_Colon, ":", "12:", 3, EntryKey::Edited},
        {"125", 1, Qt::Key_Comma, ",", "1.5", 2, EntryKey::Edited},
        // Backspace: the character before the cursor, the first one at the start
        {"123", 2, Qt::Key_Backspace, "\b", "13", 1, EntryKey::Edited},
        {"123", 0, Qt::Key_Backspace, "\b", "23", 0, EntryKey::Edited},
        // forward delete: the character at the cursor, nothing at the end
        {"123", 1, Qt::Key_Delete, "", "13", 1, EntryKey::Edited},
        {"123", 3, Qt::Key_Delete, "", "123", 3, EntryKey::Edited},
        // arrows stay within the text
        {"123", 0, Qt::Key_Left, "", "123", 0, EntryKey::Edited},
        {"123", 3, Qt::Key_Right, "", "123", 3, EntryKey::Edited},
        {"123", 1, Qt::Key_Right, "", "123", 2, EntryKey::Edited},
        // a cursor past the text counts from its end
        {"12", 9, Qt::Key_7, "7", "127", 3, EntryKey::Edited},
        // entering
        {"3.5", 1, Qt::Key_Return, "\r", "3.5", 1, EntryKey::Enter},
        {"3.5", 1, Qt::Key_Enter, "\r", "3.5", 1, EntryKey::Enter},
        {"3.5", 1, Qt::Key_Escape, "\x1b", "3.5", 1, EntryKey::EnterQuiet},
        // everything else changes nothing
        {"3.5", 1, Qt::Key_A, "a", "3.5", 1, EntryKey::Ignored},
        {"3.5", 1, Qt::Key_Tab, "\t", "3.5", 1, EntryKey::Ignored},
        {"3.5", 1, Qt::Key_Up, "", "3.5", 1, EntryKey::Ignored},
        {"3.5", 1, Qt::Key_Space, " ", "3.5", 1, EntryKey::Ignored},
        {"3.5", 1, Qt::Key_Home, "", "3.5", 1, EntryKey::Ignored},
    };
    for (const Case& c : cases) {
        EntryField f{QString::fromLatin1(c.text), c.cursor};
        EXPECT_EQ(entryKey(c.key, QString::fromLatin1(c.typed), f), c.result)
            << c.text << " " << c.key;
        EXPECT_EQ(f.text, QString::fromLatin1(c.after)) << c.text << " " << c.key;
        if (c.result != EntryKey::Ignored) {
            EXPECT_EQ(f.cursor, c.cursorAfter) << c.text << " " << c.key;
        }
    }
}
