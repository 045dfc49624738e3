// A generated view of one uniform colour; it stores no pixels.
#pragma once

#include "interlacer/Image.h"

namespace tavrimond {

class ColorImage : public Image {
public:
    ColorImage(unsigned int width, unsigned int height, const Color& color);

    unsigned int getWidth() const override { return width; }
    unsigned int getHeight() const override { return height; }
    Color getColor(unsigned int, unsigned int) const override { return color; }
    void setColor(unsigned int, unsigned int, const Color&) override {}
    bool storesPixels() const override { return false; }

private:
    unsigned int width;
    unsigned int height;
    Color color;
};

} // namespace tavrimond
