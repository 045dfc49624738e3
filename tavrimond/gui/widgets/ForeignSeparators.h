// The number fields' rule for separators they do not take: "4,5" in English, "2.5" in German,
// "1.000" in a whole-number field. Such a text is refused when the field is left, and never
// read as another number.
#pragma once

#include <QLocale>
#include <QString>
#include <QValidator>

namespace tavrimond::ForeignSeparators {

// The locale with group separators refused when reading, whatever options it was given:
// "1.000" is no number in German, and "1,000" none in English.
QLocale refusingGroups(QLocale locale);

// The verdict of a standard validator, made Intermediate when the text holds a separator that
// the field does not take (any group separator; for whole numbers the decimal point too) and is
// otherwise made of digits, signs and the field's decimal point. Intermediate keeps the typed
// separator in the field, where an Invalid verdict would drop the keystroke and turn "4,5" into
// "45"; the text is still not accepted, so leaving the field stores nothing.
QValidator::State judge(QValidator::State verdict, const QString& input, const QLocale& locale,
                        bool wholeNumbers);

} // namespace tavrimond::ForeignSeparators
