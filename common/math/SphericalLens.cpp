// Refraction at the lens front, best-focus search and lens design by bisection.
#include "common/math/SphericalLens.h"

#include <cmath>

namespace tavrimond {

namespace {
// Bounds both bisections, so they stop even when the tolerance cannot be reached in doubles.
constexpr int MAX_STEPS = 100;
}

SphericalLens::SphericalLens(double lensSize, double radiusOfCurvature, double thickness, double refractiveIndex,
                             double angleOfView)
    : m_lensSize(lensSize), m_radiusOfCurvature(radiusOfCurvature), m_thickness(thickness),
      m_refractiveIndex(refractiveIndex), m_angleOfView(angleOfView) {}

Point SphericalLens::intersect(const Ray& a, const Ray& b) {
    const Point& oa = a.origin;
    const Point& ob = b.origin;
    const Direction& da = a.direction;
    const Direction& db = b.direction;
    // Cramer's rule on oa + t·da = ob + s·db, using only y and z. Parallel rays make the
    // denominator zero.
    const double t = ((ob.y - oa.y) * db.z - (ob.z - oa.z) * db.y) / (da.y * db.z - da.z * db.y);
    return a(t);
}

Ray SphericalLens::transmittedRay(double radiusOfCurvature, double refractiveIndex, double x, double y) {
    const double r = radiusOfCurvature;
    const double e = std::sqrt(x * x + y * y);
    // An on-axis ray leaves the vertex unbent, and returning early avoids dividing by e below.
    if (e == 0.0)
        return Ray(Point(0.0, 0.0, 0.0), Direction(0.0, 0.0, 1.0));

    // Incidence angle against the surface normal at height e. An e beyond r makes the square roots
    // NaN.
    const double sinI = e / r;
    const double cosI = std::sqrt(1.0 - sinI * sinI);
    // Snell's law with air outside and the lens index inside.
    const double sinT = sinI / refractiveIndex;
    const double cosT = std::sqrt(1.0 - sinT * sinT);
    const double s = sinI * cosT - sinT * cosI; // sin(i - t)
    const double c = cosI * cosT + sinI * sinT; // cos(i - t)
    // The entry point lies on the circular front, at sag r − √(r² − e²) from the vertex.
    const Point origin(x, y, r - std::sqrt(r * r - e * e));
    // The ray is tilted towards the axis by i − t, and its length is √(s² + c²) = 1.
    const Direction direction(-s * x / e, -s * y / e, c);
    return Ray(origin, direction);
}

std::pair<double, double> SphericalLens::optimalFocus(double radiusOfCurvature, double refractiveIndex,
                                                      double lensSize) {
    // The tolerance scales with the lens, so the number of steps does not depend on units.
    const double tolerance = lensSize * 1e-9;
    // The ray at the lower edge is crossed with rays entering at heights a in (0, lensSize/2) on
    // the other side. The crossing with the largest y is taken as best focus. For lens size 1, the
    // search starts at lo 0, hi 0.5, mid 0.25, and first probes a = 0.125.
    const Ray marginal = transmittedRay(radiusOfCurvature, refractiveIndex, 0.0, -lensSize / 2.0);
    double lo = 0.0;
    double hi = lensSize / 2.0;
    double mid = lensSize / 4.0;
    Point best = intersect(marginal, transmittedRay(radiusOfCurvature, refractiveIndex, 0.0, mid));
    int probes = 0;
    while (std::abs(hi - lo) > tolerance && probes < MAX_STEPS) {
        const double a = (lo + mid) / 2.0;
        const Point q = intersect(marginal, transmittedRay(radiusOfCurvature, refractiveIndex, 0.0, a));
        if (q.y > best.y) {
            best = q;
            hi = mid;
            mid = a;
        } else {
            const double b = (mid + hi) / 2.0;
            best = intersect(marginal, transmittedRay(radiusOfCurvature, refractiveIndex, 0.0, b));
            lo = mid;
            mid = b;
        }
        ++probes;
    }
    return {best.z, best.y};
}

SphericalLens SphericalLens::findOptimalLens(double refractiveIndex, double lensCentreDistance, double lensSize,
                                             double angleOfView) {
    const double n = refractiveIndex;
    const double l = lensCentreDistance;
    const double tolerance = lensSize * 1e-9;
    // The lower bound is where the paraxial focus n·r/(n−1) meets the back plane at l + r. For n =
    // 1.5 and l = 1, the bounds are 0.5 and 1.118, and the first radius is 0.809.
    double lo = (n - 1.0) * l;
    double hi = std::sqrt(n * n - 1.0) * l;
    double r = 0.0;
    // When the bounds already lie within tolerance, as with l = 0, the loop never runs and the
    // radius stays 0.
    for (int step = 0; std::abs(hi - lo) > tolerance && step < MAX_STEPS; ++step) {
        r = (lo + hi) / 2.0;
        // A focus beyond the back plane z = l + r means the radius is too large.
        const double focus = optimalFocus(r, n, lensSize).first;
        // A NaN focus compares false: it moves the search to larger radii.
        if (focus - l - r > 0.0)
            hi = r;
        else
            lo = r;
    }
    return SphericalLens(lensSize, r, l + r, n, angleOfView);
}

double SphericalLens::toLensSize(double angleOfView, double cellSize, double distance) {
    // The result equals cellSize·(1 − l/distance). With distance 1000, cell 1 and tan(half angle)
    // 0.5, l = 1000/1001 and the lens size is 0.999001.
    const double l = distance * cellSize / (2.0 * distance * std::tan(angleOfView / 2.0) + cellSize);
    return (distance - l) * cellSize / distance;
}

double SphericalLens::toCellSize(double angleOfView, double lensSize, double distance) {
    // This is the inverse of toLensSize, since l = lensSize / (2·tan(angle/2)).
    return lensSize * distance / (distance - lensSize / (2.0 * std::tan(angleOfView / 2.0)));
}

SphericalLens SphericalLens::lensWithOptimalFocusOnBackPlane(double refractiveIndex, double angleOfView,
                                                             double cellSize, double distance) {
    // The same l as in toLensSize; from the centre of curvature at this distance, the lens spans
    // the angle of view.
    const double l = distance * cellSize / (2.0 * distance * std::tan(angleOfView / 2.0) + cellSize);
    return findOptimalLens(refractiveIndex, l, toLensSize(angleOfView, cellSize, distance), angleOfView);
}

SphericalLens SphericalLens::lensWithOptimalFocusOnBackPlane(double refractiveIndex, double angleOfView,
                                                             double lensSize) {
    // l is half the lens over tan(half angle), so the centre of curvature sees the lens under the
    // angle of view.
    return findOptimalLens(refractiveIndex, 0.5 * lensSize / std::tan(0.5 * angleOfView), lensSize, angleOfView);
}

} // namespace tavrimond
