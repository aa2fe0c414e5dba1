/*
 * Applies one key press to an entry field's text and cursor in place and tells the caller what the
 * key meant. Control keys are decided by key code before the typed text is looked at; only then
 * does a single typed character count, written over the cursor position through replaceAtCursor.
 */
#include "units/entrykeys.h"

#include <Qt>
#include <algorithm>

namespace qv::units {

namespace {

// Selects one character at the cursor and replaces it (nothing selected at the end).
void replaceAtCursor(EntryField& f, const QString& with) {
    // At the end of the text the length is 0, so the text is appended; an empty replacement thus
    // deletes one character or none, and the cursor ends after what was inserted.
    const int at = f.cursor;
    const int length = at < f.text.size() ? 1 : 0;
    f.text.replace(at, length, with);
    f.cursor = at + static_cast<int>(with.size());
}

}  // namespace

EntryKey entryKey(int key, const QString& typed, EntryField& f) {
    // Clamping first keeps a cursor set from outside out of range from making replace or the arrow
    // moves step past the text.
    f.cursor = std::clamp(f.cursor, 0, static_cast<int>(f.text.size()));
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return EntryKey::Enter;
        case Qt::Key_Escape:
            return EntryKey::EnterQuiet;
        case Qt::Key_Backspace:
            // Stepping back before deleting removes the character before the cursor; at position 0
            // the first character goes instead.
            if (f.cursor > 0) --f.cursor;
            replaceAtCursor(f, QString());
            return EntryKey::Edited;
        case Qt::Key_Delete:
            replaceAtCursor(f, QString());
            return EntryKey::Edited;
        case Qt::Key_Right:
            if (f.cursor < f.text.size()) ++f.cursor;
            return EntryKey::Edited;
        case Qt::Key_Left:
            if (f.cursor > 0) --f.cursor;
            return EntryKey::Edited;
        default:
            break;
    }
    // Keys that type nothing or more than one character are ignored once the control keys above
    // are past.
    if (typed.size() != 1) return EntryKey::Ignored;
    const QChar c = typed.at(0);
    // A comma is stored as a full stop.
    if (c == u',') {
        replaceAtCursor(f, QStringLiteral("."));
        return EntryKey::Edited;
    }
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u':' || c == u'+') {
        replaceAtCursor(f, QString(c));
        return EntryKey::Edited;
    }
    return EntryKey::Ignored;
}

}  // namespace qv::units
