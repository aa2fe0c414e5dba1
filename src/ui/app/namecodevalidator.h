#pragma once
// Lets into a field only the characters that the processors' name code has (letters A-Z and
// a-z, digits, the space and 22 punctuation characters), so that what is stored can always
// be typed back.

#include <QValidator>

namespace qv {

class NameCodeValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace qv
