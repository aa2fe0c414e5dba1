#pragma once
// Entry fields that start out showing a default, such as an address octet's "0".

#include <QLineEdit>
#include <QString>

namespace qv {

// While the field shows exactly `defaultText`, the first character typed into it replaces
// that text wherever the caret stands, as it would after Tab had selected it: a click into
// an octet that shows "0" and typing 127 gives "127", not "0127". Once the field holds
// anything else it is edited as usual. Keys with Ctrl, Alt or Meta (shortcuts) are left
// alone.
void replaceDefaultWhenTyped(QLineEdit* field, const QString& defaultText);

}  // namespace qv
