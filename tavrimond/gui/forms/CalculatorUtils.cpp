// Calculator results: formulas of the interlacing engine, formatted for the result fields.
#include "tavrimond/gui/forms/CalculatorUtils.h"

#include "interlacer/StereoUtils.h"

#include <QLocale>

#include <cmath>
#include <numbers>

namespace tavrimond::CalculatorUtils {

namespace {

const QString NO_RESULT = QStringLiteral("-");
// The upper bound is a plain 3.14, just below a half turn where the tangent explodes.
constexpr double MAX_ANGLE = 3.14;

double radians(const QString& degrees) {
    return degrees.toDouble() * std::numbers::pi / 180.0;
}

QString format(double inches, const LengthUnitData& unit) {
    if (!std::isfinite(inches))
        return NO_RESULT;
    return QLocale().toString(unit.fromInches(inches), 'f', 2);
}

} // namespace

QString depthOfFieldText(const QString& opticalPitch, const QString& horizontalResolution,
                         const QString& angleOfView, const LengthUnitData& unit) {
    const double pitch = opticalPitch.toDouble();
    const double angle = radians(angleOfView);
    if (!(pitch > 0 && angle > 0 && angle < MAX_ANGLE))
        return NO_RESULT;
    return format(StereoUtils::lenticularDepthOfField(pitch, horizontalResolution.toDouble(), angle), unit);
}

QString stereoBaseText(const QString& angleOfView, const QString& targetDistance, const LengthUnitData& unit) {
    const double angle = radians(angleOfView);
    if (!(angle > 0 && angle < MAX_ANGLE))
        return NO_RESULT;
    return format(StereoUtils::simplifiedStereoBase(angle, targetDistance.toDouble()), unit);
}

} // namespace tavrimond::CalculatorUtils
