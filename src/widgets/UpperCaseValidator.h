#pragma once
#include <QValidator>

// Turns what the user types into upper case, as the list shows its items.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
