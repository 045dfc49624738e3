// Decimal-point exchange between record texts and fields.
#include "tavrimond/gui/forms/LocaleUtils.h"

#include <QLocale>

namespace tavrimond::LocaleUtils {

QString toLocaleNumber(QString text) {
    return text.replace(QStringLiteral("."), QLocale().decimalPoint());
}

QString toStandardNumber(QString text) {
    return text.replace(QLocale().decimalPoint(), QStringLiteral("."));
}

} // namespace tavrimond::LocaleUtils
