// Whole-number validator that lets a field be empty.
#include "tavrimond/gui/widgets/IntValidator.h"

#include "tavrimond/gui/widgets/ForeignSeparators.h"

namespace tavrimond {

IntValidator::IntValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), validator(bottom, top) {
    // Group separators are refused, so "1,000" is not read as 1000.
    validator.setLocale(ForeignSeparators::refusingGroups(validator.locale()));
}

QValidator::State IntValidator::validate(QString& input, int& position) const {
    if (input.isEmpty())
        return QValidator::Acceptable;
    // true makes the decimal point foreign as well. In English, "1.000" strips to the digits
    // "1000", so it becomes Intermediate instead of Invalid.
    return ForeignSeparators::judge(validator.validate(input, position), input, validator.locale(), true);
}

} // namespace tavrimond
