// Grey level of the alignment bars from the column alone.
#include "interlacer/AligmentImage.h"

#include <cmath>
#include <numbers>

namespace tavrimond {

AligmentImage::AligmentImage(unsigned int width, unsigned int height, double shift)
    : width(width), height(height), shift(shift), barWidth(width / 10.0), period(width / 10.0) {}

// The row is ignored. The column wraps into one period (a tenth of the width), and |cos(π·b)|
// makes each period white at its edges and black in the middle: width 100, shift 0, x 5 gives b
// 0.5 and black.
Color AligmentImage::getColor(unsigned int x, unsigned int) const {
    const double offset = (period - barWidth) / 2 + shift;
    double a = (x - offset) / width;
    a = a - std::floor(a);
    double b = a * width / period;
    b = b - std::floor(b);
    const double v = std::abs(std::cos(b * std::numbers::pi));
    return {v, v, v};
}

} // namespace tavrimond
