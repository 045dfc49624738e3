// Colour of a registration view's column: its bars painted over white by covered fraction.
#include "interlacer/RegistrationImage.h"

#include <algorithm>

namespace tavrimond {

RegistrationImage::RegistrationImage(unsigned int width, unsigned int height, double horizontalResolution,
                                     double verticalResolution, std::uint16_t index, std::uint16_t count,
                                     std::vector<RegistrationBar> bars)
    : width(width),
      height(height),
      horizontalResolution(horizontalResolution),
      verticalResolution(verticalResolution),
      index(index),
      count(count),
      widthInches(width / horizontalResolution),
      pixelInches(1 / horizontalResolution),
      bars(std::move(bars)) {}

Color RegistrationImage::getColor(unsigned int x, unsigned int) const {
    Color color(1, 1, 1);
    const double lo = x * pixelInches - widthInches / 2;
    const double hi = (x + 1.0) * pixelInches - widthInches / 2;
    // A single view has no travel: it shows the marks as in the middle of a sequence.
    const double phase = count > 1 ? static_cast<double>(index) / (count - 1) - 0.5 : 0.0;
    for (const RegistrationBar& bar : bars) {
        const double center = bar.position + bar.shift * phase;
        double coverage = std::min(center + bar.width / 2, hi) - std::max(center - bar.width / 2, lo);
        if (coverage < 0)
            coverage = 0;
        coverage /= pixelInches;
        color = coverage * bar.color + (1 - coverage) * color;
    }
    return color;
}

} // namespace tavrimond
