// Length fields: inches in the records, the user's unit and locale on screen.
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValidator>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Each test gets a fresh settings file as the process-wide store and restores the locale.
class UnitAwareLineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A fresh settings file in a temporary directory per test keeps unit choices from leaking
        // between tests. The directory and its file are removed when the fixture is destroyed.
        SessionSettings::init(dir.filePath("settings.ini"));
        // The tests change the default locale for every QLocale built afterwards, so it is saved
        // here and restored in TearDown.
        previousLocale = QLocale();
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    void setUnit(const QString& name) {
        // Writing the unit key is enough: the tests show that fields already created convert their
        // text when this setting changes.
        SessionSettings::instance()->setValue(SessionProperties::Options::LENGTH_UNIT, name);
    }

    QTemporaryDir dir;
    QLocale previousLocale;
};

struct FormatCase {
    double x;
    int decimals;
    const char* locale;
    const char* expected;
};

} // namespace

// The number is formatted with the given decimals, trailing fractional zeros are dropped along
// with a bare decimal point, and no group separators are used. For example, 2.54 with 5 decimals
// is 2.54000, which becomes 2.54. 0.5 with 2 decimals in de_DE is 0,50, which becomes 0,5. 100
// with 0 decimals keeps its integer zeros.
TEST(FormatValueTest, TrimsTrailingZerosAndGroupSeparators) {
    const FormatCase cases[] = {
        {2.54, 5, "en_US", "2.54"}, {254, 5, "en_US", "254"},         {1234.5, 5, "en_US", "1234.5"},
        {0, 5, "en_US", "0"},       {2.54, 5, "it_IT", "2,54"},       {1234567.25, 5, "de_DE", "1234567,25"},
        {100, 0, "en_US", "100"},   {2537.46, 5, "it_IT", "2537,46"}, {0.5, 2, "de_DE", "0,5"},
        {-3.1, 3, "en_US", "-3.1"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatValue(c.x, c.decimals, QLocale(c.locale)), QString(c.expected))
            << c.x << " " << c.locale;
}

// setValue then value keeps the record's text in every unit and locale; the field shows the
// number in the locale's form.
TEST_F(UnitAwareLineEditTest, RoundTripsAcrossLocalesAndUnits) {
    struct Case {
        const char* locale;
        const char* unit;
        const char* value;
        const char* shown;
    };
    // Centimetres are inches × 2.54, so 13.22 in is 33.5788 cm and 10 in is 25.4 cm. value() must
    // still return the record's inch text exactly, not a number converted back.
    const Case cases[] = {
        {"en_US", "inch", "13.22", "13.22"}, {"it_IT", "inch", "13.22", "13,22"},
        {"de_DE", "inch", "13.22", "13,22"}, {"en_US", "cm", "13.22", "33.5788"},
        {"it_IT", "cm", "13.22", "33,5788"}, {"de_DE", "cm", "10", "25,4"},
        {"en_US", "cm", "1", "2.54"},        {"de_DE", "inch", "1234.5", "1234,5"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        setUnit(c.unit);
        UnitAwareLineEdit field;
        field.setValue(c.value);
        EXPECT_EQ(field.text(), QString(c.shown)) << c.locale << " " << c.unit;
        EXPECT_EQ(field.value(), QString(c.value)) << c.locale << " " << c.unit;
    }
}

TEST_F(UnitAwareLineEditTest, PlaceholderAndValidatorFollowUnitAndLocale) {
    struct Case {
        const char* locale;
        const char* unit;
        const char* placeholder;
        const char* acceptedTop;
        const char* rejected;
    };
    // Judged by the expected strings, the placeholder comes from 0.5 to 100 and the validator from
    // 0 to 999, each scaled by 2.54 in centimetres. 999 × 2.54 = 2537.46 is the top that is
    // accepted, and 2537.47 or 2538 is just above it.
    const Case cases[] = {
        {"en_US", "inch", "0.5 - 100", "999", "1000"},    {"en_US", "cm", "1.27 - 254", "2537.46", "2537.47"},
        {"it_IT", "inch", "0,5 - 100", "999", "1000"},    {"it_IT", "cm", "1,27 - 254", "2537,46", "2538"},
        {"de_DE", "cm", "1,27 - 254", "2537,46", "2538"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        setUnit(c.unit);
        UnitAwareLineEdit field;
        field.setRange(0, 999, 5, 0.5, 100);
        EXPECT_EQ(field.placeholderText(), QString(c.placeholder)) << c.locale << " " << c.unit;
        QString text = c.acceptedTop;
        int position = 0;
        EXPECT_EQ(field.validator()->validate(text, position), QValidator::Acceptable) << c.acceptedTop;
        text = c.rejected;
        EXPECT_NE(field.validator()->validate(text, position), QValidator::Acceptable) << c.rejected;
        text = QString();
        // Empty text is Acceptable, so the user can clear a field that has a range.
        EXPECT_EQ(field.validator()->validate(text, position), QValidator::Acceptable);
        if (const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS"); !folder.isEmpty()) {
            field.resize(160, field.sizeHint().height());
            field.grab().save(QString("%1/length-field-%2-%3.png").arg(folder, c.locale, c.unit));
        }
    }
}

TEST_F(UnitAwareLineEditTest, EmptyOrUnreadableTextGivesEmptyValue) {
    QLocale::setDefault(QLocale("en_US"));
    setUnit("inch");
    UnitAwareLineEdit field;
    field.setValue("12");
    // An empty value clears both the text and the value, replacing the earlier 12.
    field.setValue("");
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.value(), QString());
    // Text that is not a number is not put in the field.
    field.setValue("abc");
    EXPECT_EQ(field.text(), QString());
    field.setText("1,2,3x");
    EXPECT_EQ(field.value(), QString());
    // Group separators make no number, even in a locale set without refusing them.
    field.setText("1,000");
    // In en_US, 1,000 must not read as 1000: a group separator makes the text unreadable, so
    // value() is empty.
    EXPECT_EQ(field.value(), QString());
}

TEST_F(UnitAwareLineEditTest, TypedCentimetresBecomeInchesWithTenDigits) {
    QLocale::setDefault(QLocale("en_US"));
    setUnit("cm");
    UnitAwareLineEdit field;
    field.setText("1");
    // 1 / 2.54 written with ten decimals.
    EXPECT_EQ(field.value(), QString("0.3937007874"));
}

TEST_F(UnitAwareLineEditTest, SwitchingUnitConvertsTheTextAndKeepsTheValue) {
    QLocale::setDefault(QLocale("en_US"));
    setUnit("inch");
    UnitAwareLineEdit field;
    QSignalSpy labels(&field, &UnitAwareLineEdit::unitLabelChanged);
    field.setValue("10");
    EXPECT_EQ(field.currentUnitLabel(), QString("in"));

    setUnit("cm");
    // The shown text is converted to the new unit, while the stored inch value stays 10.
    EXPECT_EQ(field.text(), QString("25.4"));
    EXPECT_EQ(field.value(), QString("10"));
    EXPECT_EQ(field.currentUnitLabel(), QString("cm"));
    setUnit("inch");
    EXPECT_EQ(field.text(), QString("10"));
    // One unitLabelChanged per real switch, carrying the new label each time.
    ASSERT_EQ(labels.count(), 2);
    EXPECT_EQ(labels.at(0).at(0).toString(), QString("cm"));
    EXPECT_EQ(labels.at(1).at(0).toString(), QString("in"));

    // A value survives inches -> centimetres -> inches.
    field.setValue("13.22");
    setUnit("cm");
    setUnit("inch");
    // The trip goes through the shown centimetre text, so only closeness to 13.22 is checked, not
    // the exact text.
    EXPECT_NEAR(field.value().toDouble(), 13.22, 1e-6);

    // Other keys leave the field alone: first show that a unit key would change it.
    field.setValue("10");
    SessionSettings::instance()->setValue(SessionProperties::Options::THEME, "Dark");
    EXPECT_EQ(field.text(), QString("10"));
    // Only the two unit switches above raised the count from 2 to 4: the theme change emitted no
    // label and left the text as it was.
    EXPECT_EQ(labels.count(), 4);
}

// A refused text cannot be converted: a change of unit shows the length in use instead of
// emptying the field, whether that length was set or typed and taken.
TEST_F(UnitAwareLineEditTest, SwitchingUnitOverARefusedTextShowsTheLengthInUse) {
    QLocale::setDefault(QLocale("en_US"));
    setUnit("inch");
    UnitAwareLineEdit field;
    field.setRange(0.5, 100, 5, 0.5, 100);
    field.setValue("3");
    // In en_US a comma is not accepted, so the field holds text it refuses while the length in use
    // is still 3.
    field.setText("4,5");
    ASSERT_FALSE(field.hasAcceptableInput());
    setUnit("cm");
    // With nothing to convert, the field shows the length in use instead: 3 in × 2.54 = 7.62 cm.
    EXPECT_EQ(field.text(), QString("7.62"));
    EXPECT_EQ(field.value(), QString("3"));

    // A length the field took by finishing its editing is the one in use from then on.
    field.setText("10");
    // Finishing the edit takes 10 cm as the length in use, replacing 3 in. The refused 1,5 that
    // follows does not replace it.
    emit field.editingFinished();
    field.setText("1,5");
    setUnit("inch");
    // 10 cm / 2.54 ≈ 3.93701 in, rounded to the five decimals the field shows.
    EXPECT_NEAR(field.value().toDouble(), 10 / 2.54, 1e-5); // shown with five decimals
}

TEST_F(UnitAwareLineEditTest, UnknownUnitNameMeansInches) {
    QLocale::setDefault(QLocale("en_US"));
    setUnit("furlong");
    UnitAwareLineEdit field;
    field.setValue("2");
    EXPECT_EQ(field.currentUnitLabel(), QString("in"));
    EXPECT_EQ(field.text(), QString("2"));
    setUnit("cm");
    setUnit("parsec");
    // Switching from centimetres to an unknown name goes back to inches, so the text returns to 2.
    EXPECT_EQ(field.currentUnitLabel(), QString("in"));
    EXPECT_EQ(field.text(), QString("2"));
}

TEST_F(UnitAwareLineEditTest, EmptiedFieldStillFinishesEditing) {
    QLocale::setDefault(QLocale("en_US"));
    UnitAwareLineEdit field;
    field.setRange(1, 10, 2, 1, 10);
    field.setValue("5");
    QSignalSpy finished(&field, &QLineEdit::editingFinished);
    field.show();
    field.activateWindow();
    field.setFocus();
    field.selectAll();
    field.del();
    // Emptied text passes the validator even with a range of 1 to 10, since empty is Acceptable.
    EXPECT_TRUE(field.hasAcceptableInput());
    // The Return key goes through the validator check of QLineEdit.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &press);
    // QLineEdit emits editingFinished on Return only when the text is acceptable, so this shows an
    // empty field can still finish its editing.
    EXPECT_GE(finished.count(), 1);
    EXPECT_EQ(field.value(), QString());
}
