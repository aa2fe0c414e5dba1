/*
 * Decides from a device's four password codes and its logged-on flag whether it is locked, and
 * shows or hides the protected menu entries to match. It also compares typed text with the stored
 * password after both are reduced to their non-blank characters.
 */
#include "security/access.h"

#include "model/main.h"

namespace qv {

bool hasPassword(const device& d) {
    for (int i = 0; i <= 3; ++i)
        if (d.pwd.at(i) != 0) return true;
    return false;
}

// Only a loggedon value of exactly 1 counts as logged on.
bool passwordLocked(const device& d) { return hasPassword(d) && d.loggedon != 1; }

void setProtectedMenusVisible(Views& views, bool visible) {
    for (const char* item : kProtectedMenus)
        views.setMenuItemVisible(QString::fromLatin1(item), visible);
}

void followLogOnState(Main& main) {
    // With no current device in range, the menus are left as they are.
    if (!main.dev.inBounds(main.curdev)) return;
    setProtectedMenusVisible(main.views(), !passwordLocked(main.cur()));
}

bool isNameCodeText(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ') && Main::asctonum(QString(c)) == 0) return false;
    return true;
}

QString passwordText(const device& d) {
    QString s;
    for (int i = 0; i <= 3; ++i) {
        const QString c = Main::numtoasc(d.pwd.at(i));
        if (c != QLatin1String(" ")) s += c;
    }
    return s;
}

QString typedPassword(const QString& typed) {
    QString s;
    for (QChar c : typed.left(4))
        if (c != QLatin1Char(' ') && c != QChar(0)) s += c;
    return s;
}

bool passwordMatches(const device& d, const QString& typed) {
    return passwordText(d) == typedPassword(typed);
}

}  // namespace qv
