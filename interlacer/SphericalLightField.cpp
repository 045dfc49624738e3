// Lens cells, the split of a rectangle at a cell border, and the ray through a lens centre.
#include "interlacer/SphericalLightField.h"

#include <algorithm>
#include <cmath>

namespace tavrimond {

SphericalLightField::SphericalLightField(Data&& data)
    : m_cellSize(data.cellSize), m_angleOfView(data.angleOfView), m_interlacingDistance(data.interlacingDistance) {
    const double d = m_interlacingDistance;
    const double c = m_cellSize;
    // With d = 10, c = 0.1 and tan(angle/2) = 0.5, the lens centre distance is 1 / 10.1 ≈ 0.099,
    // the ratio is ≈ 0.0099 and the lens size is ≈ 0.099.
    m_lensCenterDistance = d * c / (2 * d * std::tan(m_angleOfView / 2) + c);
    m_distanceRatio = m_lensCenterDistance / d;
    m_lensSize = (1 - m_distanceRatio) * c;
}

// Takes the nearest cell centre n·size + cellOffset and moves it toward the viewpoint offset by
// the distance ratio to get its lens centre. The ray goes from (x, 0, 0) to that centre at height
// m_lensCenterDistance; y is not used.
Ray SphericalLightField::ray(double x, double) const {
    const double size = std::abs(m_cellSize);
    const double n = std::round((x - m_cellOffset) / size);
    const double cellCenter = n * size + m_cellOffset;
    const double lensCenter = (1 - m_distanceRatio) * cellCenter + m_distanceRatio * m_viewpointOffset;
    return Ray(Point(x, 0.0, 0.0), Direction(lensCenter - x, 0.0, m_lensCenterDistance));
}

LightField::Partitions SphericalLightField::split(const Rectangle& r) const {
    Partitions partitions;
    const double n = std::round((r.m_x - m_cellOffset) / m_cellSize);
    const double border = (n + 0.5) * m_cellSize + m_cellOffset;
    const double right = r.m_x + r.m_width;
    const double cut = std::min(right, border);
    const double centerY = r.m_y + r.m_height / 2;
    if (cut > r.m_x)
        partitions.push(PixelPartition({(r.m_x + cut) / 2, centerY}, (cut - r.m_x) * r.m_height));
    if (right > cut)
        partitions.push(PixelPartition({(right + cut) / 2, centerY}, (right - cut) * r.m_height));
    return partitions;
}

// Both setters keep lensOffset = (1 − ratio)·cellOffset + ratio·viewpointOffset; this one solves
// that relation for the cell offset.
void SphericalLightField::setLensOffset(double x, double) {
    m_lensOffset = x;
    m_cellOffset = (x - m_distanceRatio * m_viewpointOffset) / (1 - m_distanceRatio);
}

void SphericalLightField::setCellOffset(double x, double) {
    m_cellOffset = x;
    m_lensOffset = (1 - m_distanceRatio) * x + m_distanceRatio * m_viewpointOffset;
}

// Keeps the lens centre distance, the lens size and the lens offset. It recomputes the ratio, the
// cell size and the cell offset for the new distance z and offset x; y is not used.
void SphericalLightField::setViewingPoint(double x, double, double z) {
    m_interlacingDistance = z;
    m_distanceRatio = m_lensCenterDistance / z;
    m_cellSize = m_lensSize / (1 - m_distanceRatio);
    m_cellOffset = (m_lensOffset - m_distanceRatio * x) / (1 - m_distanceRatio);
    m_viewpointOffset = x;
}

} // namespace tavrimond
