// Lens placement across a sheet and non-flipping viewing angle.
#include "common/math/LensUtils.h"

#include <cmath>
#include <limits>

namespace tavrimond {

namespace LensUtils {

// Written as negated comparisons so that a NaN size or width also gives the empty layout.
std::pair<double, std::int32_t> sheetStartAndLensCount(double width, double lensSize) {
    if (!(lensSize > 0.0) || !(width >= 0.0))
        return {0.0, 0};
    double count = std::ceil(width / lensSize);
    // An even count is made odd so that one lens sits centred on 0; width 10 and lens size 3 give
    // ceil(3.33) = 4, raised to 5.
    if (std::fmod(count, 2.0) == 0.0)
        count += 1.0;
    // The negated test also refuses NaN, and the cast below is only defined for counts that fit in
    // int32.
    if (!(count <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return {0.0, 0};
    // Half the lenses minus a half lens to the left of 0; width 10 and lens 3 give ceil(7 / 6) =
    // 2, plus 0.5, times 3, so start -7.5 and 5 lenses reach +7.5.
    const double start = -(std::ceil((width - lensSize) / (2.0 * lensSize)) + 0.5) * lensSize;
    return {start, static_cast<std::int32_t>(count)};
}

double nonFlippingAngle(double angleOfView, std::uint16_t images, std::uint16_t sideImages) {
    const double t = std::tan(angleOfView / 2.0);
    const double n = static_cast<double>(images);
    // c equals 2·t·(n − 2·sideImages − 1)/n, so it is positive only when images exceed
    // 2·sideImages + 1.
    const double c = 2.0 * t - (static_cast<double>(sideImages) + 0.5) * 4.0 * t / n;
    if (c > 0.0)
        return 0.8 * 2.0 * std::atan(c / 2.0);
    return 0.0;
}

} // namespace LensUtils

} // namespace tavrimond
