// Field checks shared by the validators.
#include "data/Validator.h"

#include "data/NumberUtils.h"

#include <QLocale>

#include <cmath>

namespace tavrimond {

std::optional<double> Validator::toNumber(const QString& text) {
    return tavrimond::NumberUtils::toNumber(text);
}

QString Validator::halfInch() {
    // QLocale() is the default locale, so a locale whose decimal point is ',' yields "0,5", while
    // "." locales yield "0.5" unchanged.
    return QString("0.5").replace(".", QLocale().decimalPoint());
}

// The order of the checks makes empty text report only `mandatory`, and unparseable text only
// `notANumber`, never also `outOfRange`.
bool Validator::checkDecimal(const QString& text, double lower, double upper, const QString& mandatory,
                             const QString& notANumber, const QString& outOfRange) {
    if (text.isEmpty()) {
        errors.append(mandatory);
        return false;
    }
    const std::optional<double> value = toNumber(text);
    if (!value) {
        errors.append(notANumber);
        return false;
    }
    // Both bounds are inclusive: with lower 0.5 and upper 10, "0.5" and "10" pass, while "0.49"
    // appends `outOfRange` and returns false.
    if (*value < lower || *value > upper) {
        errors.append(outOfRange);
        return false;
    }
    return true;
}

// Same three-step check as checkDecimal, but the text is parsed as an int by
// NumberUtils::toInteger.
bool Validator::checkInteger(const QString& text, int lower, int upper, const QString& mandatory,
                             const QString& notANumber, const QString& outOfRange) {
    if (text.isEmpty()) {
        errors.append(mandatory);
        return false;
    }
    const std::optional<int> value = tavrimond::NumberUtils::toInteger(text);
    if (!value) {
        errors.append(notANumber);
        return false;
    }
    if (*value < lower || *value > upper) {
        errors.append(outOfRange);
        return false;
    }
    return true;
}

} // namespace tavrimond
