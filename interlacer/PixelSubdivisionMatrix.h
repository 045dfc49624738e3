// Cuts a pixel's rectangle into rows x cols equal sub-rectangles, so that a pixel straddling
// several lens cells is weighted by parts. The array is scratch space reused for every pixel.
#pragma once

#include "interlacer/Rectangle.h"

#include <cstdint>
#include <memory>

namespace tavrimond {

class PixelSubdivisionMatrix {
public:
    PixelSubdivisionMatrix(std::uint8_t rows, std::uint8_t cols);

    // Overwrites the sub-rectangles, row-major with rows counted upwards (increasing m_y).
    void subdividePixel(const Rectangle& pixel) const;
    std::uint8_t getSize() const { return size; }
    std::uint8_t getRows() const { return rows; }
    std::uint8_t getCols() const { return cols; }
    // Valid until the next subdividePixel.
    const Rectangle& getSubPixelDimensions(std::uint8_t index) const { return subPixels[index]; }

private:
    std::uint8_t rows;
    std::uint8_t cols;
    std::uint8_t size;
    std::unique_ptr<Rectangle[]> subPixels;
};

} // namespace tavrimond
