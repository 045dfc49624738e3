// Print canvas: an Image with print geometry, mapping pixels and pixel windows to rectangles in
// inches with the origin at the canvas centre and the y axis pointing up.
#pragma once

#include "interlacer/Image.h"
#include "interlacer/Rectangle.h"

#include <utility>

namespace tavrimond {

class Canvas : public Image {
public:
    Canvas(unsigned int width, unsigned int height, double horizontalResolution, double verticalResolution);

    double getHorizontalResolution() const { return horizontalResolution; }
    double getVerticalResolution() const { return verticalResolution; }
    double getPixelWidth() const { return pixelWidth; }
    double getPixelHeight() const { return pixelHeight; }
    std::pair<double, double> getCenter() const { return center; }
    void setCenter(double cx, double cy) { center = {cx, cy}; }

    Rectangle getPixelDimensions(unsigned int x, unsigned int y) const;
    Rectangle getWindowDimensions(const Window<unsigned int>& window) const;

private:
    double pixelWidth;
    double pixelHeight;
    std::pair<double, double> center;
    double horizontalResolution;
    double verticalResolution;
};

} // namespace tavrimond
