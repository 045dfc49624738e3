// Separable box blur with running sums.
#include "depth/StackBlur.h"
#include "depth/PixelSums.h"

#include <cstdint>
#include <vector>

namespace tavrimond {

namespace {

using PixelSums::addPixel;
using PixelSums::subtractPixel;

inline std::uint32_t average(const std::uint32_t* sums, std::uint32_t window) {
    return (sums[0] / window) | ((sums[1] / window) << 8) | ((sums[2] / window) << 16) | ((sums[3] / window) << 24);
}

// Blurs every row in place; one copy of the row keeps the values that the window still needs.
void horizontalPass(QImage& image, int radius) {
    const int width = image.width();
    const int height = image.height();
    const std::uint32_t window = 2u * std::uint32_t(radius) + 1u;
    std::vector<std::uint32_t> in(width);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::copy_n(out, width, in.begin());
        std::uint32_t sums[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i)
            addPixel(sums, in[std::clamp(i, 0, width - 1)]);
        for (int x = 0; x < width; ++x) {
            out[x] = average(sums, window);
            subtractPixel(sums, in[std::max(0, std::min(width - 1, x - radius))]);
            addPixel(sums, in[std::min(width - 1, x + radius + 1)]);
        }
    }
}

// The same along the columns, in place. The running sums of all columns advance together row by
// row, so memory is read along scan lines rather than down each column. A row is overwritten
// once its output is known, but the window still needs its original values for up to radius + 1
// more rows: those are kept in a ring of radius + 1 saved rows.
void verticalPass(QImage& image, int radius) {
    const int width = image.width();
    const int height = image.height();
    const std::uint32_t window = 2u * std::uint32_t(radius) + 1u;
    // Rows below the image repeat the last row, rows above it the first: never overwritten
    // before they are read, the last row only after its own output, so it needs no saving.
    const int ringRows = std::min(radius + 1, height);
    std::vector<std::uint32_t> ring(std::size_t(ringRows) * std::size_t(width));
    auto saved = [&](int y) { return &ring[std::size_t(y % ringRows) * std::size_t(width)]; };
    auto original = [&](int y) -> const std::uint32_t* {
        y = std::clamp(y, 0, height - 1);
        return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    };
    const std::uint32_t* firstRow = original(0);
    const std::vector<std::uint32_t> first(firstRow, firstRow + width);

    std::vector<std::uint32_t> sums(std::size_t(width) * 4, 0);
    for (int i = -radius; i <= radius; ++i) {
        const std::uint32_t* in = original(i);
        for (int x = 0; x < width; ++x)
            addPixel(&sums[4 * std::size_t(x)], in[x]);
    }
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::copy_n(out, width, saved(y));
        for (int x = 0; x < width; ++x)
            out[x] = average(&sums[4 * std::size_t(x)], window);
        // Leaving: row y - radius, already overwritten (saved in the ring), or the first row
        // when above the image. Entering: row y + radius + 1, not yet overwritten.
        const int leavingRow = y - radius;
        const std::uint32_t* leaving = leavingRow <= 0 ? first.data() : saved(leavingRow);
        const std::uint32_t* entering = original(y + radius + 1);
        if (y + radius + 1 >= height && height - 1 <= y)
            entering = saved(height - 1);
        for (int x = 0; x < width; ++x) {
            std::uint32_t* s = &sums[4 * std::size_t(x)];
            subtractPixel(s, leaving[x]);
            addPixel(s, entering[x]);
        }
    }
}

} // namespace

QImage StackBlur::blur(const QImage& image, int radius, int iterations) {
    if (radius <= 0 || iterations <= 0)
        return image; // an implicitly shared copy

    // Both passes work in place on this one copy: fresh memory is the dearest part of a blur.
    QImage working = image.convertToFormat(QImage::Format_ARGB32);
    if (working.isNull())
        return working;
    working.detach();
    for (int i = 0; i < iterations; ++i) {
        horizontalPass(working, radius);
        verticalPass(working, radius);
    }
    return working;
}

} // namespace tavrimond
