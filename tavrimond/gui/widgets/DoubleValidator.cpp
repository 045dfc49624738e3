// Decimal validator that lets a field be empty.
#include "tavrimond/gui/widgets/DoubleValidator.h"

#include "tavrimond/gui/widgets/ForeignSeparators.h"

namespace tavrimond {

DoubleValidator::DoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QValidator(parent), validator(bottom, top, decimals) {
    // StandardNotation refuses exponent forms such as "1e3".
    validator.setNotation(QDoubleValidator::StandardNotation);
    // The locale is the default one at construction, so a later change of the default locale does
    // not reach this validator.
    validator.setLocale(ForeignSeparators::refusingGroups(validator.locale()));
}

QValidator::State DoubleValidator::validate(QString& input, int& position) const {
    // QDoubleValidator would call an empty text Intermediate.
    if (input.isEmpty())
        return QValidator::Acceptable;
    // false lets the locale's decimal point through as the field's own.
    return ForeignSeparators::judge(validator.validate(input, position), input, validator.locale(), false);
}

} // namespace tavrimond
