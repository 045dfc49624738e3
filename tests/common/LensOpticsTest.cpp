// Lens optics: refraction, lens design, lens placement, non-flipping angle and window overlap.
#include "common/geometry/WindowUtils.h"
#include "common/math/LensUtils.h"
#include "common/math/SphericalLens.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace tavrimond;

namespace {

// π to double precision, used by the degree and radian conversions below.
constexpr double PI = 3.14159265358979323846;

// Converts degrees to radians, e.g. 24 gives about 0.4189.
double degrees(double d) { return d * PI / 180.0; }

// A Ray built from two points gets the unnormalised difference (1,2,3) as its direction, so r(2) =
// (1,2,3) + 2·(1,2,3) = (3,6,9). Assigning a ray copies origin and direction but keeps the
// target's own tmin 0 and tmax 10. Without a range, tmin is 0 and tmax is infinite.
TEST(Ray, EvaluatesAndKeepsOwnRangeOnAssignment) {
    const Ray r(Vector(Point(1, 2, 3), Point(2, 4, 6)), 0.5, 2.0);
    EXPECT_EQ(r.direction, Direction(1, 2, 3));
    EXPECT_EQ(r(2.0), Point(3, 6, 9));
    Ray target(Point(0, 0, 0), Direction(0, 0, 1), 0.0, 10.0);
    target = r;
    EXPECT_EQ(target.origin, r.origin);
    EXPECT_EQ(target.direction, r.direction);
    EXPECT_EQ(target.tmin, 0.0);
    EXPECT_EQ(target.tmax, 10.0);
    const Ray defaults(Point(0, 0, 0), Direction(1, 0, 0));
    EXPECT_EQ(defaults.tmin, 0.0);
    EXPECT_TRUE(std::isinf(defaults.tmax));
}

// With zero offsets (radius 10, index 1.557), the ray leaves the lens at the origin and heads
// straight along +z.
TEST(SphericalLens, AxialRayStaysOnAxis) {
    const Ray r = SphericalLens::transmittedRay(10, 1.557, 0, 0);
    EXPECT_EQ(r.origin, Point(0, 0, 0));
    EXPECT_EQ(r.direction, Direction(0, 0, 1));
}

// An offset of h = 10/√2 on both x and y puts the ray at radial distance 10, the full radius. The
// test follows the ray for t = h/−direction.x, until x reaches 0, and expects y to be 0 there too.
// The ray then crosses the axis at z = 10(1 + 1/√3) ≈ 15.77 for index 2.
TEST(SphericalLens, GrazingRayMeetsAxisWhereSnellSays) {
    const double h = 10.0 / std::sqrt(2.0);
    const Ray r = SphericalLens::transmittedRay(10, 2, h, h);
    EXPECT_NEAR(r.origin.x, h, 1e-12);
    EXPECT_NEAR(r.origin.y, h, 1e-12);
    EXPECT_NEAR(r.origin.z, 10, 1e-12);
    EXPECT_NEAR(glm::length(r.direction), 1.0, 1e-12);
    // Follow the ray until its lateral distance is 0.
    const double t = h / -r.direction.x;
    const Point p = r(t);
    EXPECT_NEAR(p.y, 0.0, 1e-9);
    EXPECT_NEAR(p.z, 10.0 * (1.0 + 1.0 / std::sqrt(3.0)), 1e-9);
}

// Line a is y = t, z = t and line b is y = 4 − s, z = s, so they cross at y = z = 2. x is taken
// from a's origin, 7.
TEST(SphericalLens, IntersectCrossesLinesInYZ) {
    const Ray a(Point(7, 0, 0), Direction(0, 1, 1));
    const Ray b(Point(0, 4, 0), Direction(0, -1, 1));
    const Point p = SphericalLens::intersect(a, b);
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 2);
    EXPECT_DOUBLE_EQ(p.z, 2);
}

// For a lens designed with focus on its back plane, optimalFocus of its own radius, index and size
// must equal its thickness within 1e-8 of the lens size. The three-argument form, given that lens
// size, must rebuild the same radius and thickness.
TEST(SphericalLens, DesignedLensFocusesOnItsBackPlane) {
    const SphericalLens lens = SphericalLens::lensWithOptimalFocusOnBackPlane(1.557, degrees(24), 0.0166306, 80);
    const auto focus = SphericalLens::optimalFocus(lens.radiusOfCurvature(), lens.refractiveIndex(), lens.lensSize());
    EXPECT_NEAR(focus.first, lens.thickness(), lens.lensSize() * 1e-9 * 10);
    EXPECT_DOUBLE_EQ(lens.refractiveIndex(), 1.557);
    EXPECT_DOUBLE_EQ(lens.angleOfView(), degrees(24));

    const SphericalLens same = SphericalLens::lensWithOptimalFocusOnBackPlane(1.557, degrees(24), lens.lensSize());
    EXPECT_NEAR(same.lensSize(), lens.lensSize(), 1e-15);
    EXPECT_NEAR(same.radiusOfCurvature(), lens.radiusOfCurvature(), 1e-9);
    EXPECT_NEAR(same.thickness(), lens.thickness(), 1e-9);
}

// One lens sheet: refractive index, angle of view in degrees, lens size, and the expected
// thickness.
struct ThicknessCase {
    double index, angleDegrees, lensSize, expected;
};

// Lens sizes such as 1/28 and 1/49.95 must give the listed thickness within 0.01. The radius of
// curvature must be positive and smaller than the thickness. 0.6457718 rad is 37°, checked at the
// tighter tolerance of 0.001.
TEST(SphericalLens, ThicknessMatchesKnownSheets) {
    const ThicknessCase cases[] = {
        {1.57, 37, 1.0 / 28.0, 0.085},
        {1.57, 37, 0.05, 0.118},
        {1.563, 54, 1.0 / 49.95, 0.024},
    };
    for (const auto& c : cases) {
        const SphericalLens lens =
            SphericalLens::lensWithOptimalFocusOnBackPlane(c.index, degrees(c.angleDegrees), c.lensSize);
        EXPECT_NEAR(lens.thickness(), c.expected, 0.01) << c.lensSize;
        EXPECT_GT(lens.radiusOfCurvature(), 0.0);
        EXPECT_LT(lens.radiusOfCurvature(), lens.thickness());
    }
    EXPECT_NEAR(SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, 0.6457718, 1.0 / 28.0).thickness(), 0.086,
                0.001);
}

// toCellSize must undo toLensSize: a cell of 1/60 with 24° and 80 gives lens size 0.0166585, and
// that gives 1/60 back. The last check confirms that a lens of that size at distance l subtends
// exactly 24°.
TEST(SphericalLens, CellSizeInvertsLensSize) {
    const double c = 1.0 / 60.0;
    const double lensSize = SphericalLens::toLensSize(degrees(24), c, 80);
    EXPECT_NEAR(lensSize, 0.0166585, 1e-7);
    EXPECT_NEAR(SphericalLens::toCellSize(degrees(24), lensSize, 80), c, 1e-12);
    // A lens of that size centred L in front of the back plane spans exactly the angle of view.
    const double l = 80 * c / (2 * 80 * std::tan(degrees(12)) + c);
    EXPECT_NEAR(std::atan(lensSize / 2 / l) * 2, degrees(24), 1e-12);
}

// The lens count is rounded up to an odd number and centred on 0, so start + count·size = −start.
// For width 8 and size 4, 8/4 = 2 becomes 3 and start is −6, spanning −6..6, which covers 8. Width
// 2 gives a single lens from −2 to 2.
TEST(LensUtils, SheetLensesAreOddCentredAndCoverTheWidth) {
    struct Case {
        double width, size, start;
        int count;
    };
    const Case cases[] = {{8, 4, -6, 3}, {14, 4, -10, 5}, {12, 4, -6, 3}, {2, 4, -2, 1}, {4, 4, -2, 1}};
    for (const auto& c : cases) {
        const auto [start, count] = LensUtils::sheetStartAndLensCount(c.width, c.size);
        EXPECT_DOUBLE_EQ(start, c.start) << c.width << " / " << c.size;
        EXPECT_EQ(count, c.count) << c.width << " / " << c.size;
        EXPECT_DOUBLE_EQ(start + count * c.size, -start);
        EXPECT_GE(count * c.size, c.width);
    }
}

// 100/0.001 = 100000 is even and rises to 100001, beyond a 16-bit count. start = −100001·0.001/2 =
// −50.0005.
TEST(LensUtils, LensCountBeyondSixteenBits) {
    // 100 inches at 1000 lenses per inch.
    const auto [start, count] = LensUtils::sheetStartAndLensCount(100.0, 1.0 / 1000.0);
    EXPECT_EQ(count, 100001);
    EXPECT_NEAR(start, -50.0005, 1e-9);
}

// A size of zero, below zero or NaN gives start 0 and count 0. So does 1e30/1e-30 = 1e60, a count
// too large for an int.
TEST(LensUtils, NoLayoutWithoutLensSize) {
    for (const double size : {0.0, -1.0, std::nan("")}) {
        const auto [start, count] = LensUtils::sheetStartAndLensCount(10.0, size);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(start, 0.0);
    }
    EXPECT_EQ(LensUtils::sheetStartAndLensCount(1e30, 1e-30).second, 0);
}

// With a 40° view and 10, 0, the angle is 0.50649 rad ≈ 29.02°. Raising the third argument to 2
// lowers it to 0.28802, and 5 gives 0. A second argument of 1 or 0 also gives 0.
TEST(LensUtils, NonFlippingAngle) {
    EXPECT_NEAR(LensUtils::nonFlippingAngle(degrees(40), 10, 0), 0.50649, 1e-5);
    EXPECT_NEAR(LensUtils::nonFlippingAngle(degrees(40), 10, 0) * 180 / PI, 29.02, 0.01);
    EXPECT_NEAR(LensUtils::nonFlippingAngle(degrees(40), 10, 2), 0.28802, 1e-5);
    EXPECT_EQ(LensUtils::nonFlippingAngle(degrees(40), 10, 5), 0.0);
    EXPECT_EQ(LensUtils::nonFlippingAngle(degrees(40), 1, 0), 0.0);
    EXPECT_EQ(LensUtils::nonFlippingAngle(degrees(40), 0, 0), 0.0);
}

// Windows are (x, y, width, height) of unsigned values, and each pair is checked in both orders.
// Windows that touch or lie apart give a zero-size window at the later corner, e.g. (20,30,0,0),
// not a width that wrapped around. In the overlap case, x 0..15 with 10..20 gives 10..15 and y
// 5..15 with 0..10 gives 5..10, which is (10,5,5,5).
TEST(WindowUtils, IntersectsUnsignedWindowsWithoutWrapping) {
    using W = Window<unsigned int>;
    struct Case {
        W a, b, expected;
    };
    const Case cases[] = {
        {W(0, 0, 10, 10), W(0, 0, 10, 10), W(0, 0, 10, 10)},
        {W(10, 10, 30, 30), W(20, 20, 10, 10), W(20, 20, 10, 10)},
        {W(10, 10, 10, 10), W(20, 20, 10, 10), W(20, 20, 0, 0)},
        {W(0, 0, 5, 5), W(20, 30, 10, 10), W(20, 30, 0, 0)},
        {W(0, 5, 15, 10), W(10, 0, 10, 10), W(10, 5, 5, 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowUtils::intersect(c.a, c.b), c.expected);
        EXPECT_EQ(WindowUtils::intersect(c.b, c.a), c.expected);
    }
}

// (−10,−5,20,10) spans x −10..10 and y −5..5. Cut by (0,0,100,100), it leaves (0,0,10,5).
TEST(WindowUtils, IntersectsSignedWindows) {
    const Window<int> r = WindowUtils::intersect(Window<int>(-10, -5, 20, 10), Window<int>(0, 0, 100, 100));
    EXPECT_EQ(r.getX(), 0);
    EXPECT_EQ(r.getY(), 0);
    EXPECT_EQ(r.getWidth(), 10);
    EXPECT_EQ(r.getHeight(), 5);
}

} // namespace
