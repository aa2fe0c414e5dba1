#pragma once
// Who may reach a processor: its password, the log-on state that lifts its locks, and the
// menu entries that are offered only while the current device is open to the user.

#include <QString>

#include "model/records.h"

namespace qv {

class Main;
class Views;

// True when the device reported a password (any of its four codes is not 0).
bool hasPassword(const device& d);

// True when the device has a password and the user has not logged on to it: its settings
// are then out of reach (no password, lock or copy reaches it, and its protected menu
// entries are hidden while it is current).
bool passwordLocked(const device& d);

// The menu entries that a password-protected device hides until the user logs on.
inline constexpr const char* kProtectedMenus[] = {"SetupDelay", "SetupCopy", "SetupLink",
                                                  "SecurityMenu", "UpgradeMenu"};
void setProtectedMenusVisible(Views& views, bool visible);

// Shows the protected entries while the current device is open to the user and hides them
// while it is password-locked. Every change of the current device and every log-on ends here.
void followLogOnState(Main& main);

// True when every character of `text` has a name code (the space included), so that what
// is stored can be typed back.
bool isNameCodeText(const QString& text);

// A device's password as text: the characters of codes 0..3, without the spaces (code 0)
// and without codes that have no character.
QString passwordText(const device& d);

// What the user typed, as it is compared: its first 4 characters, without spaces and
// character 0.
QString typedPassword(const QString& typed);

// The typed text is the device's password: exact, letter case included (the name code
// keeps upper and lower case apart). A device without a password matches only an empty
// entry.
bool passwordMatches(const device& d, const QString& typed);

}  // namespace qv
