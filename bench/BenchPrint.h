// The default print of the renderer benchmarks: a 4 x 6 inch print at 720 ppi behind 60 lenses per
// inch of 30 degrees, seen from 20 inches, its image twelve views of a disc floating over a ring
// pattern interlaced one pixel column per view.
#pragma once

#include <QImage>

#include <cmath>
#include <numbers>

namespace tavrimond::bench {

constexpr double PRINT_PPI = 720.0, PRINT_LPI = 60.0, PRINT_WIDTH = 4.0, PRINT_HEIGHT = 6.0;
constexpr double PRINT_DISTANCE = 20.0, PRINT_BORDER = 0.25, PRINT_INDEX = 1.57;
constexpr double PRINT_ANGLE_OF_VIEW = 30.0 * std::numbers::pi / 180.0;

// A lens cell is centred on the print's centre, like the centre lens.
inline QImage interlacedPrintImage() {
    const int w = int(PRINT_WIDTH * PRINT_PPI), h = int(PRINT_HEIGHT * PRINT_PPI), perLens = int(PRINT_PPI / PRINT_LPI);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int view = perLens - 1 - (x + perLens / 2) % perLens;
            const double shift = (view - (perLens - 1) / 2.0) * 6.0;
            const double dx = x - w / 2.0 - shift, dy = y - h / 2.0;
            const double rx = x - w / 2.0, ry = y - h * 0.7;
            const bool disc = dx * dx + dy * dy < 700.0 * 700.0;
            const int ring = int(std::sqrt(rx * rx + ry * ry) / 90.0) % 2;
            const int checker = ((x / 240) + (y / 240)) % 2;
            line[x] = disc ? qRgb(230, 60 + (x * 120) / w, 40)
                           : (ring ? qRgb(30, 90 + 60 * checker, 200) : qRgb(240, 230, 120 + 80 * checker));
        }
    }
    return image;
}

}  // namespace tavrimond::bench
