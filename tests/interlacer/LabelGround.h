// Helper of the pitch-chart tests: whether a strip's label stands on one unbroken white ground,
// told from the dark patches of the strip.
#pragma once

#include "tests/interlacer/DarkPatch.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tavrimond::testing {

// Why the label of the strip does not stand on one white ground, empty when it does. The
// figures are the dark patches clear of the strip's top and bottom rows (the stripes run its
// whole height); around their bounds grown by `margin` pixels the frame must be white all round,
// no stripe may reach inside, and no colour of the strip may show there.
template <typename IsDark>
QString labelGroundFault(const QImage& image, const QRect& strip, IsDark dark, int margin = 2) {
    std::vector<bool> seen(std::size_t(strip.width()) * strip.height(), false);
    QRect figures;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const DarkPatch patch = darkPatch(image, QPoint(x, y), strip, seen, dark);
            if (patch.size > 0 && !patch.reachesTopOrBottom)
                figures |= patch.bounds;
        }
    }
    if (figures.isEmpty())
        return QStringLiteral("no figures");
    const QRect ground = figures.adjusted(-margin, -margin, margin, margin);
    if (!strip.contains(ground))
        return QStringLiteral("the ground leaves the strip");
    std::fill(seen.begin(), seen.end(), false);
    for (int y = ground.top(); y <= ground.bottom(); ++y) {
        for (int x = ground.left(); x <= ground.right(); ++x) {
            if (darkPatch(image, QPoint(x, y), strip, seen, dark).reachesTopOrBottom)
                return QStringLiteral("a stripe reaches into the ground at %1, %2").arg(x).arg(y);
        }
    }
    auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
    for (int y = ground.top(); y <= ground.bottom(); ++y) {
        for (int x = ground.left(); x <= ground.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const bool frame =
                y == ground.top() || y == ground.bottom() || x == ground.left() || x == ground.right();
            if (frame && !white(p))
                return QStringLiteral("the frame breaks at %1, %2").arg(x).arg(y);
            if (std::abs(qRed(p) - qGreen(p)) > 2 || std::abs(qGreen(p) - qBlue(p)) > 2)
                return QStringLiteral("a colour shows at %1, %2").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace tavrimond::testing
