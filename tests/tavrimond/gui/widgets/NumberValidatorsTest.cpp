// Number validators that let a field be empty and refuse separators they do not take.
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/IntValidator.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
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

// Texts typed key by key into decimal and whole-number fields under the default locale that the
// start-up sets (group separators refused). A separator the field does not take stays in the
// text, and the text is refused: it never becomes another number ("4,5" once became 45).
TEST(NumberValidatorsTest, ASeparatorTheFieldDoesNotTakeIsKeptAndRefused) {
    const char* refused = nullptr;
    struct Case {
        const char* locale;
        const char* typed;
        const char* decimal; // the number a decimal field reads, or refused
        const char* whole;   // the same for a whole-number field
    };
    const Case cases[] = {
        {"C", "4,5", refused, refused},         {"C", "2.5", "2.5", refused},
        {"C", "1.000", "1", refused},           {"C", "1,000", refused, refused},
        {"C", "40,040", refused, refused},      {"C", "45", "45", "45"},
        {"en_US", "4,5", refused, refused},     {"en_US", "2.5", "2.5", refused},
        {"en_US", "1.000", "1", refused},       {"en_US", "1,000", refused, refused},
        {"en_US", "40,040", refused, refused},  {"en_US", "45", "45", "45"},
        {"de_DE", "4,5", "4.5", refused},       {"de_DE", "2.5", refused, refused},
        {"de_DE", "1.000", refused, refused},   {"de_DE", "1,000", "1", refused},
        {"de_DE", "40,040", "40.04", refused},  {"de_DE", "45", "45", "45"},
        {"de_DE", "1.000,5", refused, refused}, {"en_US", "-4,5", refused, refused},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        QLocale locale(c.locale);
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        QLocale::setDefault(locale);
        for (const bool wholeNumbers : {false, true}) {
            const char* expected = wholeNumbers ? c.whole : c.decimal;
            const std::string label =
                std::string(c.locale) + " " + c.typed + (wholeNumbers ? " whole" : " decimal");
            QLineEdit field;
            if (wholeNumbers)
                field.setValidator(new IntValidator(-99999, 99999, &field));
            else
                field.setValidator(new DoubleValidator(-99999, 99999, 5, &field));
            QSignalSpy finished(&field, &QLineEdit::editingFinished);
            QTest::keyClicks(&field, c.typed);
            QTest::keyClick(&field, Qt::Key_Return);

            EXPECT_EQ(field.text(), QString(c.typed)) << label;
            EXPECT_EQ(field.hasAcceptableInput(), expected != refused) << label;
            EXPECT_EQ(finished.count(), expected != refused ? 1 : 0) << label;
            if (expected != refused) {
                bool ok = false;
                EXPECT_EQ(locale.toDouble(field.text(), &ok), QString(expected).toDouble()) << label;
                EXPECT_TRUE(ok) << label;
            }
        }
    }
    QLocale::setDefault(previous);
}

// The validators refuse group separators even when the default locale was set without that
// option, as in tests or before the start-up has set it.
TEST(NumberValidatorsTest, GroupSeparatorsAreRefusedWhateverTheLocaleOptions) {
    const QLocale previous;
    QLocale::setDefault(QLocale("en_US"));
    const DoubleValidator doubles(0, 99999, 5);
    const IntValidator ints(0, 99999);
    QLocale::setDefault(previous);
    for (const char* text : {"1,000", "40,040", "4,5"}) {
        EXPECT_EQ(check(doubles, text), QValidator::Intermediate) << text;
        EXPECT_EQ(check(ints, text), QValidator::Intermediate) << text;
    }
    // A separator amid letters is no number to keep.
    EXPECT_EQ(check(doubles, "4,5x"), QValidator::Invalid);
    EXPECT_EQ(check(ints, "a.b"), QValidator::Invalid);
}
