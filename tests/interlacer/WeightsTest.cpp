// View weights: the camera array's periodic tents with side images, and the transition curve.
#include "interlacer/CamerasArray.h"
#include "interlacer/TransitionCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tavrimond;

namespace {

// tan(ANGLE / 2) is 0.5, so the width seen under this angle from DISTANCE is 2 * 8 * 0.5 = 8,
// which makes the stereo base equal to DISTANCE.
constexpr double ANGLE = 0.9272952180016122; // 2 atan(0.5): the base equals the distance
constexpr double DISTANCE = 8.0;

// A ray that lands on the camera plane at lateral X.
Ray landingAt(double X) {
    // The direction advances X / DISTANCE sideways for each unit of depth, so after DISTANCE units
    // along z the ray from the origin has moved exactly X sideways. For example, X = 2 gives
    // direction (0.25, 0, 1), which reaches (2, 0, 8).
    return Ray(Point(0, 0, 0), Direction(X / DISTANCE, 0, 1));
}

// Gathers the weight of every view, 0 to count - 1, for one landing point, so the tests can
// compare neighbouring views or sum all of them in one place.
std::vector<double> weights(const CamerasArray& cameras, std::uint16_t count, double X) {
    std::vector<double> w;
    for (std::uint16_t i = 0; i < count; ++i)
        w.push_back(cameras.imageWeight(i, landingAt(X)));
    return w;
}

// The fourth field of Data is passed as `side`; with 1, the outermost views get no weight in the
// side-image test below. The offset shifts the whole grid of slots sideways, so the left edge of
// the base sits at offset - B / 2.
CamerasArray array(std::uint16_t count, std::uint16_t side, double offset = 0) {
    CamerasArray cameras(CamerasArray::Data{count, ANGLE, DISTANCE, side});
    cameras.setOffset(offset);
    return cameras;
}

// With B = 8 and four cameras, each slot is 2 wide, and the slots span -4 to 4.
TEST(CamerasArrayTest, BaseIsTheWidthSeenUnderTheAngle) {
    EXPECT_DOUBLE_EQ(array(4, 0).getStereoBase(), DISTANCE);
}

// Neither ray can reach the camera plane: one has no z component, the other moves toward -z.
// Camera 1 still gets full weight, so the weight is taken where the ray starts.
TEST(CamerasArrayTest, ParallelOrReceedingRaysLandAtTheirOrigin) {
    const CamerasArray cameras = array(4, 0);
    const double B = cameras.getStereoBase();
    // The centre of slot 1: -4 + 1.5 * 2 = -1.
    const double onCamera1 = -B / 2 + 1.5 * B / 4;
    EXPECT_NEAR(cameras.imageWeight(1, Ray(Point(onCamera1, 0, 0), Direction(1, 0, 0))), 1.0, 1e-12);
    EXPECT_NEAR(cameras.imageWeight(1, Ray(Point(onCamera1, 0, 0), Direction(5, 0, -1))), 1.0, 1e-12);
}

TEST(CamerasArrayTest, TentsOfFourCameras) {
    const CamerasArray cameras = array(4, 0);
    const double B = cameras.getStereoBase();
    for (int i = 0; i < 4; ++i) {
        // At each slot centre its own camera has weight 1 and every other camera has weight 0. So
        // a tent peaks at its own centre and has already fallen to zero at the neighbouring
        // centre.
        const auto w = weights(cameras, 4, -B / 2 + (i + 0.5) * B / 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(w[j], i == j ? 1.0 : 0.0, 1e-12) << i << " " << j;
    }
    // X = 0 is the boundary between slots 1 and 2. It lies one half spacing from both centres, so
    // each of the two tents is at half height.
    const auto half = weights(cameras, 4, -B / 2 + 2 * B / 4);
    EXPECT_NEAR(half[1], 0.5, 1e-12);
    EXPECT_NEAR(half[2], 0.5, 1e-12);
}

TEST(CamerasArrayTest, WeightsRepeatWithTheBaseAndWrapAtItsEdge) {
    // With five views and B = 8, the spacing is w = 1.6, and the left edge of the base moves to
    // 0.7 - 4 = -3.3.
    const double offset = 0.7;
    const CamerasArray cameras = array(5, 0, offset);
    const double B = cameras.getStereoBase();
    const double w = B / 5;
    // At the edge, view 0's centre lies w / 2 to the right. View 4's centre, wrapped around by one
    // base, lies w / 2 to the left. So the two views split the weight 0.5 / 0.5.
    const auto edge = weights(cameras, 5, offset - B / 2);
    EXPECT_NEAR(edge[0], 0.5, 1e-12);
    EXPECT_NEAR(edge[4], 0.5, 1e-12);
    // A quarter spacing inside the edge, view 0's centre is w / 4 away, giving 1 - 0.25 = 0.75.
    // View 4's wrapped centre is 3w / 4 away, giving 0.25.
    const auto inside = weights(cameras, 5, offset - B / 2 + w / 4);
    EXPECT_NEAR(inside[0], 0.75, 1e-12);
    EXPECT_NEAR(inside[4], 0.25, 1e-12);
    // Shifting X by +B or -2B must give the same weights, so the pattern repeats with the base. At
    // every point the five weights sum to one.
    for (double X : {-3.1, 0.2, 1.9}) {
        const auto a = weights(cameras, 5, X);
        const auto b = weights(cameras, 5, X + B);
        const auto c = weights(cameras, 5, X - 2 * B);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(a[i], b[i], 1e-9);
            EXPECT_NEAR(a[i], c[i], 1e-9);
        }
        EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0.0), 1.0, 1e-12);
    }
}

// With side = 1, only views 1 to 3 are used. Views 0 and 4 stay exactly zero at every eighth of a
// slot across the whole base, which is why EXPECT_EQ is used rather than a tolerance.
TEST(CamerasArrayTest, SideImagesAreBlendedFromTheFirstAndLastUsedCameras) {
    const CamerasArray cameras = array(5, 1);
    const double B = cameras.getStereoBase();
    const double w = B / 5;
    // Converts a slot coordinate into a lateral X. Slot 0 is the left edge of the base, and slot k
    // + 0.5 is the centre of view k.
    auto at = [&](double slot) { return weights(cameras, 5, -B / 2 + slot * w); };
    for (double slot = 0; slot < 5; slot += 0.125) {
        const auto v = at(slot);
        EXPECT_EQ(v[0], 0.0);
        EXPECT_EQ(v[4], 0.0);
    }
    // View 1 falls by 1/3 per spacing to its left, view 3 likewise to its right.
    EXPECT_NEAR(at(1.5)[1], 1.0, 1e-12);
    // Slot 0.5 is one spacing left of view 1's centre at 1.5, so view 1 has 1 - 1/3 = 2/3 there.
    // Slot 4.5 is the mirror case for view 3.
    EXPECT_NEAR(at(0.5)[1], 2.0 / 3, 1e-12);
    EXPECT_NEAR(at(3.5)[3], 1.0, 1e-12);
    EXPECT_NEAR(at(4.5)[3], 2.0 / 3, 1e-12);
    // Where view 0 would sit, views 1 and 3 share 2/3 and 1/3 (across the wrap).
    const auto v0 = at(0.5);
    // View 3's centre at 3.5, wrapped back by five slots, sits at -1.5. That is two spacings from
    // slot 0.5, giving 1 - 2/3 = 1/3, which with view 1's 2/3 makes one.
    EXPECT_NEAR(v0[3], 1.0 / 3, 1e-12);
    // Inside the used range the weights add up to one.
    for (double slot : {1.5, 1.8, 2.5, 3.2}) {
        const auto v = at(slot);
        EXPECT_NEAR(std::accumulate(v.begin(), v.end(), 0.0), 1.0, 1e-12) << slot;
    }
}

// With only two cameras, the two weights must sum to one at every step of B / 7 across two whole
// bases.
TEST(CamerasArrayTest, TwoCamerasShareEveryPoint) {
    const CamerasArray cameras = array(2, 0);
    const double B = cameras.getStereoBase();
    for (double X = -B; X < B; X += B / 7) {
        const auto w = weights(cameras, 2, X);
        EXPECT_NEAR(w[0] + w[1], 1.0, 1e-12) << X;
    }
}

// A rational Bezier curve of weight 0.5; getPlot returns a map from x to y, sorted by x.
TEST(TransitionCurveTest, SmoothCurveOfHalfWeightIsSymmetric) {
    TransitionCurve curve(TransitionCurve::RATIONAL_BEZIER, 0.5);
    EXPECT_EQ(curve.type(), TransitionCurve::RATIONAL_BEZIER);
    EXPECT_EQ(curve.weight(), 0.5);
    const auto plot = curve.getPlot();
    EXPECT_EQ(plot.begin()->first, 0.0);
    EXPECT_EQ(plot.begin()->second, 0.0);
    EXPECT_EQ(plot.rbegin()->first, 1.0);
    EXPECT_EQ(plot.rbegin()->second, 1.0);
    // The midpoint must be stored as an exact key, not only reached by interpolation.
    ASSERT_TRUE(plot.contains(0.5));
    EXPECT_NEAR(plot.at(0.5), 0.5, 1e-15);
    // Only bounds on the size are checked, not an exact count, so the test holds however finely
    // the table is refined.
    EXPECT_GT(plot.size(), 4u);
    EXPECT_LE(plot.size(), 2049u);
    double previous = -1;
    for (const auto& [x, y] : plot) {
        EXPECT_GE(y, previous);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, 1.0);
        previous = y;
    }
    // Sharper than linear: below the diagonal before the middle, above it after.
    EXPECT_LT(curve.getY(0.25), 0.25);
    EXPECT_GT(curve.getY(0.75), 0.75);
    // The curve is point-symmetric about (0.5, 0.5). The 1e-3 tolerance allows for getY reading
    // between table points.
    EXPECT_NEAR(curve.getY(0.3) + curve.getY(0.7), 1.0, 1e-3);
}

// Each case is one (type, weight, x) with its expected y. Weight 1 gives the diagonal for both
// types, and weight 0 gives a step that is still 0 at x = 0.5 and 1 just after. PIECEWISE of
// weight 0.5 is 0 up to 0.375, rises through 0.5 at the middle, and is 1 from 0.625 on. x outside
// [0, 1] gives 0 below and 1 above.
TEST(TransitionCurveTest, TablesOfEachShape) {
    struct Case {
        TransitionCurve::Type type;
        double weight;
        double x, y;
    } cases[] = {
        {TransitionCurve::RATIONAL_BEZIER, 1.0, 0.3, 0.3},
        {TransitionCurve::PIECEWISE, 1.0, 0.8, 0.8},
        {TransitionCurve::RATIONAL_BEZIER, 0.0, 0.5, 0.0},
        {TransitionCurve::RATIONAL_BEZIER, 0.0, 0.5000001, 1.0},
        {TransitionCurve::PIECEWISE, 0.0, 0.5, 0.0},
        {TransitionCurve::PIECEWISE, 0.0, 0.5000001, 1.0},
        {TransitionCurve::PIECEWISE, 0.5, 0.375, 0.0},
        {TransitionCurve::PIECEWISE, 0.5, 0.2, 0.0},
        {TransitionCurve::PIECEWISE, 0.5, 0.5, 0.5},
        {TransitionCurve::PIECEWISE, 0.5, 0.625, 1.0},
        {TransitionCurve::PIECEWISE, 0.5, 0.9, 1.0},
        {TransitionCurve::RATIONAL_BEZIER, 0.5, -0.2, 0.0},
        {TransitionCurve::RATIONAL_BEZIER, 0.5, 1.3, 1.0},
        {TransitionCurve::PIECEWISE, 0.7, -0.2, 0.0},
        {TransitionCurve::PIECEWISE, 0.7, 1.3, 1.0},
    };
    for (const Case& c : cases) {
        TransitionCurve curve(c.type, c.weight);
        EXPECT_NEAR(curve.getY(c.x), c.y, 1e-12) << c.type << " " << c.weight << " " << c.x;
    }
    // A straight-line curve needs only its two end points in the table, for either type.
    EXPECT_EQ(TransitionCurve(TransitionCurve::PIECEWISE, 1.0).getPlot().size(), 2u);
    EXPECT_EQ(TransitionCurve(TransitionCurve::RATIONAL_BEZIER, 1.0).getPlot().size(), 2u);
}

TEST(TransitionCurveTest, WeightIsKeptWithinZeroAndOne) {
    // Above 1 the smooth curve would leave the unit square; the weight stops at the straight line.
    for (double weight : {2.0, 10.0, 1.0000001}) {
        for (auto type : {TransitionCurve::RATIONAL_BEZIER, TransitionCurve::PIECEWISE}) {
            // Weights above 1, even 1.0000001, read back as exactly 1, and both types then give y
            // = x.
            TransitionCurve curve(type, weight);
            EXPECT_EQ(curve.weight(), 1.0);
            for (double x = 0; x <= 1.0; x += 0.05) {
                EXPECT_NEAR(curve.getY(x), x, 1e-12) << weight;
            }
        }
    }
    // A negative weight reads back as 0 and gives the hard step at 0.5.
    TransitionCurve negative(TransitionCurve::RATIONAL_BEZIER, -0.5);
    EXPECT_EQ(negative.weight(), 0.0);
    EXPECT_EQ(negative.getY(0.4), 0.0);
    EXPECT_EQ(negative.getY(0.6), 1.0);
}

// The table follows the current type and weight. Switching back to the smooth type reproduces
// exactly the same map, so the table depends only on those two values.
TEST(TransitionCurveTest, ChangingTypeOrWeightRebuildsTheTable) {
    TransitionCurve curve(TransitionCurve::RATIONAL_BEZIER, 0.5);
    const auto smooth = curve.getPlot();
    curve.setType(TransitionCurve::PIECEWISE);
    const auto ramp = curve.getPlot();
    // PIECEWISE of weight 0.5 keeps four points, one of them at 0.375, where the ramp starts.
    EXPECT_EQ(ramp.size(), 4u);
    EXPECT_TRUE(ramp.contains(0.375));
    curve.setType(TransitionCurve::RATIONAL_BEZIER);
    EXPECT_EQ(curve.getPlot(), smooth);
    curve.setWeight(1.0);
    EXPECT_EQ(curve.getPlot().size(), 2u);
    // A type value outside the enum falls back to RATIONAL_BEZIER.
    EXPECT_EQ(TransitionCurve(7, 0.5).type(), TransitionCurve::RATIONAL_BEZIER);
}

TEST(TransitionCurveTest, InterpolationBetweenTablePoints) {
    const std::map<double, double> table{{0.0, 0.0}, {0.5, 0.2}, {1.0, 1.0}};
    // Linear interpolation between neighbours: 0.25 lies halfway between (0, 0) and (0.5, 0.2),
    // giving 0.1, and 0.75 lies halfway to (1, 1), giving 0.6. Points outside the table take the
    // end values.
    EXPECT_DOUBLE_EQ(TransitionCurve::interpolate(table, 0.25), 0.1);
    EXPECT_DOUBLE_EQ(TransitionCurve::interpolate(table, 0.75), 0.6);
    EXPECT_EQ(TransitionCurve::interpolate(table, -1.0), 0.0);
    EXPECT_EQ(TransitionCurve::interpolate(table, 2.0), 1.0);
    // The eight numbers are four x, y pairs. Points within 0.001 of the line y = 0 count as flat;
    // the S shape rising from 0 to 1 does not.
    EXPECT_TRUE(TransitionCurve::isFlat(0, 0, 1, 0.001, 2, -0.001, 3, 0));
    EXPECT_FALSE(TransitionCurve::isFlat(0, 0, 0.5, 0, 0.5, 1, 1, 1));
}

} // namespace
