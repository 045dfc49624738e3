// Pixel subdivision, weight storage, the lens light field (split and ray) and the stereo formulas.
#include "interlacer/ImageWeightMatrix.h"
#include "interlacer/PixelSubdivisionMatrix.h"
#include "interlacer/SphericalLightField.h"
#include "interlacer/StereoUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrimond;

namespace {

TEST(PixelSubdivisionMatrixTest, CutsRowMajorUpwards) {
    const Rectangle pixel(0.5, -2.0, 0.12, 0.06);
    PixelSubdivisionMatrix one(1, 1);
    one.subdividePixel(pixel);
    EXPECT_EQ(one.getSize(), 1);
    EXPECT_EQ(one.getSubPixelDimensions(0).m_x, pixel.m_x);
    EXPECT_EQ(one.getSubPixelDimensions(0).m_width, pixel.m_width);

    PixelSubdivisionMatrix four(1, 4);
    four.subdividePixel(pixel);
    for (int j = 0; j < 4; ++j) {
        const Rectangle& r = four.getSubPixelDimensions(j);
        EXPECT_DOUBLE_EQ(r.m_x, pixel.m_x + j * 0.03);
        EXPECT_EQ(r.m_y, pixel.m_y);
        EXPECT_DOUBLE_EQ(r.m_width, 0.03);
        EXPECT_EQ(r.m_height, pixel.m_height);
    }

    // With 2 rows and 3 columns each piece is 0.04 by 0.03. Pieces are numbered row by row, so
    // index 4 = 1 · 3 + 1 is row 1, column 1: one column to the right and one row up (y grows),
    // with a sixth of the pixel's area.
    PixelSubdivisionMatrix grid(2, 3);
    grid.subdividePixel(pixel);
    EXPECT_EQ(grid.getSize(), 6);
    const Rectangle& r = grid.getSubPixelDimensions(4); // row 1, column 1
    EXPECT_DOUBLE_EQ(r.m_x, pixel.m_x + 0.04);
    EXPECT_DOUBLE_EQ(r.m_y, pixel.m_y + 0.03);
    EXPECT_DOUBLE_EQ(r.getArea(), pixel.getArea() / 6);
}

// Every weight reads 0 until it is set, and reset brings a set weight back to 0. The zero-length
// matrix checks that reset runs with no entries at all.
TEST(ImageWeightMatrixTest, StartsAtZeroAndResets) {
    ImageWeightMatrix weights(5);
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_EQ(weights.getWeight(i), 0.0);
    weights.setWeight(3, 0.7);
    EXPECT_EQ(weights.getWeight(3), 0.7);
    weights.reset();
    EXPECT_EQ(weights.getWeight(3), 0.0);
    ImageWeightMatrix empty(0);
    empty.reset();
}

// Shared field: cell size c = 0.1, the angle used below as tan(angle / 2), and 10 as the
// interlacing distance. Tests that move the viewer change only their own copy.
class LightFieldTest : public ::testing::Test {
protected:
    static constexpr double c = 0.1;
    SphericalLightField field{SphericalLightField::Data{c, 0.9272952180016122, 10.0}};
};

// L = 10c / (2 · 10 · tan(a/2) + c) and lens = (1 − L/10) · c, so half the lens over L gives back
// tan(a/2). With the viewer at lateral 0 the cells are not shifted.
TEST_F(LightFieldTest, DerivesTheLensFromTheCellAndAngle) {
    const double L = field.lensCenterDistance();
    EXPECT_DOUBLE_EQ(L, 10.0 * c / (2 * 10.0 * std::tan(0.9272952180016122 / 2) + c));
    EXPECT_DOUBLE_EQ(field.lensSize(), (1 - L / 10.0) * c);
    EXPECT_NEAR(std::tan(0.9272952180016122 / 2), field.lensSize() / 2 / L, 1e-12);
    EXPECT_EQ(field.cellOffset(), 0.0);
}

// Each rectangle is 2 high from y = 1, so areas are widths times 2 and centres sit at y = 2. Cell
// borders lie at ±c/2. {0.04, 0.02} crosses 0.05 and gives 0.01 + 0.01, while {0, c/2} only
// touches it and stays whole. {0, 3c} is cut at 0.05 alone, leaving one piece of 2.5c.
TEST_F(LightFieldTest, SplitsAtTheFirstCellBorder) {
    struct Case {
        double x, width;
        std::vector<double> areas;
    } cases[] = {
        {0.0, c / 4, {c / 4}},
        {-c / 4, c / 4, {c / 4}},
        {0.0, c / 2, {c / 2}},
        {0.0, c, {c / 2, c / 2}},
        {0.04, 0.02, {0.01, 0.01}},  // straddles the border at c / 2
        {0.0, 3 * c, {c / 2, 2.5 * c}}, // cut once only
    };
    // `left` walks along the pieces, so each expected centre is its left edge plus half its width.
    for (const Case& k : cases) {
        const auto parts = field.split(Rectangle(k.x, 1.0, k.width, 2.0));
        ASSERT_EQ(parts.size(), k.areas.size()) << k.x << " " << k.width;
        double left = k.x;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NEAR(parts[i].getArea(), k.areas[i] * 2.0, 1e-15);
            const double w = k.areas[i];
            EXPECT_NEAR(parts[i].getCenter().first, left + w / 2, 1e-15);
            EXPECT_DOUBLE_EQ(parts[i].getCenter().second, 2.0);
            left += w;
        }
    }
}

// A ray from the origin heads for the lens centre at depth L with no lateral step. It starts at t
// = 0 and is unbounded.
TEST_F(LightFieldTest, RaysGoThroughTheCentreOfTheirLens) {
    const Ray straight = field.ray(0.0, 5.0);
    EXPECT_EQ(straight.origin, glm::dvec3(0, 0, 0));
    EXPECT_EQ(straight.direction.x, 0.0);
    EXPECT_EQ(straight.direction.z, field.lensCenterDistance());
    EXPECT_EQ(straight.tmin, 0.0);
    EXPECT_TRUE(std::isinf(straight.tmax));
    // A point of cell 3, seen from the viewer at lateral 0: the lens centre is the cell centre
    // pulled towards the viewer by the distance ratio.
    const double k = field.lensCenterDistance() / field.interlacingDistance();
    const Ray r = field.ray(3 * c + 0.01, 0);
    // The direction is the lens centre minus the point: (1 − k) · 0.3 − 0.31.
    EXPECT_NEAR(r.direction.x, (1 - k) * 3 * c - (3 * c + 0.01), 1e-15);
}

// With the viewer at 0.3 and 20 away, k = L/20. Lenses keep their size, cells grow by 1/(1 − k),
// and cellOffset = (lensOffset − 0.3k)/(1 − k). setCellOffset and setLensOffset follow the same
// relation in each direction.
TEST_F(LightFieldTest, MovingTheViewerKeepsTheLensesAndMovesTheCells) {
    const double lens = field.lensSize();
    const double L = field.lensCenterDistance();
    field.setViewingPoint(0.3, 0, 20.0);
    const double k = L / 20.0;
    EXPECT_DOUBLE_EQ(field.lensSize(), lens);
    EXPECT_DOUBLE_EQ(field.cellSize(), lens / (1 - k));
    EXPECT_DOUBLE_EQ(field.cellOffset(), (0 - k * 0.3) / (1 - k));
    EXPECT_EQ(field.viewpointOffset(), 0.3);
    field.setCellOffset(0.02, 0);
    EXPECT_DOUBLE_EQ(field.lensOffset(), (1 - k) * 0.02 + k * 0.3);
    field.setLensOffset(0.05, 0);
    EXPECT_DOUBLE_EQ(field.cellOffset(), (0.05 - k * 0.3) / (1 - k));
}

// Here tan(a/2) = 0.5, so the closed forms are 2 · 0.5 · 10 = 10 and 720 / (60² · 0.5) = 0.4.
// stereoBase gives 0 when its third argument is zero or negative.
TEST(StereoUtilsTest, Formulas) {
    EXPECT_DOUBLE_EQ(StereoUtils::simplifiedStereoBase(2 * std::atan(0.5), 10), 10.0);
    EXPECT_DOUBLE_EQ(StereoUtils::lenticularDepthOfField(60, 720, 2 * std::atan(0.5)), 720 / (3600 * 0.5));
    EXPECT_EQ(StereoUtils::stereoBase(1, 0.5, 0, 2), 0.0);
    EXPECT_EQ(StereoUtils::stereoBase(1, 0.5, -1, 2), 0.0);
    EXPECT_DOUBLE_EQ(StereoUtils::stereoBase(3, 2 * std::atan(0.5), 2, 4), 1 * 3 + 4.0);
}

} // namespace
