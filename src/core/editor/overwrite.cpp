/*
 * Applies one key to a copy of an entry field's text and cursor and gives back the new state, or
 * nothing when the key changes nothing. overwriteQtKey maps a Qt key code and the text it typed
 * onto a FieldKey and hands it to overwriteKey. overwriteKey clamps the cursor into the text
 * before any key, so a cursor past the end acts as if it were at the end.
 */
#include "editor/overwrite.h"

#include <Qt>
#include <algorithm>

namespace qv::editor {

namespace {

bool numberCharacter(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
           c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('+');
}

}  // namespace

std::optional<FieldState> overwriteKey(const FieldState& field, FieldKey key, QChar ch,
                                       bool numbersOnly) {
    FieldState f = field;
    const int n = static_cast<int>(f.text.size());
    // A cursor of 9 on a 5-character text becomes 5, so a typed character is appended rather than
    // written out of range.
    f.cursor = std::clamp(f.cursor, 0, n);
    switch (key) {
        case FieldKey::character: {
            // The comma is turned into a point before the filter, so a "," passes the numbers-only
            // check as ".".
            if (ch == QLatin1Char(',')) ch = QLatin1Char('.');
            // The name field turns away only the null character, which is what the non-character
            // keys pass here.
            if (numbersOnly ? !numberCharacter(ch) : ch.isNull()) return std::nullopt;
            // Overwrite, not insert: "123" with the cursor at 1 and "9" typed gives "193" with the
            // cursor at 2.
            if (f.cursor < n)
                f.text[f.cursor] = ch;
            else
                f.text.append(ch);
            ++f.cursor;
            return f;
        }
        case FieldKey::backspace:
            // The cursor steps back and the character now under it is removed. At the start the
            // cursor stays at 0 and the first character goes. On an empty text nothing changes.
            if (f.cursor > 0) --f.cursor;
            if (f.cursor >= n) return std::nullopt;
            f.text.remove(f.cursor, 1);
            return f;
        case FieldKey::del:
            if (f.cursor >= n) return std::nullopt;
            f.text.remove(f.cursor, 1);
            return f;
        case FieldKey::left:
            if (f.cursor == 0) return std::nullopt;
            --f.cursor;
            return f;
        case FieldKey::right:
            if (f.cursor >= n) return std::nullopt;
            ++f.cursor;
            return f;
        case FieldKey::other:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FieldState> overwriteQtKey(const FieldState& field, int qtKey, const QString& typed,
                                         bool numbersOnly) {
    switch (qtKey) {
        case Qt::Key_Backspace:
            return overwriteKey(field, FieldKey::backspace, QChar(), numbersOnly);
        case Qt::Key_Delete:
            return overwriteKey(field, FieldKey::del, QChar(), numbersOnly);
        case Qt::Key_Left:
            return overwriteKey(field, FieldKey::left, QChar(), numbersOnly);
        case Qt::Key_Right:
            return overwriteKey(field, FieldKey::right, QChar(), numbersOnly);
        case Qt::Key_Up:
        case Qt::Key_Down:
            return std::nullopt;
        default:
            // Modifier keys type nothing and some keys type several characters; both are
            // swallowed.
            if (typed.size() != 1) return std::nullopt;
            return overwriteKey(field, FieldKey::character, typed.at(0), numbersOnly);
    }
}

}  // namespace qv::editor
