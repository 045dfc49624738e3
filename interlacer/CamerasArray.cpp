// Landing point of a ray on the camera plane and the tent weight of one view there.
#include "interlacer/CamerasArray.h"

#include "interlacer/StereoUtils.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace tavrimond {

CamerasArray::CamerasArray(Data&& data)
    : count(data.count),
      angleOfView(data.angleOfView),
      distance(data.distance),
      sideImagesToBlend(data.sideImagesToBlend),
      stereoBase(StereoUtils::simplifiedStereoBase(data.angleOfView, data.distance)) {}

double CamerasArray::imageWeight(std::uint16_t index, const Ray& ray) const {
    // The camera plane lies at z = scale × distance facing −z. A ray parallel to it, or meeting it
    // at t ≤ 0 (NaN included), is taken at its origin.
    const Plane plane(Point(0.0, 0.0, scale * distance), Direction(0.0, 0.0, -1.0));
    const double denominator = glm::dot(ray.direction, plane.normal);
    double t = 0.0;
    if (std::abs(denominator) > std::numeric_limits<double>::epsilon()) {
        t = glm::dot(plane.point - ray.origin, plane.normal) / denominator;
        if (!(t > 0))
            t = 0.0;
    }
    const double X = ray(t).x;

    const int s = sideImagesToBlend;
    const int n = count;
    const int i = index;
    // The s outermost views on each side always weigh zero.
    if (i < s || i >= n - s)
        return 0.0;

    const double base = scale * stereoBase;
    const double spacing = base / count;
    double left = spacing;
    double right = spacing;
    // The first and last views still weighted get an outer slope of (2s + 1) spacings instead of
    // one.
    if (i == s)
        left = (2 * s + 1) * spacing;
    else if (i == n - s - 1)
        right = (2 * s + 1) * spacing;

    const double u = X - offset - base / 2 - (i + 0.5) * spacing - base / 2;
    const double period = std::abs(base);
    // With base > 0, m is u wrapped into [−base/2, base/2); the weight is 1 − |m| / slope. E.g.
    // count 8, base 8: spacing 1, m = −0.5 gives weight 0.5.
    const double m = u - period * std::floor(u / period) - base / 2;
    const double r = m < 0 ? std::abs(m / left) : std::abs(m / right);
    const double weight = 1 - r;
    return weight < 0 ? 0.0 : weight;
}

} // namespace tavrimond
