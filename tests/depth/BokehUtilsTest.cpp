// Depth-driven refocus: which pixels stay sharp, the level mix, passes, formats and statuses.
#include "depth/BokehUtils.h"

#include "DepthTestSupport.h"
#include "depth/StackBlur.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

using DepthTestSupport::samePixels;
using DepthTestSupport::StatusRecorder;

// A photograph with plenty of detail for a blur to change: a chequerboard of 2-pixel squares.
QImage chequer(int width, int height, QImage::Format format = QImage::Format_ARGB32) {
    // The colour follows the parity of x/2 + y/2, so it changes every two pixels in each
    // direction. For example, (0,0), (1,1) and (2,2) give the first colour, while (2,0) and (0,2)
    // give the second.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x / 2 + y / 2) % 2) ? qRgb(250, 240, 230) : qRgb(10, 20, 200));
    return image;
}

QImage depthRows(int width, int height, std::initializer_list<int> levels) {
    // Horizontal bands of constant depth, one per level, from the top.
    QImage depth(width, height, QImage::Format_Grayscale8);
    const std::vector<int> bands(levels);
    for (int y = 0; y < height; ++y) {
        // Integer division maps row y to band y × count / height, which splits the height evenly.
        // For example, height 40 with 4 levels gives rows 0–9, 10–19, 20–29 and 30–39. The size_t
        // arithmetic keeps the product from overflowing int, and y < height keeps the index below
        // the count.
        const int band = int(std::size_t(y) * bands.size() / std::size_t(height));
        // Grayscale8 holds one byte per pixel, so exactly width bytes are written from the start
        // of each scan line; any row padding is left alone.
        std::fill_n(depth.scanLine(y), width, uchar(bands[band]));
    }
    return depth;
}

QImage flatDepth(int width, int height, int level) {
    // A single band, so every row gets the same level.
    return depthRows(width, height, {level});
}

std::shared_ptr<StatusController> controller() {
    // Each blur gets its own controller, so an interrupt or a recorder attached for one call never
    // reaches another.
    return std::make_shared<StatusController>();
}

// Compares rows y0 up to but not including y1, across the full width of a, as QRgb values, which
// ignores how the pixels are stored.
bool rowsEqual(const QImage& a, const QImage& b, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Each of the two settings makes the radius zero. The radius works out as max(width, height) ×
// (second value × third value) / sqrt(passes). The first case has a second value of 0 and the
// second case a third value of 0. The blur must then hand back the photograph with no status after
// "Initializing": no pyramid and no "Completed".
TEST(BokehUtilsTest, ZeroBlurGivesTheSameImageAndOnlyInitializing) {
    const QImage image = chequer(40, 30, QImage::Format_RGB32);
    for (BokehUtils::Settings settings : {BokehUtils::Settings{0.0f, 0.0f, 0.02f, 1},
                                          BokehUtils::Settings{0.0f, 1.0f, 0.0f, 3}}) {
        auto status = controller();
        StatusRecorder recorder(status);
        const QImage result = BokehUtils::blur(status, image, flatDepth(40, 30, 0), settings);
        EXPECT_TRUE(samePixels(result, image));
        EXPECT_EQ(recorder.descriptions(), QStringList{"Initializing"});
    }
}

TEST(BokehUtilsTest, PixelsAtOrNearerThanFocusStaySharp) {
    // focusDepth 0.5: depth 128 … 255 is at or in front of the focus and keeps its colour;
    // depth 0 (far) is blurred.
    const QImage image = chequer(60, 40);
    // Rows 0–9 have depth 128, rows 10–19 have 255, rows 20–29 have 0 and rows 30–39 have 200, so
    // only rows 20–29 lie behind the focus.
    const QImage depth = depthRows(60, 40, {128, 255, 0, 200});
    // R = 60 × (1 × 0.1) = 6, which is wide enough to smear the 2-pixel squares in the far band.
    const QImage result = BokehUtils::blur(controller(), image, depth, {0.5f, 1.0f, 0.1f, 1});
    ASSERT_EQ(result.size(), image.size());
    EXPECT_TRUE(rowsEqual(result, image, 0, 20));
    EXPECT_TRUE(rowsEqual(result, image, 30, 40));
    EXPECT_FALSE(rowsEqual(result, image, 20, 30));
}

TEST(BokehUtilsTest, FocusAtTheBackBlursNothingButStillCompletes) {
    const QImage image = chequer(30, 20);
    auto status = controller();
    StatusRecorder recorder(status);
    // A focus of 1.0 puts every depth from 0 to 255 at or in front of the focus, so every pixel
    // keeps its colour. The work still runs through every pass.
    const QImage result = BokehUtils::blur(status, image, depthRows(30, 20, {0, 90, 255}), {1.0f, 1.0f, 0.2f, 2});
    EXPECT_TRUE(samePixels(result, image));
    // One "Creating blur pyramid" status is expected per pass, and this call asks for two passes.
    EXPECT_EQ(recorder.descriptions().count("Creating blur pyramid"), 2);
    EXPECT_EQ(recorder.all().back().getDescription(), "Completed");
    EXPECT_EQ(recorder.all().back().getValue(), 100);
}

TEST(BokehUtilsTest, LevelsFollowTheDepthBehindTheFocus) {
    // R = 90 × (1 × 0.1) = 9, so level i of the pyramid is the box blur of radius i.
    const QImage image = chequer(90, 12);
    const float maxRadius = 9.0f;
    // focusDepth 0 and depth 0: level 9, the full radius.
    QImage result = BokehUtils::blur(controller(), image, flatDepth(90, 12, 0), {0.0f, 1.0f, 0.1f, 1});
    // int(9.0f) = 9 with one pass, so the blur must match the box blur of radius 9 exactly.
    EXPECT_TRUE(samePixels(result, StackBlur::blur(image, int(maxRadius), 1)));

    // focusDepth 0.5 and depth 0: level 4.5, the even mix of levels 4 and 5.
    result = BokehUtils::blur(controller(), image, flatDepth(90, 12, 0), {0.5f, 1.0f, 0.1f, 1});
    const QImage four = StackBlur::blur(image, 4, 1);
    const QImage five = StackBlur::blur(image, 5, 1);
    // The expected value is the float mix a + (b − a) × 0.5, truncated toward zero by int(). For
    // example, a = 100 and b = 111 give 105.5, which becomes 105. Only red and blue are checked.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 90; ++x) {
            const QRgb a = four.pixel(x, y);
            const QRgb b = five.pixel(x, y);
            const QRgb r = result.pixel(x, y);
            ASSERT_EQ(qRed(r), int((float(qRed(b)) - float(qRed(a))) * 0.5f + float(qRed(a)))) << x << "," << y;
            ASSERT_EQ(qBlue(r), int((float(qBlue(b)) - float(qBlue(a))) * 0.5f + float(qBlue(a)))) << x << "," << y;
        }
}

TEST(BokehUtilsTest, FullRadiusEqualsTheBoxBlurForAnyHeightAndPasses) {
    // Depth 0 with focus at the back takes level 9, the box blur of radius R, in every pass.
    // Heights below, around and well above the strips and the blur window.
    for (int height : {3, 20, 33, 150}) {
        const QImage image = chequer(37, height);
        // The radius scales with the longer side, so height 150 outweighs width 37 while heights
        // 3, 20 and 33 do not.
        const float side = float(std::max(37, height));
        for (int passes : {1, 2}) {
            const BokehUtils::Settings settings{0.0f, 1.0f, 0.25f, passes};
            // Passes split the radius by sqrt(passes). For example, height 150 with 2 passes gives
            // 150 × 0.25 / 1.414 ≈ 26.5, so radius 26. Height 3 with one pass gives 37 × 0.25 =
            // 9.25, so radius 9.
            const float maxRadius = side * (1.0f * 0.25f) / std::sqrt(float(passes));
            const QImage result = BokehUtils::blur(controller(), image, flatDepth(37, height, 0), settings);
            // QImage equality also compares the format, so the result must stay ARGB32 like the
            // input.
            EXPECT_EQ(result, StackBlur::blur(image, int(maxRadius), passes)) << "height " << height << ", " << passes
                                                                                << " passes";
        }
    }
}

TEST(BokehUtilsTest, RadiusBeyondTheImageIsStillTheBoxBlurOfThatRadius) {
    // A box wider than the image counts the edge pixels once more for every step past it.
    struct Case {
        int width;
        int height;
        float radiusScale;
    };
    // The radii are 60 for a 20-pixel-wide image, 20 for a 1×5 image, int(22.5) = 22 for a 9×1
    // image and 68 for a 12×40 image. In each case the radius exceeds every edge of the image.
    for (const Case& c : {Case{20, 8, 3.0f}, Case{1, 5, 4.0f}, Case{9, 1, 2.5f}, Case{12, 40, 1.7f}}) {
        const QImage image = chequer(c.width, c.height);
        const float maxRadius = float(std::max(c.width, c.height)) * (1.0f * c.radiusScale) / std::sqrt(1.0f);
        const QImage result =
            BokehUtils::blur(controller(), image, flatDepth(c.width, c.height, 0), {0.0f, 1.0f, c.radiusScale, 1});
        EXPECT_EQ(result, StackBlur::blur(image, int(maxRadius), 1)) << c.width << " x " << c.height;
    }
}

TEST(BokehUtilsTest, KeepsThePhotographsPixelFormat) {
    // RGB888 stores three bytes per pixel with no alpha. The result must come back in each format
    // unchanged, even though blurring may work in another form.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        const QImage result =
            BokehUtils::blur(controller(), chequer(20, 20, format), flatDepth(20, 20, 0), {0.0f, 1.0f, 0.2f, 1});
        EXPECT_EQ(result.format(), format);
        EXPECT_EQ(result.size(), QSize(20, 20));
    }
}

TEST(BokehUtilsTest, DepthMapOfAnotherSizeIsStretchedToThePhotograph) {
    // Left half near (sharp), right half far (blurred), given at a quarter of the size.
    QImage depth(10, 5, QImage::Format_Grayscale8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            depth.scanLine(y)[x] = x < 5 ? 255 : 0;
    const QImage image = chequer(40, 20);
    // R = 40 × 0.1 = 4 for the far half; the near half needs no blur.
    const QImage result = BokehUtils::blur(controller(), image, depth, {0.0f, 1.0f, 0.1f, 1});
    ASSERT_EQ(result.size(), image.size());
    // Column 2 of the photograph falls in depth column 0 once the map is stretched by 4, well
    // inside the near half, so it must be kept exactly.
    EXPECT_EQ(result.pixel(2, 10), image.pixel(2, 10));
    // Photograph columns 30–39 fall in depth columns 7–9, all far, so that strip must change.
    EXPECT_NE(result.copy(30, 0, 10, 20), image.copy(30, 0, 10, 20));
}

TEST(BokehUtilsTest, PassesBelowOneConvertOnlyAndComplete) {
    const QImage image = chequer(16, 16, QImage::Format_RGB32);
    auto status = controller();
    StatusRecorder recorder(status);
    // With passes set to 0, no pyramid is built. The input is already RGB32, so the pixels come
    // back as they are, and only "Initializing" and "Completed" are sent.
    const QImage result = BokehUtils::blur(status, image, flatDepth(16, 16, 0), {0.0f, 1.0f, 0.2f, 0});
    EXPECT_TRUE(samePixels(result, image));
    EXPECT_EQ(recorder.descriptions(), (QStringList{"Initializing", "Completed"}));
}

TEST(BokehUtilsTest, StatusesOfFivePasses) {
    auto status = controller();
    StatusRecorder recorder(status);
    // With five passes, each pass owns 100 / 5 = 20 points of progress.
    BokehUtils::blur(status, chequer(20, 40), flatDepth(20, 40, 0), {0.0f, 1.0f, 0.2f, 5});
    std::vector<int> pyramidValues;
    int previous = -1;
    for (const Status& s : recorder.all()) {
        EXPECT_FALSE(s.isIndeterminate());
        EXPECT_TRUE(s.isInterruptible());
        EXPECT_EQ(s.getState(), Status::NONE);
        EXPECT_GE(int(s.getValue()), previous) << "progress goes back";
        previous = s.getValue();
        if (s.getDescription() == "Creating blur pyramid")
            pyramidValues.push_back(s.getValue());
    }
    // The pyramid status opens each pass at the start of its share: 0, 20, 40, 60 and 80.
    EXPECT_EQ(pyramidValues, (std::vector<int>{0, 20, 40, 60, 80}));
    // The opening status carries "Depth-of-Field Blur" as its message; the steps travel in the
    // description.
    EXPECT_EQ(recorder.messages().front(), "Depth-of-Field Blur");
    EXPECT_EQ(recorder.all().back().getDescription(), "Completed");
}

TEST(BokehUtilsTest, OnePassAppliesFromFifteen) {
    auto status = controller();
    StatusRecorder recorder(status);
    // With one pass, the blend's progress must not start below 15, leaving room for building the
    // pyramid.
    BokehUtils::blur(status, chequer(20, 100), flatDepth(20, 100, 0), {0.0f, 1.0f, 0.2f, 1});
    int first = -1;
    for (const Status& s : recorder.all())
        if (s.getDescription() == "Applying blur" && first < 0)
            first = s.getValue();
    EXPECT_GE(first, 15);
}

TEST(BokehUtilsTest, MissingInputOrInterruptionGivesNullImage) {
    const QImage image = chequer(10, 10);
    const QImage depth = flatDepth(10, 10, 0);
    const BokehUtils::Settings settings{0.0f, 1.0f, 0.2f, 1};
    // A null photograph or a null depth map gives a null image instead of an error value.
    EXPECT_TRUE(BokehUtils::blur(controller(), QImage(), depth, settings).isNull());
    EXPECT_TRUE(BokehUtils::blur(controller(), image, QImage(), settings).isNull());

    auto status = controller();
    StatusRecorder recorder(status);
    // Interrupting before the call leaves only "Initializing" on record, so the interrupt is
    // noticed right after the first status.
    status->interrupt();
    EXPECT_TRUE(BokehUtils::blur(status, image, depth, settings).isNull());
    EXPECT_EQ(recorder.descriptions(), QStringList{"Initializing"});
}

TEST(BokehUtilsTest, InterruptionDuringTheBlendStopsBeforeCompleted) {
    auto status = controller();
    bool completed = false;
    // DirectConnection runs the lambda inside the emission, within blur's own thread. The
    // interrupt therefore lands during blending, before the next check.
    QObject::connect(status.get(), &StatusController::status, status.get(),
                     [&](const Status& s) {
                         if (s.getDescription() == "Applying blur")
                             status->interrupt();
                         // Once "Completed" has been seen, the flag stays true.
                         completed = completed || s.getDescription() == "Completed";
                     },
                     Qt::DirectConnection);
    EXPECT_TRUE(BokehUtils::blur(status, chequer(20, 100), flatDepth(20, 100, 0), {0.0f, 1.0f, 0.2f, 3}).isNull());
    EXPECT_FALSE(completed);
}

} // namespace

namespace {

TEST(BokehUtilsAsyncTest, ValueOrTheTwoMessages) {
    const QImage image = chequer(20, 20);
    const QImage depth = flatDepth(20, 20, 0);
    const BokehUtils::Settings settings{0.0f, 1.0f, 0.2f, 1};

    // blurAsync yields std::expected<QImage, QString>: the blurred image on success.
    const auto blurred = BokehUtils::blurAsync(controller(), image, depth, settings).result();
    ASSERT_TRUE(blurred.has_value());
    EXPECT_EQ(blurred->size(), image.size());
    // R = 20 × 0.2 = 4 at depth 0 changes the chequerboard, so the result must differ from the
    // input.
    EXPECT_NE(*blurred, image);

    // Both kinds of missing input collapse into the same "Blur failed" message.
    EXPECT_EQ(BokehUtils::blurAsync(controller(), QImage(), depth, settings).result().error(), "Blur failed");
    EXPECT_EQ(BokehUtils::blurAsync(controller(), image, QImage(), settings).result().error(), "Blur failed");

    auto status = controller();
    status->interrupt();
    auto future = BokehUtils::blurAsync(status, image, depth, settings);
    EXPECT_EQ(future.result().error(), "Cancelled");
    // An interruption is reported as the "Cancelled" error inside a normally finished future, not
    // as a cancelled QFuture.
    EXPECT_FALSE(future.isCanceled());
}

} // namespace
