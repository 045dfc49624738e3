// A generated view of the registration strip: bars painted over white in order, each pixel
// covered by the fraction of it a bar covers. It stores no pixels; colours depend on x alone.
#pragma once

#include "interlacer/Image.h"
#include "interlacer/RegistrationBar.h"

#include <cstdint>
#include <vector>

namespace tavrimond {

class RegistrationImage : public Image {
public:
    RegistrationImage(unsigned int width, unsigned int height, double horizontalResolution, double verticalResolution,
                      std::uint16_t index, std::uint16_t count, std::vector<RegistrationBar> bars);

    unsigned int getWidth() const override { return width; }
    unsigned int getHeight() const override { return height; }
    Color getColor(unsigned int x, unsigned int y) const override;
    void setColor(unsigned int, unsigned int, const Color&) override {}
    bool storesPixels() const override { return false; }

private:
    unsigned int width;
    unsigned int height;
    double horizontalResolution;
    double verticalResolution;
    std::uint16_t index;
    std::uint16_t count;
    double widthInches;
    double pixelInches;
    std::vector<RegistrationBar> bars;
};

} // namespace tavrimond
