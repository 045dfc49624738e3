// Canvas geometry: pixel and window rectangles in inches around the canvas centre.
#include "interlacer/Canvas.h"

namespace tavrimond {

// The centre is half the canvas in inches, y negative: 600 × 300 pixels at 300 dpi gives (1,
// −0.5).
Canvas::Canvas(unsigned int width, unsigned int height, double horizontalResolution, double verticalResolution)
    : Image(width, height, horizontalResolution, verticalResolution),
      pixelWidth(1.0 / horizontalResolution),
      pixelHeight(1.0 / verticalResolution),
      center(width / (2 * horizontalResolution), -(height / (2 * verticalResolution))),
      horizontalResolution(horizontalResolution),
      verticalResolution(verticalResolution) {}

Rectangle Canvas::getPixelDimensions(unsigned int x, unsigned int y) const {
    // The second coordinate is the pixel's bottom edge, upward from the centre: with that canvas,
    // pixel (0, 0) starts at (−1, 0.5 − 1/300).
    return Rectangle(x / horizontalResolution - center.first, -center.second - (y + 1.0) / verticalResolution,
                     pixelWidth, pixelHeight);
}

Rectangle Canvas::getWindowDimensions(const Window<unsigned int>& window) const {
    const double x = window.getX();
    const double y = window.getY();
    const double width = window.getWidth();
    const double height = window.getHeight();
    // As for a pixel, the bottom edge comes from the row just below the window, y + height.
    return Rectangle(x / horizontalResolution - center.first, -center.second - (y + height) / verticalResolution,
                     width / horizontalResolution, height / verticalResolution);
}

} // namespace tavrimond
