// Separable box blur with running sums.
#include "depth/StackBlur.h"

#include <cstdint>
#include <vector>

namespace {

// Splits an ARGB32 word into its four 8-bit channels (blue, green, red, alpha in memory order of
// the sums) so that all four are summed the same way.
inline void addPixel(std::uint32_t* sums, std::uint32_t pixel) {
    sums[0] += pixel & 0xffu;
    sums[1] += (pixel >> 8) & 0xffu;
    sums[2] += (pixel >> 16) & 0xffu;
    sums[3] += pixel >> 24;
}

inline void subtractPixel(std::uint32_t* sums, std::uint32_t pixel) {
    sums[0] -= pixel & 0xffu;
    sums[1] -= (pixel >> 8) & 0xffu;
    sums[2] -= (pixel >> 16) & 0xffu;
    sums[3] -= pixel >> 24;
}

inline std::uint32_t average(const std::uint32_t* sums, std::uint32_t window) {
    return (sums[0] / window) | ((sums[1] / window) << 8) | ((sums[2] / window) << 16) | ((sums[3] / window) << 24);
}

QImage horizontalPass(const QImage& source, int radius) {
    const int width = source.width();
    const int height = source.height();
    const std::uint32_t window = 2u * std::uint32_t(radius) + 1u;
    QImage target(width, height, QImage::Format_ARGB32);
    if (target.isNull())
        return target;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        std::uint32_t sums[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i)
            addPixel(sums, in[std::clamp(i, 0, width - 1)]);
        for (int x = 0; x < width; ++x) {
            out[x] = average(sums, window);
            subtractPixel(sums, in[std::max(0, std::min(width - 1, x - radius))]);
            addPixel(sums, in[std::min(width - 1, x + radius + 1)]);
        }
    }
    return target;
}

// The same along the columns. The running sums of all columns advance together row by row, so
// memory is read along scan lines rather than down each column.
QImage verticalPass(const QImage& source, int radius) {
    const int width = source.width();
    const int height = source.height();
    const std::uint32_t window = 2u * std::uint32_t(radius) + 1u;
    QImage target(width, height, QImage::Format_ARGB32);
    if (target.isNull())
        return target;
    auto row = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(source.constScanLine(std::clamp(y, 0, height - 1)));
    };
    std::vector<std::uint32_t> sums(std::size_t(width) * 4, 0);
    for (int i = -radius; i <= radius; ++i) {
        const std::uint32_t* in = row(i);
        for (int x = 0; x < width; ++x)
            addPixel(&sums[4 * std::size_t(x)], in[x]);
    }
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = average(&sums[4 * std::size_t(x)], window);
        const std::uint32_t* leaving = row(y - radius);
        const std::uint32_t* entering = row(y + radius + 1);
        for (int x = 0; x < width; ++x) {
            std::uint32_t* s = &sums[4 * std::size_t(x)];
            subtractPixel(s, leaving[x]);
            addPixel(s, entering[x]);
        }
    }
    return target;
}

} // namespace

QImage StackBlur::blur(const QImage& image, int radius, int iterations) {
    if (radius <= 0 || iterations <= 0)
        return image.copy();

    QImage working = image.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < iterations; ++i) {
        if (working.isNull())
            break;
        working = verticalPass(horizontalPass(working, radius), radius);
    }
    return working;
}
