// Sub-rectangles of a pixel, row-major and upwards.
#include "interlacer/PixelSubdivisionMatrix.h"

namespace tavrimond {

// Allocates the rows x cols rectangles once; subdividePixel overwrites them in place for each
// pixel.
PixelSubdivisionMatrix::PixelSubdivisionMatrix(std::uint8_t rows, std::uint8_t cols)
    : rows(rows), cols(cols), size(static_cast<std::uint8_t>(rows * cols)), subPixels(new Rectangle[size]) {}

void PixelSubdivisionMatrix::subdividePixel(const Rectangle& pixel) const {
    const double subWidth = pixel.m_width / cols;
    const double subHeight = pixel.m_height / rows;
    for (unsigned int i = 0; i < rows; ++i) {
        for (unsigned int j = 0; j < cols; ++j) {
            // E.g. a 1 x 1 pixel at (10, 20) with 2 rows and 2 cols: index 3 (i = 1, j = 1) starts
            // at (10.5, 20.5), 0.5 wide and high.
            Rectangle& r = subPixels[i * cols + j];
            r.m_x = pixel.m_x + j * subWidth;
            r.m_y = pixel.m_y + i * subHeight;
            r.m_width = subWidth;
            r.m_height = subHeight;
        }
    }
}

} // namespace tavrimond
