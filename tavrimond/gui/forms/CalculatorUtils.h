// Results of the depth-of-field and stereo-base calculators as shown to the user: two
// decimals in the chosen length unit and the user's locale, or "-" when the inputs give none.
#pragma once

#include "data/LengthUnitData.h"

#include <QString>

namespace tavrimond::CalculatorUtils {

// Inputs are record texts ("." as decimal point; empty or no number counts as 0): the optical
// pitch in lenses per inch, the horizontal resolution in pixels per inch, the angle of view in
// degrees. A result needs a positive pitch and an angle strictly between 0 and 3.14 radians.
QString depthOfFieldText(const QString& opticalPitch, const QString& horizontalResolution,
                         const QString& angleOfView, const LengthUnitData& unit);

// The stereo base for an angle of view in degrees and a target distance in inches; a result
// needs an angle strictly between 0 and 3.14 radians.
QString stereoBaseText(const QString& angleOfView, const QString& targetDistance, const LengthUnitData& unit);

} // namespace tavrimond::CalculatorUtils
