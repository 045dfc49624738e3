// Decimal validator that lets a field be empty.
#include "tavrimond/gui/widgets/DoubleValidator.h"

namespace tavrimond {

DoubleValidator::DoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QValidator(parent), validator(bottom, top, decimals) {
    validator.setNotation(QDoubleValidator::StandardNotation);
}

QValidator::State DoubleValidator::validate(QString& input, int& position) const {
    if (input.isEmpty())
        return QValidator::Acceptable;
    return validator.validate(input, position);
}

} // namespace tavrimond
