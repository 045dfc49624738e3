// Results of the two calculators in both units and in a locale with a decimal comma.
#include "tavrimond/gui/forms/CalculatorUtils.h"

#include "FormsTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;

// Inputs that give no result show "-"; an empty resolution still gives "0.00". The centimetre
// result 1.67 is not 0.66 x 2.54 rounded (1.68), so it cannot come from the rounded inch text.
TEST(CalculatorUtilsTest, DepthOfField) {
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QString pitch, resolution, angle;
        const LengthUnitData* unit;
        QString result;
    } cases[] = {
        {"50", "600", "40", &LengthUnitData::INCH, "0.66"},
        {"50", "600", "40", &LengthUnitData::CM, "1.67"},
        {"", "600", "40", &LengthUnitData::INCH, "-"},
        {"0", "600", "40", &LengthUnitData::INCH, "-"},
        {"50", "600", "", &LengthUnitData::INCH, "-"},
        {"50", "600", "0", &LengthUnitData::INCH, "-"},
        {"50", "600", "180", &LengthUnitData::INCH, "-"},
        {"50", "600", "abc", &LengthUnitData::INCH, "-"},
        {"50", "", "40", &LengthUnitData::INCH, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorUtils::depthOfFieldText(c.pitch, c.resolution, c.angle, *c.unit), c.result)
            << c.pitch.toStdString() << " " << c.resolution.toStdString() << " " << c.angle.toStdString();
}

// An empty distance gives "0.00", while an empty, zero or 180 angle gives "-"; 27.22 cm is not
// 10.72 x 2.54 rounded (27.23), so it is not worked from the inch text either.
TEST(CalculatorUtilsTest, StereoBase) {
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QString angle, distance;
        const LengthUnitData* unit;
        QString result;
    } cases[] = {
        {"30", "20", &LengthUnitData::INCH, "10.72"},
        {"30", "20", &LengthUnitData::CM, "27.22"},
        {"30", "", &LengthUnitData::INCH, "0.00"},
        {"", "20", &LengthUnitData::INCH, "-"},
        {"0", "20", &LengthUnitData::INCH, "-"},
        {"180", "20", &LengthUnitData::INCH, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatorUtils::stereoBaseText(c.angle, c.distance, *c.unit), c.result)
            << c.angle.toStdString() << " " << c.distance.toStdString();
}

// Under an Italian locale the decimal separator of both results is a comma.
TEST(CalculatorUtilsTest, ResultsUseTheLocalesDecimalPoint) {
    formtest::ScopedLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(CalculatorUtils::depthOfFieldText("50", "600", "40", LengthUnitData::INCH), "0,66");
    EXPECT_EQ(CalculatorUtils::stereoBaseText("30", "20", LengthUnitData::CM), "27,22");
}
