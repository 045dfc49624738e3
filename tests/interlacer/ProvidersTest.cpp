// View image providers: palettes and the cyclic gradient, generated colour and alignment views,
// file views turned for horizontal lenticules, and the registration views.
#include "TestImages.h"
#include "interlacer/AligmentImage.h"
#include "interlacer/AlignmentImageProvider.h"
#include "interlacer/ColorImageProvider.h"
#include "interlacer/ColorUtils.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/RegistrationImage.h"
#include "interlacer/RegistrationImageProvider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Each channel must match within 1e-12; the label is printed on any failure so that a bad case in
// a loop can be told apart.
void expectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-12) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-12) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-12) << what;
}

// The cases treat a palette as a ring: 1.0 gives the same colour as 0.0, and -0.5 the same as 0.5.
// With the six colours of RYGCBM, t = 0.25 falls at 1.5 steps, halfway from yellow (1,1,0) to
// green (0,1,0), giving (0.5,1,0). t = 0.9375 falls at 5.625 steps, 0.625 of the way from magenta
// (1,0,1) back to red, giving blue 0.375. For KW, both 0.25 and 0.75 are halfway between black and
// white.
TEST(ColorUtilsTest, GradientWalksRoundThePalette) {
    struct Case {
        double t;
        const std::vector<Color>* palette;
        Color expected;
    } cases[] = {
        {0.0, &ColorUtils::RYGCBM, {1, 0, 0}},       {0.5, &ColorUtils::RYGCBM, {0, 1, 1}},
        {0.25, &ColorUtils::RYGCBM, {0.5, 1, 0}},    {0.9375, &ColorUtils::RYGCBM, {1, 0, 0.375}},
        {1.0, &ColorUtils::RYGCBM, {1, 0, 0}},       {-0.5, &ColorUtils::RYGCBM, {0, 1, 1}},
        {0.25, &ColorUtils::KW, {0.5, 0.5, 0.5}},    {0.75, &ColorUtils::KW, {0.5, 0.5, 0.5}},
        {1.0 / 3, &ColorUtils::WKW, {0, 0, 0}},      {1.0 / 3, &ColorUtils::WRW, {1, 0, 0}},
        {std::nextafter(1.0, 0.0), &ColorUtils::RGB, {1, 0, 0}},
    };
    // t is printed through std::to_string, so the failing case shows by its position on the
    // gradient.
    for (const Case& c : cases)
        expectColor(ColorUtils::gradient(c.t, *c.palette), c.expected, std::to_string(c.t).c_str());
    EXPECT_EQ(ColorUtils::RGBMCY.size(), 6u);
    EXPECT_EQ(ColorUtils::RGBMCY[3], Color(1, 0, 1));
}

// Six views of 30 x 20, one per palette colour in palette order. They hold no pixel store, so
// every pixel reads as the view's colour.
TEST(ColorImageProviderTest, ViewsAreThePaletteColours) {
    ColorImageProvider provider(6, 30, 20, ColorUtils::RYGCBM);
    EXPECT_EQ(provider.getNumberOfImages(), 6);
    for (std::uint16_t k = 0; k < 6; ++k) {
        const auto view = provider.getImage(k);
        EXPECT_EQ(view->getWidth(), 30u);
        EXPECT_EQ(view->getHeight(), 20u);
        EXPECT_FALSE(view->storesPixels());
        expectColor(view->getColor(29, 19), ColorUtils::RYGCBM[k], "view");
        // The view does not store pixels, so the test expects a write to leave the reported colour
        // as it was.
        view->setColor(0, 0, Color(0.3, 0.3, 0.3));
        expectColor(view->getColor(0, 0), ColorUtils::RYGCBM[k], "unchanged");
    }
}

TEST(AlignmentImageTest, TenSoftBarsThatMoveOverTheViews) {
    // With a zero shift, the expected channels sample the bars at a few points: full red at x 0,
    // full green at (10,3), no blue at x 5.
    AligmentImage image(100, 5, 0.0);
    EXPECT_NEAR(image.getColor(0, 0).r, 1.0, 1e-12);
    EXPECT_NEAR(image.getColor(10, 3).g, 1.0, 1e-12);
    EXPECT_NEAR(image.getColor(5, 0).b, 0.0, 1e-12);
    // Four views over a 100-pixel width; by the expectations, view 2 has the bar pattern moved so
    // that pixel 5 is red and pixel 0 is not.
    AlignmentImageProvider provider(4, 100, 5);
    const auto shifted = provider.getImage(2); // half a period to the right
    EXPECT_NEAR(shifted->getColor(5, 0).r, 1.0, 1e-12);
    EXPECT_NEAR(shifted->getColor(0, 0).r, 0.0, 1e-12);
}

class FileImageProviderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
    QTemporaryDir dir;
};

// One red pixel at the top-left corner of a 300 x 200 file marks where each turn sends that
// corner; every other pixel is blue.
TEST_F(FileImageProviderTest, TurnsViewsForHorizontalLenticules) {
    const QString path = dir.filePath("view.png");
    ASSERT_TRUE(TestImages::write(path, 300, 200, [](int x, int y) {
        return x == 0 && y == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255);
    }));
    // Three providers over the same file differ only in the turn applied to the views they return.
    FileImageProvider none({path}, FileImageProvider::NONE);
    FileImageProvider ccw({path}, FileImageProvider::COUNTERCLOCKWISE);
    FileImageProvider cw({path}, FileImageProvider::CLOCKWISE);
    EXPECT_EQ(none.getNumberOfImages(), 1);
    const auto a = none.getImage(0);
    EXPECT_EQ(a->getWidth(), 300u);
    EXPECT_TRUE(a->storesPixels());
    // A quarter turn swaps the sides, so the 300 x 200 file becomes a view 200 wide and 300 high.
    const auto b = ccw.getImage(0);
    EXPECT_EQ(b->getWidth(), 200u);
    EXPECT_EQ(b->getHeight(), 300u);
    EXPECT_EQ(b->getColor(0, 299), Color(1, 0, 0)); // top-left went to the bottom-left
    const auto c = cw.getImage(0);
    EXPECT_EQ(c->getColor(199, 0), Color(1, 0, 0)); // top-left went to the top-right
}

// An unreadable path does not fail the provider. It returns a 0 x 0 view, and the view's name
// still carries the file name for messages.
TEST_F(FileImageProviderTest, AMissingFileYieldsAnEmptyImage) {
    FileImageProvider provider({dir.filePath("missing.png")}, FileImageProvider::NONE);
    const auto view = provider.getImage(0);
    EXPECT_EQ(view->getWidth(), 0u);
    EXPECT_EQ(view->getHeight(), 0u);
    EXPECT_TRUE(provider.getImageName(0).contains("missing.png"));
}

// Helper: a registration strip one pixel high at 100 PPI, widthInches * 100 pixels wide, rounded,
// with 101 marks unless told otherwise.
RegistrationImageProvider registration(double widthInches, double cellSize, double margin, std::uint16_t count = 101) {
    const double ppi = 100;
    return RegistrationImageProvider(RegistrationImageProvider::Data{
        count, static_cast<unsigned int>(std::lround(widthInches * ppi)), 1, ppi, ppi, cellSize, margin});
}

TEST(RegistrationImageProviderTest, BarsOfTheThreeMarksAndTheReferenceLines) {
    // Cell 0.125 inch and margin 0.5 inch on a 12-inch strip, 1200 pixels wide.
    const auto provider = registration(12, 0.125, 0.5);
    const auto& bars = provider.getBars();
    ASSERT_EQ(bars.size(), 305u);
    // 12 inches over a 0.125-inch cell is 96 lenses; 96 is even, so it is kept.
    EXPECT_EQ(provider.getLensCount(), 96);
    const double S = 3 * 0.125 * 0.125 * 100 / 100;
    EXPECT_EQ(bars[0].color, Color(1, 0, 0));
    EXPECT_DOUBLE_EQ(bars[0].width, 0.8 * 0.125);
    EXPECT_DOUBLE_EQ(bars[99].shift, 99 * S);
    EXPECT_EQ(bars[100].color, Color(0, 0, 0));
    EXPECT_DOUBLE_EQ(bars[100].width, 0.125);
    EXPECT_DOUBLE_EQ(bars[101].position, -3.0); // m = 24 lenses
    EXPECT_DOUBLE_EQ(bars[102].position, 3.0);
    EXPECT_DOUBLE_EQ(bars[101].width, 0.02);
    EXPECT_DOUBLE_EQ(bars[103].position, 5.5); // E
    EXPECT_DOUBLE_EQ(bars[104].position, -5.5);
    EXPECT_DOUBLE_EQ(bars[303].position, 5.5);
    EXPECT_EQ(bars[304].color, Color(0, 0, 0));
    // An odd lens count is lowered to even: 95 -> 94, m = round(23.5) = 24.
    const auto odd = registration(11.875, 0.125, 0.5);
    EXPECT_EQ(odd.getLensCount(), 94);
    // 94 lenses give m = 24 after rounding, so the line still sits 24 x 0.125 = 3.0 inches from
    // the middle.
    EXPECT_DOUBLE_EQ(odd.getBars()[102].position, 3.0);
}

TEST(RegistrationImageProviderTest, MiddleViewHidesTheRedUnderTheBlackBars) {
    const auto provider = registration(12, 0.125, 0.5);
    // View 50 of 101 is the middle one.
    const auto view = provider.getImage(50);
    EXPECT_FALSE(view->storesPixels());
    bool sawBlack = false;
    for (unsigned int x = 0; x < view->getWidth(); ++x) {
        const Color c = view->getColor(x, 0);
        // Equal red and green at every pixel means no part of the view shows red.
        EXPECT_NEAR(c.r, c.g, 1e-9) << x; // grey everywhere: no red shows
        sawBlack = sawBlack || c.r < 1e-9;
    }
    EXPECT_TRUE(sawBlack);
    // The centre mark covers the cell around the middle: 12.5 pixels at 100 PPI.
    EXPECT_NEAR(view->getColor(600, 0).r, 0.0, 1e-9);
    EXPECT_NEAR(view->getColor(590, 0).r, 1.0, 1e-9);
    // Towards the last view the red fan spreads out to the right of the centre mark.
    const auto last = provider.getImage(100);
    const Color fan = last->getColor(620, 0);
    EXPECT_NEAR(fan.r, 1.0, 1e-9);
    EXPECT_LT(fan.g, 0.5);
}

TEST(RegistrationImageTest, HalfCoveredPixelIsMidGrey) {
    // One black bar two pixels wide starting half a pixel into pixel 5 of a 10-pixel strip.
    const double p = 0.01;
    RegistrationImage image(10, 1, 100, 100, 0, 2, {{Color(0, 0, 0), 2 * p, (5.5 - 5 + 1) * p, 0.0}});
    expectColor(image.getColor(5, 0), {0.5, 0.5, 0.5}, "left edge");
    expectColor(image.getColor(6, 0), {0, 0, 0}, "inside");
    expectColor(image.getColor(7, 0), {0.5, 0.5, 0.5}, "right edge");
    expectColor(image.getColor(2, 0), {1, 1, 1}, "outside");
}

} // namespace
