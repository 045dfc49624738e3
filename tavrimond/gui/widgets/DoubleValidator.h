// Validator of decimal-number fields that, unlike QDoubleValidator, accepts an empty text, so
// that a field can be emptied and its editingFinished still fires.
#pragma once

#include <QDoubleValidator>
#include <QValidator>

namespace tavrimond {

class DoubleValidator : public QValidator {
    Q_OBJECT
public:
    DoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    // Empty input is Acceptable; anything else is judged by a standard validator with the
    // bounds, the decimals and the default locale of the moment of construction, group
    // separators refused. A separator the locale does not take as decimal point gives
    // Intermediate, so that it stays visible and the text is refused rather than misread.
    State validate(QString& input, int& position) const override;

private:
    QDoubleValidator validator;
};

} // namespace tavrimond
