// Stereo base and lenticular depth of field.
#include "interlacer/StereoUtils.h"

#include <cmath>

namespace tavrimond {

// The width is twice the distance times the tangent of half the angle; a right angle at 10 inches
// gives 2 × 10 × 1 = 20.
double StereoUtils::simplifiedStereoBase(double angleOfView, double distance) {
    return 2 * distance * std::tan(angleOfView / 2);
}

// The resolution is divided by the pitch squared and by the tangent of half the angle.
double StereoUtils::lenticularDepthOfField(double lensPitch, double horizontalResolution, double angleOfView) {
    return horizontalResolution / (lensPitch * lensPitch * std::tan(angleOfView / 2));
}

double StereoUtils::stereoBase(double p1, double angle, double p3, double p4) {
    // A p3 that is not positive gives 0, and the division by p3 is never reached.
    if (p3 > 0)
        return std::abs(p4 / p3 - 1) * p1 + 2 * p4 * std::tan(angle / 2);
    return 0;
}

} // namespace tavrimond
