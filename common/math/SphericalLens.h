// Optics of one cylindrical lenticule with a circular front surface and the print on its flat back.
// Coordinates: optical axis z, light travelling towards +z, front vertex at z = 0, back plane at
// z = thickness; the profile is worked in the y-z plane. Angles in radians.
#pragma once

#include "common/math/Ray.h"

#include <utility>

namespace tavrimond {

class SphericalLens {
public:
    SphericalLens(double lensSize, double radiusOfCurvature, double thickness, double refractiveIndex,
                  double angleOfView);

    double lensSize() const { return m_lensSize; }
    double radiusOfCurvature() const { return m_radiusOfCurvature; }
    double thickness() const { return m_thickness; }
    double refractiveIndex() const { return m_refractiveIndex; }
    double angleOfView() const { return m_angleOfView; }

    // Where the lines of two rays cross in the y-z plane (x taken from ray a).
    static Point intersect(const Ray& a, const Ray& b);

    // The ray inside the lens of light entering parallel to the axis at lateral (x, y).
    static Ray transmittedRay(double radiusOfCurvature, double refractiveIndex, double x, double y);

    // Best focus of a lens: (z distance from the vertex, y of that point).
    static std::pair<double, double> optimalFocus(double radiusOfCurvature, double refractiveIndex,
                                                  double lensSize);

    // The lens whose optimal focus lies on its back plane, lensCentreDistance being the distance
    // from the centre of curvature to that plane.
    static SphericalLens findOptimalLens(double refractiveIndex, double lensCentreDistance, double lensSize,
                                         double angleOfView);

    static double toLensSize(double angleOfView, double cellSize, double distance);
    static double toCellSize(double angleOfView, double lensSize, double distance);

    // The lens of a sheet with the given cell size watched from a viewing distance.
    static SphericalLens lensWithOptimalFocusOnBackPlane(double refractiveIndex, double angleOfView,
                                                         double cellSize, double distance);
    // The lens of the given size spanning the angle of view.
    static SphericalLens lensWithOptimalFocusOnBackPlane(double refractiveIndex, double angleOfView,
                                                         double lensSize);

private:
    double m_lensSize;
    double m_radiusOfCurvature;
    double m_thickness;
    double m_refractiveIndex;
    double m_angleOfView;
};

} // namespace tavrimond
