// Number fields: a length check first, then the conversion.
#include "data/NumberUtils.h"

#include <cmath>

namespace tavrimond::NumberUtils {

std::optional<double> toNumber(const QString& text) {
    if (!mayBeNumber(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "nan" and "inf" convert, but no field can use them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double toDouble(const QString& text) {
    return mayBeNumber(text) ? text.toDouble() : 0.0;
}

std::optional<int> toInteger(const QString& text) {
    if (!mayBeNumber(text))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace tavrimond::NumberUtils
