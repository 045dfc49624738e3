// The running-sum box blur: exact figures, edge clamping and the cases that return the input.
#include "depth/StackBlur.h"

#include "DepthTestSupport.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// 100x100 white image with a black 20x20 square covering x and y from 40 through 59.
QImage whiteWithBlackSquare() {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 255));
    for (int y = 40; y < 60; ++y)
        for (int x = 40; x < 60; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
    return image;
}

// Checks that a pixel is the given grey level and fully opaque.
void expectGrey(const QImage& image, int x, int y, int level) {
    const QRgb p = image.pixel(x, y);
    EXPECT_EQ(qRed(p), level) << "at " << x << "," << y;
    EXPECT_EQ(qGreen(p), level) << "at " << x << "," << y;
    EXPECT_EQ(qBlue(p), level) << "at " << x << "," << y;
    EXPECT_EQ(qAlpha(p), 255) << "at " << x << "," << y;
}

// Expected grey at the square's centre (50, 50) and at (35, 50), five pixels left of its edge,
// after the given number of iterations.
struct BoxCase {
    int iterations;
    int centre;
    int side;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.iterations << " iteration(s)";
}

class StackBlurFigures : public ::testing::TestWithParam<BoxCase> {};

TEST_P(StackBlurFigures, BlackSquareOnWhite) {
    // Radius 10 gives a 21-pixel window. For one pass at (50, 50): across, 20 black and 1 white
    // give 255 / 21 = 12; down, twenty rows of 12 plus white row 60 give 495 / 21 = 23. At (35,
    // 50): across, 15 white give 3825 / 21 = 182; down, 20 × 182 + 255 = 3895, and 3895 / 21 =
    // 185.
    const QImage result = StackBlur::blur(whiteWithBlackSquare(), 10, GetParam().iterations);
    ASSERT_EQ(result.format(), QImage::Format_ARGB32);
    ASSERT_EQ(result.size(), QSize(100, 100));
    expectGrey(result, 50, 50, GetParam().centre);
    expectGrey(result, 35, 50, GetParam().side);
    // The corners' windows hold only white, even after clamping, so they stay at 255.
    for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)})
        expectGrey(result, corner.x(), corner.y(), 255);
}

INSTANTIATE_TEST_SUITE_P(Iterations, StackBlurFigures,
                         ::testing::Values(BoxCase{1, 23, 185}, BoxCase{3, 147, 198}),
                         [](const auto& info) { return "iterations_" + std::to_string(info.param.iterations); });

TEST(StackBlurTest, ChannelsAreBlurredIndependentlyIncludingAlpha) {
    // A 1-pixel-high strip: only the horizontal pass mixes anything; the vertical one clamps.
    QImage image(5, 1, QImage::Format_ARGB32);
    const QRgb a = qRgba(250, 0, 100, 30);
    const QRgb b = qRgba(0, 200, 40, 255);
    image.setPixel(0, 0, a);
    image.setPixel(1, 0, a);
    image.setPixel(2, 0, b);
    image.setPixel(3, 0, b);
    image.setPixel(4, 0, b);
    const QImage result = StackBlur::blur(image, 1, 1);
    // x = 0: window (-1, 0, 1) clamped to (0, 0, 1) = a, a, a; x = 2: a, b, b; x = 4: b, b, b.
    EXPECT_EQ(result.pixel(0, 0), a);
    // Each channel, alpha included, is summed and divided by three with truncation: 250 / 3 = 83,
    // 400 / 3 = 133, 180 / 3 = 60, 540 / 3 = 180.
    EXPECT_EQ(result.pixel(2, 0), qRgba(250 / 3, 400 / 3, 180 / 3, 540 / 3));
    EXPECT_EQ(result.pixel(4, 0), b);
}

TEST(StackBlurTest, RadiusLargerThanImageClampsToEdges) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(90, 90, 90));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    // A radius far beyond both sides must still return an image of the same size, in ARGB32 even
    // from an RGB32 input.
    const QImage result = StackBlur::blur(image, 50, 2);
    EXPECT_EQ(result.size(), image.size());
    EXPECT_EQ(result.format(), QImage::Format_ARGB32);
}

// The plain definition: each channel averaged over the clamped window, truncated, rows then columns.
QImage referenceBlur(const QImage& source, int radius) {
    // The blur's output is ARGB32, so the reference works in that format too.
    const QImage in = source.convertToFormat(QImage::Format_ARGB32);
    const int w = in.width();
    const int h = in.height();
    const int window = 2 * radius + 1;
    auto boxed = [&](const QImage& from, bool horizontal) {
        QImage out(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sums[4] = {0, 0, 0, 0};
                for (int i = -radius; i <= radius; ++i) {
                    // Positions beyond the image repeat the nearest edge pixel.
                    const QRgb p = horizontal ? from.pixel(std::clamp(x + i, 0, w - 1), y)
                                              : from.pixel(x, std::clamp(y + i, 0, h - 1));
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                    sums[3] += qAlpha(p);
                }
                // Integer division truncates after every pass, so the horizontal result is rounded
                // before the vertical pass reads it.
                out.setPixel(x, y, qRgba(sums[0] / window, sums[1] / window, sums[2] / window, sums[3] / window));
            }
        return out;
    };
    return boxed(boxed(in, true), false);
}

TEST(StackBlurTest, MatchesThePlainDefinitionForAnyShapeAndRadius) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential generator with a fixed seed, so the images are the same on every
        // run; the shift drops the low bits, which cycle quickly.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // The shapes include a single row and a single column, and radius 30 exceeds every side, to
    // cover the clamped edges.
    for (QSize size : {QSize(7, 5), QSize(1, 9), QSize(13, 1), QSize(20, 17), QSize(3, 40)}) {
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgba(next() & 255, next() & 255, next() & 255, next() & 255));
        for (int radius : {1, 2, 3, 5, 8, 30}) {
            const QImage once = StackBlur::blur(image, radius, 1);
            const QImage expected = referenceBlur(image, radius);
            ASSERT_EQ(once, expected) << size.width() << "x" << size.height() << " radius " << radius;
            // Two iterations must equal the reference applied to its own output.
            EXPECT_EQ(StackBlur::blur(image, radius, 2), referenceBlur(expected, radius))
                << size.width() << "x" << size.height() << " radius " << radius << ", two iterations";
        }
    }
}

TEST(StackBlurTest, LeavesTheSourceImageAlone) {
    QImage image = whiteWithBlackSquare();
    // copy() makes a deep copy, so the comparison is not made against shared data.
    const QImage before = image.copy();
    StackBlur::blur(image, 5, 2);
    EXPECT_EQ(image, before);
}

TEST(StackBlurTest, NothingToDoReturnsTheImageUnchanged) {
    QImage rgb(7, 5, QImage::Format_RGB888);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgb.setPixel(x, y, qRgb(x * 30, y * 40, 7));
    // A radius of zero or less, or zero iterations, leaves nothing to do; samePixels also checks
    // the format, so RGB888 must not come back converted.
    for (auto [radius, iterations] : {std::pair{0, 1}, std::pair{-2, 1}, std::pair{3, 0}}) {
        const QImage result = StackBlur::blur(rgb, radius, iterations);
        EXPECT_TRUE(DepthTestSupport::samePixels(result, rgb)) << radius << " " << iterations;
    }
    EXPECT_TRUE(StackBlur::blur(QImage(), 4, 1).isNull());
}

} // namespace
