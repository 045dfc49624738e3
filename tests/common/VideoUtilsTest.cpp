// Camera sweeps of rotation videos.
#include "common/VideoUtils.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {
// Converts degrees to radians so the cases can be written in degrees. The product is not exact, so
// a ratio such as deg(15)/deg(1) can come out just under the whole number.
double deg(double degrees) {
    return degrees * M_PI / 180.0;
}
} // namespace

// The cases expect frames = floor(total/step) + 1 and start = -(frames-1)*step/2. For example,
// 11/4 gives floor 2, so 3 frames starting at -4 and ending at +4. 3/4 fits no whole step, so 1
// frame at 0. 36/0.1 gives 361 frames starting at -18.
TEST(VideoUtils, SweepIsCentredWithWholeSteps) {
    struct Case {
        double total, step;
        int frames;
        double start;
    };
    const Case cases[] = {
        {11, 4, 3, -4},
        {10, 4, 3, -4},
        {8, 4, 3, -4},
        {3, 4, 1, 0},
        {0, 4, 1, 0},
        // Whole multiples that degrees-to-radians conversion leaves a hair short.
        {15, 1, 16, -7.5},
        {40, 0.5, 81, -20},
        {0.3, 0.1, 4, -0.15},
        {36, 0.1, 361, -18},
        {7, 0.7, 11, -3.5},
    };
    for (const Case& c : cases) {
        // Both angles go in as radians, so the ratio that decides the frame count is taken after
        // the inexact conversion.
        const VideoParams p = VideoUtils::videoParams(deg(c.total), deg(c.step));
        EXPECT_EQ(p.frames(), c.frames) << c.total << "/" << c.step;
        EXPECT_NEAR(p.startAngle(), deg(c.start), 1e-12) << c.total << "/" << c.step;
        EXPECT_DOUBLE_EQ(p.angleIncrement(), deg(c.step));
        // Symmetric: the last frame sits at -startAngle, inside [-T/2, T/2].
        const double last = p.startAngle() + (p.frames() - 1) * p.angleIncrement();
        EXPECT_NEAR(last, -p.startAngle(), 1e-12);
        // The last frame must not pass half the sweep; 1e-12 allows for rounding in the start plus
        // the steps.
        EXPECT_LE(last, deg(c.total) / 2 + 1e-12);
    }
}

// Zero, negative or NaN steps and negative, NaN or infinite totals must each yield a single frame
// at 0 with a finite increment. A default-constructed VideoParams has zero frames instead.
TEST(VideoUtils, DegenerateInputsStillGiveOneFrame) {
    const std::pair<double, double> cases[] = {{deg(10), 0.0}, {deg(10), -1.0}, {-1.0, deg(1)},
                                               {NAN, deg(1)}, {deg(10), NAN}, {INFINITY, deg(1)}};
    for (const auto& [total, step] : cases) {
        const VideoParams p = VideoUtils::videoParams(total, step);
        EXPECT_EQ(p.frames(), 1) << total << " " << step;
        EXPECT_EQ(p.startAngle(), 0.0);
        EXPECT_TRUE(std::isfinite(p.angleIncrement()));
    }
    const VideoParams defaults;
    EXPECT_EQ(defaults.frames(), 0);
    EXPECT_EQ(defaults.startAngle(), 0.0);
    EXPECT_EQ(defaults.angleIncrement(), 0.0);
}

TEST(VideoUtils, AnaglyphSweepIsNarrowedByTheEyesAngle) {
    // Only the returned value for these two arguments is pinned, to six decimals.
    const double e = VideoUtils::eyesAngle(VideoUtils::STANDARD_EYES_DISTANCE, 20.0);
    EXPECT_NEAR(e, 0.124838, 1e-6);
    const VideoParams anaglyph = VideoUtils::anaglyphVideoParams(deg(40), deg(0.5), e);
    // The anaglyph sweep must match a plain sweep over the total minus the eyes angle.
    const VideoParams single = VideoUtils::videoParams(deg(40) - e, deg(0.5));
    EXPECT_EQ(anaglyph.frames(), single.frames());
    EXPECT_DOUBLE_EQ(anaglyph.startAngle(), single.startAngle());
    EXPECT_LT(anaglyph.frames(), VideoUtils::videoParams(deg(40), deg(0.5)).frames());
    // An eyes angle wider than the sweep still leaves one frame.
    EXPECT_EQ(VideoUtils::anaglyphVideoParams(deg(5), deg(1), deg(6)).frames(), 1);
}
