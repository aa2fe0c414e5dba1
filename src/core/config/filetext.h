#pragma once
// What the configuration file can carry in its texts.

#include <QChar>

namespace qv {

// False for a line break or any other control character, which would move every later line,
// and, inside a link name, for "," and "<", which would end the name early.
bool fileCarries(QChar c, bool inName);

}  // namespace qv
