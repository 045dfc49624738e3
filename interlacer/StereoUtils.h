// Stateless formulas of stereo photography for lenticular prints (lengths in inches, angles in
// radians).
#pragma once

namespace tavrimond {

class StereoUtils {
public:
    StereoUtils() = default;

    // The width seen under the angle at that distance.
    static double simplifiedStereoBase(double angleOfView, double distance);
    // The depth in inches that one lens of parallax stands for.
    static double lenticularDepthOfField(double lensPitch, double horizontalResolution, double angleOfView);
    static double stereoBase(double p1, double angle, double p3, double p4);
};

} // namespace tavrimond
