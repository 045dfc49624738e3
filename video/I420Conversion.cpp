// Fixed-point BT.601 conversion; right shifts of negative sums round towards minus infinity.
#include "video/I420Conversion.h"

#include <vector>

namespace tavrimond {

namespace I420Conversion {

// The coefficients are BT.601 factors scaled by 2^15, and the shift floors. For inputs of 0 to 255
// every result stays within 8 bits: Y runs from 16 to 234, and U and V from 15 to 239.
Yuv fromRgb(int r, int g, int b) {
    const int y = ((8414 * r + 16519 * g + 3208 * b) >> 15) + 16;
    const int u = ((-4865 * r - 9528 * g + 14392 * b) >> 15) + 128;
    const int v = ((14392 * r - 12061 * g - 2332 * b) >> 15) + 128;
    return {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v)};
}

// The caller supplies h rows of w luma bytes, and (h + 1) / 2 rows of (w + 1) / 2 bytes for each
// chroma plane.
void convert(const QImage& image, std::uint8_t* yPlane, int yStride, std::uint8_t* uPlane, int uStride,
             std::uint8_t* vPlane, int vStride) {
    // Other formats are converted, so every scan line holds R, G, B bytes, 3 per pixel.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    const int chromaWidth = (w + 1) / 2;

    // Per-pixel chroma of two rows at a time, averaged into one chroma row.
    std::vector<std::uint8_t> u(std::size_t(w) * 2), v(std::size_t(w) * 2);
    for (int j = 0; j < h; j += 2) {
        // The last row pair of an odd height has only one row.
        const int rows = std::min(2, h - j);
        for (int dj = 0; dj < rows; ++dj) {
            const std::uint8_t* line = rgb.constScanLine(j + dj);
            std::uint8_t* yLine = yPlane + std::ptrdiff_t(j + dj) * yStride;
            for (int k = 0; k < w; ++k) {
                const Yuv p = fromRgb(line[3 * k], line[3 * k + 1], line[3 * k + 2]);
                yLine[k] = p.y;
                u[std::size_t(dj) * w + k] = p.u;
                v[std::size_t(dj) * w + k] = p.v;
            }
        }
        std::uint8_t* uLine = uPlane + std::ptrdiff_t(j / 2) * uStride;
        std::uint8_t* vLine = vPlane + std::ptrdiff_t(j / 2) * vStride;
        for (int c = 0; c < chromaWidth; ++c) {
            // The last chroma column of an odd width covers only one pixel column.
            const int columns = std::min(2, w - 2 * c);
            int uSum = 0, vSum = 0;
            for (int dj = 0; dj < rows; ++dj)
                for (int dk = 0; dk < columns; ++dk) {
                    uSum += u[std::size_t(dj) * w + 2 * c + dk];
                    vSum += v[std::size_t(dj) * w + 2 * c + dk];
                }
            const int count = rows * columns;
            // Full 2 x 2 blocks shift and partial blocks divide. Both floor because the sums are
            // never negative, for example a single pixel (count 1) keeps its own value.
            uLine[c] = static_cast<std::uint8_t>(count == 4 ? uSum >> 2 : uSum / count);
            vLine[c] = static_cast<std::uint8_t>(count == 4 ? vSum >> 2 : vSum / count);
        }
    }
}

} // namespace I420Conversion

} // namespace tavrimond
