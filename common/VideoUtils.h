// Camera sweeps of rotation videos of the simulated print, single and anaglyph.
#pragma once

#include "common/VideoParams.h"

namespace tavrimond {

namespace VideoUtils {

// Distance between the two eyes, in inches.
inline constexpr double STANDARD_EYES_DISTANCE = 2.5;

// A sweep centred on 0 covering at most totalAngle with frames step apart (radians). It has
// at least one frame; a total that is a whole multiple of the step up to rounding error counts
// its last frame.
VideoParams videoParams(double totalAngle, double step);
// The sweep narrowed by the eyes angle, since each frame renders two views eyesAngle/2 aside.
VideoParams anaglyphVideoParams(double totalAngle, double step, double eyesAngle);
// Angle between the lines of sight of the two eyes to the print, radians.
double eyesAngle(double eyesDistance, double distance);

} // namespace VideoUtils

} // namespace tavrimond
