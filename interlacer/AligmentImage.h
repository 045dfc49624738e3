// A generated view of ten soft grey bars across its width, shifted by `shift` pixels; it stores
// no pixels.
#pragma once

#include "interlacer/Image.h"

namespace tavrimond {

class AligmentImage : public Image {
public:
    AligmentImage(unsigned int width, unsigned int height, double shift);

    unsigned int getWidth() const override { return width; }
    unsigned int getHeight() const override { return height; }
    Color getColor(unsigned int x, unsigned int y) const override;
    void setColor(unsigned int, unsigned int, const Color&) override {}
    bool storesPixels() const override { return false; }

private:
    unsigned int width;
    unsigned int height;
    double shift;
    double barWidth;
    double period;
};

} // namespace tavrimond
