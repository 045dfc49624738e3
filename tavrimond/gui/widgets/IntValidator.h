// Validator of whole-number fields that, unlike QIntValidator, accepts an empty text.
#pragma once

#include <QIntValidator>
#include <QValidator>

namespace tavrimond {

class IntValidator : public QValidator {
    Q_OBJECT
public:
    IntValidator(int bottom, int top, QObject* parent = nullptr);

    // Empty input is Acceptable; anything else is judged by a standard validator in the default
    // locale of the moment of construction, group separators refused. Any separator, decimal
    // point included, gives Intermediate: "1.000" stays visible and is refused, never 1000.
    State validate(QString& input, int& position) const override;

private:
    QIntValidator validator;
};

} // namespace tavrimond
