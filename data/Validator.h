// Input-check interface: validate() collects one message per faulty field; an empty list means
// the values can be used. Second base of every validator, after QObject.
#pragma once

#include "data/ValidationErrors.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrimond {

class Validator {
public:
    virtual ~Validator() = default;
    virtual bool isValid() const { return errors.isEmpty(); }
    virtual ValidationErrors getErrors() const { return ValidationErrors{errors, title}; }
    virtual void validate() = 0;

protected:
    // Field checks shared by the validators. Each adds at most one message, the first that
    // applies: empty text, not a (finite) number, out of the inclusive range. They return
    // true when the field passed.
    bool checkDecimal(const QString& text, double lower, double upper, const QString& mandatory,
                      const QString& notANumber, const QString& outOfRange);
    bool checkInteger(const QString& text, int lower, int upper, const QString& mandatory,
                      const QString& notANumber, const QString& outOfRange);

    // Locale-independent conversion ("." as decimal point, blanks around ignored); empty when
    // the text is not a finite number.
    static std::optional<double> toNumber(const QString& text);

    // "0.5" written with the decimal point of the default locale, for range messages.
    static QString halfInch();

    QList<QString> errors;
    QString title;
};

} // namespace tavrimond
