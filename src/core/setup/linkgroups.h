#pragma once
// What the link group editor stores.

#include <QString>

#include "model/records.h"

namespace qv {

// A typed name as a group keeps it: without the characters the configuration file cannot
// carry in a name, and no longer than kLinkNameLength characters, cut between two whole
// characters (never inside a character made of several code units or marks).
QString linkName(const QString& typed);

}  // namespace qv
