#include "interlacer/PitchTestLayout.h"

#include <cmath>

namespace tavrimond {

namespace {

unsigned int roundedPixels(double value) {
    return value > 0 ? static_cast<unsigned int>(std::round(value)) : 0u;
}

} // namespace

PitchTestLayout::PitchTestLayout(unsigned int width, unsigned int height) {
    // 10 strips of a, 11 gaps of a / 4: 12.75 a = height.
    a = height * 4.0 / 51.0;
    hs = roundedPixels(a);
    g = a / 4;
    ws = roundedPixels(width - 2 * g);
    e = roundedPixels(g);
    f = hs / 3;
}

unsigned int PitchTestLayout::stripY(unsigned int index) const {
    // The position is accumulated as the chart draws it: y = g, then y + a + g per strip.
    double y = g;
    for (unsigned int i = 0; i < index; ++i)
        y = y + a + g;
    return roundedPixels(y);
}

} // namespace tavrimond
