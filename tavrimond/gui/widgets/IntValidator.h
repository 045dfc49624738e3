// Validator of whole-number fields that, unlike QIntValidator, accepts an empty text.
#pragma once

#include <QIntValidator>
#include <QValidator>

namespace tavrimond {

class IntValidator : public QValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top, QObject* parent = nullptr);

    // Empty input is Acceptable; anything else is judged by a standard validator.
    State validate(QString& input, int& position) const override;

private:
    QIntValidator validator;
};

} // namespace tavrimond
