// Names travel as small integer codes, one value digit per character.
#include "model/main.h"

namespace qv {

namespace {
// Codes 63..84.
constexpr char kPunctuation[] = "-<>?,./~!@#$%^&*()=+';";
static_assert(sizeof(kPunctuation) - 1 == 22);
}  // namespace

// Maps a code to one character: 0 is a space, 1-26 'A'-'Z', 27-36 '0'-'9' (27+21 is '0'), 37-62
// 'a'-'z', and 63-84 index the punctuation table. Any other code gives an empty string.
QString Main::numtoasc(Int32 n) {
    if (n == 0) return QStringLiteral(" ");
    if (n >= 1 && n <= 26) return QString(QChar(n + 64));
    if (n >= 27 && n <= 36) return QString(QChar(n + 21));
    if (n >= 37 && n <= 62) return QString(QChar(n + 60));
    if (n >= 63 && n <= 84) return QString(QChar(kPunctuation[n - 63]));
    return QString();
}

// Inverse of numtoasc, reading only the first character. Empty text and unlisted characters give
// 0, the same as a space.
Int32 Main::asctonum(const QString& c) {
    if (c.isEmpty()) return 0;
    const char16_t u = c.at(0).unicode();
    if (u == ' ') return 0;
    if (u >= 'A' && u <= 'Z') return u - 64;
    if (u >= 'a' && u <= 'z') return u - 60;
    if (u >= '0' && u <= '9') return u - 21;
    for (int i = 0; i < 22; ++i)
        if (u == static_cast<char16_t>(kPunctuation[i])) return 63 + i;
    return 0;
}

QString Main::nameconvert(Int32 ch) {
    const namstrct& n = cur().name.at(ch);
    QString s;
    // Codes outside 0..84 add nothing, so the name can be shorter than six characters.
    for (int j = 0; j <= 5; ++j) s += numtoasc(n.name[j]);
    return s;
}

}  // namespace qv
