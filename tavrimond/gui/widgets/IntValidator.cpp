// Whole-number validator that lets a field be empty.
#include "tavrimond/gui/widgets/IntValidator.h"

namespace tavrimond {

IntValidator::IntValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), validator(bottom, top) {}

QValidator::State IntValidator::validate(QString& input, int& position) const {
    if (input.isEmpty())
        return QValidator::Acceptable;
    return validator.validate(input, position);
}

} // namespace tavrimond
