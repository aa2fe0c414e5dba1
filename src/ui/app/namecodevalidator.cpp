/*
 * Judges the whole text by isNameCodeText: Acceptable or Invalid, never Intermediate.
 */
#include "app/namecodevalidator.h"

#include "security/access.h"

namespace qv {

QValidator::State NameCodeValidator::validate(QString& input, int&) const {
    return isNameCodeText(input) ? Acceptable : Invalid;
}

}  // namespace qv
