// Field checks shared by the validators.
#include "data/Validator.h"

#include <QLocale>

#include <cmath>

std::optional<double> Validator::toNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "nan" and "inf" convert, but no field can use them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString Validator::halfInch() {
    return QString("0.5").replace(".", QLocale().decimalPoint());
}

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
    if (*value < lower || *value > upper) {
        errors.append(outOfRange);
        return false;
    }
    return true;
}

bool Validator::checkInteger(const QString& text, int lower, int upper, const QString& mandatory,
                             const QString& notANumber, const QString& outOfRange) {
    if (text.isEmpty()) {
        errors.append(mandatory);
        return false;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        errors.append(notANumber);
        return false;
    }
    if (value < lower || value > upper) {
        errors.append(outOfRange);
        return false;
    }
    return true;
}
