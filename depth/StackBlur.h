// Separable box blur with running sums: its cost per pixel does not depend on the radius.
#pragma once

#include <QImage>

namespace tavrimond {

class StackBlur {
public:
    StackBlur() = delete;

    // Blurs each of the four channels with a flat (2·radius + 1)² box, clamping at the edges,
    // `iterations` times. Returns ARGB32, or an unchanged copy when radius or iterations ≤ 0.
    static QImage blur(const QImage& image, int radius, int iterations);
};

} // namespace tavrimond
