// Helper of the pitch-chart tests: the connected patch of dark pixels around a point, to tell a
// label's figures from the dark stripes they cross.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <vector>

namespace tavrimond::testing {

struct DarkPatch {
    int size = 0;
    bool reachesTopOrBottom = false;
    QRect bounds;
};

// The pixels `dark` accepts that are connected to `from` (diagonals included) inside the area,
// and whether they reach its top or bottom row. Pixels marked in `seen` (one flag per pixel of the
// area, row after row) are left out, and those of the patch are marked: a patch is counted once.
template <typename IsDark>
DarkPatch darkPatch(const QImage& image, QPoint from, const QRect& area, std::vector<bool>& seen,
                    IsDark dark) {
    DarkPatch patch;
    std::vector<QPoint> stack{from};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!area.contains(p) || !dark(image.pixel(p)))
            continue;
        const std::size_t at = std::size_t(p.y() - area.top()) * area.width() + (p.x() - area.left());
        if (seen[at])
            continue;
        seen[at] = true;
        ++patch.size;
        patch.bounds |= QRect(p, QSize(1, 1));
        patch.reachesTopOrBottom = patch.reachesTopOrBottom || p.y() == area.top() || p.y() == area.bottom();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                stack.push_back(p + QPoint(dx, dy));
    }
    return patch;
}

} // namespace tavrimond::testing
