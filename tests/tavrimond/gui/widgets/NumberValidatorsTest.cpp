// Number validators that let a field be empty.
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/IntValidator.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {
QValidator::State check(const QValidator& validator, const QString& text) {
    QString input = text;
    int position = int(input.size());
    return validator.validate(input, position);
}
} // namespace

TEST(NumberValidatorsTest, EmptyIsAcceptableOtherwiseTheStandardVerdict) {
    const QLocale previous;
    QLocale::setDefault(QLocale("en_US"));
    DoubleValidator doubles(0, 999, 5);
    IntValidator ints(1, 10);
    QDoubleValidator standardDoubles(0, 999, 5);
    standardDoubles.setNotation(QDoubleValidator::StandardNotation);
    QIntValidator standardInts(1, 10);

    struct Case {
        const QValidator* validator;
        const QValidator* standard;
        const char* text;
        QValidator::State expected;
    };
    const Case cases[] = {
        {&doubles, nullptr, "", QValidator::Acceptable},
        {&doubles, nullptr, "12.5", QValidator::Acceptable},
        {&doubles, nullptr, "999", QValidator::Acceptable},
        {&doubles, nullptr, "abc", QValidator::Invalid},
        {&doubles, nullptr, "1e3", QValidator::Invalid},
        {&doubles, &standardDoubles, "1000", QValidator::Acceptable},
        {&doubles, &standardDoubles, "1.123456", QValidator::Acceptable},
        {&doubles, &standardDoubles, "-1", QValidator::Acceptable},
        {&ints, nullptr, "", QValidator::Acceptable},
        {&ints, nullptr, "7", QValidator::Acceptable},
        {&ints, nullptr, "x", QValidator::Invalid},
        {&ints, &standardInts, "11", QValidator::Acceptable},
        {&ints, &standardInts, "0", QValidator::Acceptable},
    };
    for (const Case& c : cases) {
        // With a standard validator given, the verdict must be the same as its own.
        const QValidator::State expected = c.standard ? check(*c.standard, c.text) : c.expected;
        EXPECT_EQ(check(*c.validator, c.text), expected) << c.text;
    }
    QLocale::setDefault(previous);
}

TEST(NumberValidatorsTest, DoubleValidatorReadsTheLocaleItWasMadeIn) {
    const QLocale previous;
    QLocale::setDefault(QLocale("it_IT"));
    DoubleValidator italian(0, 999, 5);
    QLocale::setDefault(previous);
    EXPECT_EQ(check(italian, "12,5"), QValidator::Acceptable);
}
