// The palettes and the cyclic gradient.
#include "interlacer/ColorUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrimond {

namespace ColorUtils {

const std::vector<Color> RGBMCY = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
const std::vector<Color> RYGCBM = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
const std::vector<Color> KW = {{0, 0, 0}, {1, 1, 1}};
const std::vector<Color> WKW = {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}};
const std::vector<Color> WRW = {{1, 1, 1}, {1, 0, 0}, {1, 1, 1}};
const std::vector<Color> RGB = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

Color gradient(double t, const std::vector<Color>& palette) {
    const std::uint8_t n = static_cast<std::uint8_t>(palette.size());
    if (n == 0)
        return {};
    const double f = t - std::floor(t);
    const double s = f * n;
    // f just below 1 can round s up to n; the limit there is the first colour again.
    const double i = std::min(std::floor(s), n - 1.0);
    const double j = std::fmod(i + 1, n);
    const double u = s - i;
    const Color& a = palette[static_cast<std::uint8_t>(i)];
    const Color& b = palette[static_cast<std::uint8_t>(j)];
    return a * (1 - u) + b * u;
}

} // namespace ColorUtils

} // namespace tavrimond
