#pragma once
// The channel editor's entry fields edit under their own key handler: every key is taken,
// a character is written over the one at the cursor, and the cursor and deletion keys move
// and delete one character. The value field takes only what a number of the editor holds
// (digits, ".", "-", ":", "+"); the name field takes any character. In both a "," is
// written as ".".

#include <QString>
#include <optional>

namespace qv::editor {

// A field's text and cursor (0 before the first character .. the text's length).
struct FieldState {
    QString text;
    int cursor = 0;
    bool operator==(const FieldState&) const = default;
};

// The keys the handler knows besides characters.
enum class FieldKey { character, backspace, del, left, right, other };

// The field after one key. A field with a selection passes the selection's start as its
// cursor: only the one character there is ever replaced. `ch` is the typed character for
// FieldKey::character. Nothing when the key changes nothing (a character the field does not
// take, a key the handler swallows, a move or deletion past an end).
std::optional<FieldState> overwriteKey(const FieldState& field, FieldKey key, QChar ch,
                                       bool numbersOnly);

// The same for a key as Qt reports it: its key code (Qt::Key) and the text it types.
// Backspace, Delete and the left and right arrows are those keys, a key that types one
// character is that character, and every other key (the up and down arrows, keys that type
// nothing) is swallowed. Return, Enter and Escape are the caller's.
std::optional<FieldState> overwriteQtKey(const FieldState& field, int qtKey, const QString& typed,
                                         bool numbersOnly);

}  // namespace qv::editor
