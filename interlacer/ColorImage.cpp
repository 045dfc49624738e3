// Uniform generated view.
#include "interlacer/ColorImage.h"

namespace tavrimond {

ColorImage::ColorImage(unsigned int width, unsigned int height, const Color& color)
    : width(width), height(height), color(color) {}

} // namespace tavrimond
