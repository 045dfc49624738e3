// Print limits and the print's size in pixels.
#include "data/PrintLimits.h"

#include <cmath>

namespace tavrimond {

namespace PrintLimits {

// Worked example: a 4 by 6 inch print with 600 horizontal and 300 vertical resolution and
// horizontal lenses. The width is 4 × 300 = 1200 pixels and the height is 6 × 600 = 3600 pixels.
PrintPixels printPixels(double totalWidth, double totalHeight, double horizontalResolution,
                        double verticalResolution, bool verticalLenses) {
    const double acrossWidth = verticalLenses ? horizontalResolution : verticalResolution;
    const double acrossHeight = verticalLenses ? verticalResolution : horizontalResolution;
    return {std::round(totalWidth * acrossWidth), std::round(totalHeight * acrossHeight)};
}

bool widthTooLarge(const PrintPixels& pixels) {
    // The test is written as !(<=) rather than >, because a NaN compares false to everything and
    // must count as too large. Exactly 144000 passes.
    return !(pixels.width <= MAX_IMAGE_PIXELS);
}

bool heightTooLarge(const PrintPixels& pixels) {
    return !(pixels.height <= MAX_IMAGE_PIXELS);
}

} // namespace PrintLimits

} // namespace tavrimond
