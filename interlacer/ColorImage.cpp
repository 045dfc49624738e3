// Uniform generated view.
#include "interlacer/ColorImage.h"

ColorImage::ColorImage(unsigned int width, unsigned int height, const Color& color)
    : width(width), height(height), color(color) {}
