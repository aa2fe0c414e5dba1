#pragma once
// The key filter of the value panels' entry fields. The field never takes a key by
// itself: every key comes here, and is either an edit of the text, an entry of the value,
// or nothing.
//
// Digits, ".", "-", ":" and "+" overwrite the character at the cursor (and append at the
// end); "," is typed as "."; Backspace deletes the character before the cursor (the first
// one when the cursor stands at the start); forward delete the one at the cursor; the left
// and right arrows move the cursor one place within the text. Return and Enter enter the
// value; Escape enters it without refreshing other windows. Every other key is ignored.

#include <QString>

namespace qv::units {

struct EntryField {
    QString text;
    int cursor = 0;  // 0..text.size()
};

enum class EntryKey {
    Edited,      // the text or the cursor may have changed
    Enter,       // Return or Enter: the value is entered, windows refreshed
    EnterQuiet,  // Escape: the value is entered, no window refreshed
    Ignored,     // any other key: nothing changes
};

// Applies one key press: `key` is the Qt key code (Qt::Key), `typed` the text the key
// types (empty for keys that type nothing).
EntryKey entryKey(int key, const QString& typed, EntryField& field);

}  // namespace qv::units
