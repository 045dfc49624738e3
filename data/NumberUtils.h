// Conversion of the number fields of the project, which hold the text the user typed. A text
// far longer than any number is refused before it is converted: every check and layout would
// otherwise convert the same long text again (seconds for a field of megabytes).
#pragma once

#include <QString>

#include <optional>

namespace tavrimond::NumberUtils {

// Longer than any number typed, blanks around included.
constexpr qsizetype MAX_NUMBER_LENGTH = 256;

// Whether the text is short enough to be a number at all.
inline bool mayBeNumber(const QString& text) {
    return text.size() <= MAX_NUMBER_LENGTH;
}

// Locale-independent ("." as decimal point, blanks around ignored); empty when the text is not
// a finite number.
std::optional<double> toNumber(const QString& text);

// As QString::toDouble: 0 when the text is not a number.
double toDouble(const QString& text);

// A base-10 integer; empty when the text is not one or does not fit.
std::optional<int> toInteger(const QString& text);

} // namespace tavrimond::NumberUtils
