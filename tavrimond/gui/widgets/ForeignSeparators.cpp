// Number fields keep and refuse separators they do not take.
#include "tavrimond/gui/widgets/ForeignSeparators.h"

namespace tavrimond::ForeignSeparators {

QLocale refusingGroups(QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

QValidator::State judge(QValidator::State verdict, const QString& input, const QLocale& locale,
                        bool wholeNumbers) {
    // Both ASCII marks count besides the locale's own, since people type the one they know.
    const QString point = wholeNumbers ? QString() : locale.decimalPoint();
    QStringList foreign{QStringLiteral("."), QStringLiteral(","), locale.groupSeparator()};
    if (wholeNumbers)
        foreign << locale.decimalPoint();
    foreign.removeAll(QString());
    if (!point.isEmpty())
        foreign.removeAll(point);

    QString rest = input;
    for (const QString& separator : foreign)
        rest.remove(separator);
    if (rest.size() == input.size())
        return verdict;

    const QString signs[] = {locale.negativeSign(), locale.positiveSign(), QStringLiteral("-"),
                             QStringLiteral("+")};
    for (const QString& sign : signs)
        if (!sign.isEmpty())
            rest.remove(sign);
    if (!point.isEmpty())
        rest.remove(point);
    for (const QChar c : rest)
        if (!c.isDigit())
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

} // namespace tavrimond::ForeignSeparators
