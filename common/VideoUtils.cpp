// Camera sweeps of rotation videos of the simulated print, single and anaglyph.
#include "common/VideoUtils.h"

#include <climits>
#include <cmath>

namespace tavrimond {

namespace VideoUtils {

VideoParams videoParams(double totalAngle, double step) {
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(totalAngle) || totalAngle <= 0.0)
        return VideoParams(0.0, std::isfinite(step) && step > 0.0 ? step : 0.0, 1);
    const double quotient = totalAngle / step;
    // Angles converted from degrees rarely divide exactly (15° / 1° gives 14.999999...), so a
    // quotient within rounding error of a whole number counts as that number.
    const double nearest = std::round(quotient);
    const double whole = std::abs(quotient - nearest) <= 1e-9 * std::max(1.0, nearest) ? nearest : std::floor(quotient);
    const double intervals = std::min(whole, double(INT_MAX - 1));
    const int frames = int(intervals) + 1;
    return VideoParams(-intervals * step / 2.0, step, frames);
}

VideoParams anaglyphVideoParams(double totalAngle, double step, double eyesAngle) {
    return videoParams(totalAngle - eyesAngle, step);
}

double eyesAngle(double eyesDistance, double distance) {
    return 2.0 * std::atan((eyesDistance / 2.0) / distance);
}

} // namespace VideoUtils

} // namespace tavrimond
