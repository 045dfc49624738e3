// Exchange of the decimal point between the record texts ("." always) and the fields, which
// show and accept the decimal point of the user's locale.
#pragma once

#include <QString>

namespace tavrimond::LocaleUtils {

// Every "." becomes the default locale's decimal point; nothing else changes.
QString toLocaleNumber(QString text);

// Every decimal point of the default locale becomes "."; group separators, signs and
// exponents stay as typed.
QString toStandardNumber(QString text);

} // namespace tavrimond::LocaleUtils
