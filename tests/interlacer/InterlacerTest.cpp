// The interlacer: tile arithmetic, column weights, accumulation of the views into the window,
// statuses, interruption and thread-count independence.
#include "TestImages.h"
#include "interlacer/ColorImageProvider.h"
#include "interlacer/ColorUtils.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/Interlacer.h"
#include "interlacer/PixelCacheView.h"
#include "interlacer/SphericalLightField.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace tavrimond;

namespace {

// A provider of uniform views of the given colours.
class PaletteProvider : public ImageProvider {
public:
    // Every view is a uniform image of one colour from the list, and all views have the same width
    // and height.
    PaletteProvider(std::vector<Color> colors, unsigned int width, unsigned int height)
        : colors(std::move(colors)), width(width), height(height) {}
    // The number of views is the number of colours, narrowed to 16 bits.
    std::uint16_t getNumberOfImages() const override { return static_cast<std::uint16_t>(colors.size()); }
    // Each call allocates a new image of the stored size and fills it with colour `index`, so no
    // two calls share pixels.
    std::unique_ptr<Image> getImage(std::uint16_t index) const override {
        // Stored pixels, so that the row path of the interlacer is the one exercised.
        auto image = std::make_unique<Image>(width, height);
        image->setColor(colors[index]);
        return image;
    }
    std::vector<Color> colors;
    unsigned int width, height;
};

// Builds an interlacer by hand, without the builder. `W` is the window width in pixels divided by
// the canvas's horizontal resolution. The light field and the cameras both get the default angle
// of view and this `W`, and the cameras get an offset of 0. `cellSize` defaults to 0.05 unless a
// test passes its own.
std::unique_ptr<Interlacer> interlacer(Canvas& canvas, const Window<unsigned int>& window,
                                       std::unique_ptr<ImageProvider> provider, double cellSize = 0.05) {
    const std::uint16_t n = provider->getNumberOfImages();
    const double W = window.getWidth() / canvas.getHorizontalResolution();
    Interlacer::Data data;
    data.canvas = &canvas;
    data.window = window;
    // The weight matrix has one entry per window column; the tests read it back with
    // `getWeight(j)` for each column `j` of the window.
    data.weights = std::make_unique<ImageWeightMatrix>(window.getWidth());
    data.provider = std::move(provider);
    data.lightField = std::make_unique<SphericalLightField>(
        SphericalLightField::Data{cellSize, DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW, W});
    data.cameras = std::make_unique<CamerasArray>(
        CamerasArray::Data{n, DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW, W, 0});
    return std::make_unique<Interlacer>(std::move(data));
}

// Raw 16-bit pixels of an image, row by row.
std::vector<MagickLib::PixelPacket> pixels(const Image& image) {
    // Reads the whole image through one cache view and copies it out, so the returned vector does
    // not depend on the view staying alive.
    PixelCacheView view(image);
    const MagickLib::PixelPacket* p = view.read(0, 0, image.getWidth(), image.getHeight());
    // The count is computed in `std::size_t` so that width times height cannot wrap in unsigned
    // int.
    return std::vector<MagickLib::PixelPacket>(p, p + std::size_t(image.getWidth()) * image.getHeight());
}

bool samePixels(const std::vector<MagickLib::PixelPacket>& a, const std::vector<MagickLib::PixelPacket>& b) {
    // Sizes are compared first, so `memcmp` only runs on equal lengths; the comparison is exact to
    // the byte.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Keeps every status the controller emits, in order. The connected lambda captures `this`, so a
// Recorder must stay at its address and outlive the emissions it records.
struct Recorder {
    std::vector<Status> statuses;
    explicit Recorder(StatusController& c) {
        QObject::connect(&c, &StatusController::status, [this](const Status& s) { statuses.push_back(s); });
    }
};

class InterlacerTest : public ::testing::Test {
protected:
    // ImageMagick is initialised once for the suite, before any test builds an Image.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }
};

// Each row holds a height, a thread count, and the expected tile height and tile count. In every
// row the count is the height divided by the tile height, rounded up. For example, 100 rows in
// tiles of 16 gives 7, since 6 × 16 = 96 < 100. Likewise 17 / 2 gives 9. For the largest height,
// 4194304 × 1024 is 2^32, one more than the height, so the count must be worked out without 32-bit
// overflow. All the tile heights in the table are powers of two, none above 1024.
TEST_F(InterlacerTest, TileArithmetic) {
    struct Case {
        unsigned int height;
        int threads;
        unsigned int tileHeight, count;
    } cases[] = {
        {100, 10, 16, 7}, {5000, 8, 1024, 5}, {10, 16, 1, 10}, {40000, 1, 1024, 40},
        {0, 8, 1, 0},     {3, 1, 4, 1},       {17, 8, 2, 9},   {4294967295u, 1, 1024, 4194304},
    };
    for (const Case& c : cases) {
        const auto layout = Interlacer::tileLayout(c.height, c.threads);
        EXPECT_EQ(layout.count, c.count) << c.height << " " << c.threads;
        // With no tiles the tile height means nothing, so it is not checked, as for the
        // zero-height row.
        if (c.count > 0) {
            EXPECT_EQ(layout.tileHeight, c.tileHeight) << c.height << " " << c.threads;
        }
    }
}

// Five views from a colour provider and a 1 by 3 subdivision. For each view the weight of every
// column is read back, and the five weights of a column must add up to one within 1e-12.
TEST_F(InterlacerTest, WeightsOfEveryColumnAddUpToOneWithTheStraightCurve) {
    Canvas canvas(120, 4, 100, 100);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 120, 4),
                         std::make_unique<ColorImageProvider>(5, 10, 10, ColorUtils::RYGCBM));
    il->setPixelSubdivisionMatrix(std::make_unique<PixelSubdivisionMatrix>(1, 3));
    std::vector<double> sum(120, 0.0);
    for (std::uint16_t v = 0; v < 5; ++v) {
        // `data()` gives only const access, hence the cast. The matrix is reset for each view, so
        // `getWeight(j)` holds only view `v`'s share of column `j`.
        auto& weights = const_cast<ImageWeightMatrix&>(*il->data().weights);
        weights.reset();
        for (unsigned int j = 0; j < 120; ++j) {
            // Each column's weight comes from the physical size of its pixel in row 0, as the
            // canvas reports it.
            il->populateWeights(j, v, canvas.getPixelDimensions(j, 0));
            sum[j] += weights.getWeight(j);
        }
    }
    for (unsigned int j = 0; j < 120; ++j)
        EXPECT_NEAR(sum[j], 1.0, 1e-12) << j;
}

// Two uniform views, red and green, 20 × 3 pixels, resampled onto an 80 × 6 canvas with the window
// covering it all.
TEST_F(InterlacerTest, RedAndGreenViewsMixWithoutBlackOrOverflow) {
    Canvas canvas(80, 6, 100, 100);
    auto provider = std::make_unique<PaletteProvider>(std::vector<Color>{{1, 0, 0}, {0, 1, 0}}, 20, 3);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 80, 6), std::move(provider));
    ASSERT_TRUE(il->interlace().has_value());
    bool sawRed = false, sawGreen = false;
    for (unsigned int y = 0; y < 6; ++y)
        for (unsigned int x = 0; x < 80; ++x) {
            const Color c = canvas.getColor(x, y);
            // Neither view has any blue, so any blue at all would come from the accumulation
            // itself.
            EXPECT_EQ(c.b, 0.0);
            // A sum above one would mean the shares of the two views were added past full
            // intensity.
            EXPECT_LE(c.r + c.g, 1.0);
            EXPECT_GT(c.r + c.g, 0.99) << x; // the two tents share every point
            EXPECT_LT(std::max(c.r, c.g), 0.95) << x; // each pixel averages its tents
            // Each colour must dominate somewhere; otherwise the views would have been blended
            // evenly all across.
            sawRed = sawRed || c.r > 0.75;
            sawGreen = sawGreen || c.g > 0.75;
        }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawGreen);
}

// Four copies of one file: since every column's weights add to one, the window must show that file
// resampled onto the 50 × 20 canvas.
TEST_F(InterlacerTest, IdenticalViewsGiveBackTheViewResampled) {
    QTemporaryDir dir;
    const QString path = dir.filePath("view.png");
    // A 13 × 7 gradient whose channels stay within 0..255 for these coordinates: red is at most 12
    // × 19 = 228, green at most 6 × 36 = 216, and blue at least 200 − 84 = 116.
    ASSERT_TRUE(TestImages::write(path, 13, 7, [](int x, int y) { return QColor(x * 19, y * 36, 200 - x * 7); }));
    const QStringList files{path, path, path, path};
    Canvas canvas(50, 20, 100, 100);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 50, 20),
                         std::make_unique<FileImageProvider>(files, FileImageProvider::NONE));
    ASSERT_TRUE(il->interlace().has_value());
    Image source;
    ASSERT_TRUE(source.load(path));
    for (unsigned int y = 0; y < 20; ++y)
        for (unsigned int x = 0; x < 50; ++x) {
            // The canvas ends map to the view ends: x = 0 gives 0 and x = 49 gives 12. For
            // example, x = 25 gives round(6.12) = 6, and y = 10 gives round(3.16) = 3.
            const unsigned int sx = static_cast<unsigned int>(std::round(x * 12.0 / 49));
            const unsigned int sy = static_cast<unsigned int>(std::round(y * 6.0 / 19));
            const Color expected = source.getColor(sx, sy);
            const Color actual = canvas.getColor(x, y);
            // The weights sum to one; each view's share is truncated to 16 bits on its own.
            EXPECT_NEAR(actual.r, expected.r, 4.0 / 65535) << x << "," << y;
            EXPECT_NEAR(actual.g, expected.g, 4.0 / 65535) << x << "," << y;
            EXPECT_NEAR(actual.b, expected.b, 4.0 / 65535) << x << "," << y;
            // Truncation can only lower a channel, so green is never above the view's value.
            EXPECT_LE(actual.g, expected.g);
        }
}

// Five different views are interlaced once each with 1, 3 and 8 threads, and the raw 16-bit pixels
// must match byte for byte.
TEST_F(InterlacerTest, OneThreadAndManyThreadsGiveIdenticalPixels) {
    QTemporaryDir dir;
    QStringList files;
    for (int k = 0; k < 5; ++k) {
        files << dir.filePath(QStringLiteral("v%1.png").arg(k));
        ASSERT_TRUE(TestImages::write(files.last(), 31, 23,
                                      [k](int x, int y) { return QColor((x * 8 + k * 40) % 256, y * 11, k * 50); }));
    }
    std::vector<MagickLib::PixelPacket> reference;
    // The first run, with one thread, sets the reference; the later runs are compared against it.
    for (int threads : {1, 3, 8}) {
        Canvas canvas(97, 61, 120, 120);
        DefaultInterlacerBuilder::ObjectBuilder builder;
        builder.canvas = &canvas;
        // The window is offset from the canvas corner and does not reach its far edges (3 + 90 <
        // 97, 2 + 57 < 61), so tiles start at a row other than zero.
        builder.window = Window<unsigned int>(3, 2, 90, 57);
        builder.files = &files;
        builder.cellSize = 1.0 / 23;
        builder.transitionWeight = 0.4;
        builder.subdivisions = 3;
        auto il = builder.build();
        il->setMaxThreadCount(threads);
        ASSERT_TRUE(il->interlace().has_value());
        const auto result = pixels(canvas);
        if (reference.empty())
            reference = result;
        else
            EXPECT_TRUE(samePixels(reference, result)) << threads << " threads";
    }
}

// The canvas is painted blue first. Pixels inside the window must turn white and every pixel
// outside must stay blue.
TEST_F(InterlacerTest, PixelsOutsideTheWindowKeepTheirColours) {
    Canvas canvas(40, 30, 100, 100);
    canvas.setColor(Color(0, 0, 1));
    const Window<unsigned int> window(5, 4, 20, 21); // 21 rows: not a multiple of any tile height
    auto il = interlacer(canvas, window,
                         std::make_unique<PaletteProvider>(std::vector<Color>{{1, 1, 1}, {1, 1, 1}}, 4, 4));
    // Several threads, so that several tiles, including a shorter last one, write next to the
    // window's edges.
    il->setMaxThreadCount(4);
    ASSERT_TRUE(il->interlace().has_value());
    for (unsigned int y = 0; y < 30; ++y)
        for (unsigned int x = 0; x < 40; ++x) {
            // The window spans x from 5 to 24 and y from 4 to 24, since it is 20 wide and 21 high.
            const bool inside = x >= 5 && x < 25 && y >= 4 && y < 25;
            const Color c = canvas.getColor(x, y);
            if (inside)
                EXPECT_GT(c.r, 0.99) << x << "," << y;
            else
                EXPECT_EQ(c, Color(0, 0, 1)) << x << "," << y;
        }
}

// The window reaches to 14 on both axes, but the canvas ends at 9. Interlacing must clip it to
// 6..9 rather than write past the canvas.
TEST_F(InterlacerTest, WindowReachingPastTheCanvasIsClipped) {
    Canvas canvas(10, 10, 100, 100);
    canvas.setColor(Color(0, 1, 0));
    auto il = interlacer(canvas, Window<unsigned int>(6, 6, 8, 8),
                         std::make_unique<PaletteProvider>(std::vector<Color>{{1, 0, 0}, {1, 0, 0}}, 3, 3));
    ASSERT_TRUE(il->interlace().has_value());
    EXPECT_GT(canvas.getColor(9, 9).r, 0.99);
    // Column 5 lies left of the window's x of 6, so it keeps the canvas's green.
    EXPECT_EQ(canvas.getColor(5, 9), Color(0, 1, 0));
}

// The view is red only in row 0 and blue below. A one-row window must take row 0 of each view,
// with no blue mixed in from the rows below.
TEST_F(InterlacerTest, AOneRowWindowReadsRowZeroOfEveryView) {
    Canvas canvas(30, 1, 100, 100);
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.png");
    ASSERT_TRUE(TestImages::write(path, 30, 9, [](int, int y) { return y == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255); }));
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 30, 1),
                         std::make_unique<FileImageProvider>(QStringList{path, path}, FileImageProvider::NONE));
    ASSERT_TRUE(il->interlace().has_value());
    for (unsigned int x = 0; x < 30; ++x) {
        EXPECT_GT(canvas.getColor(x, 0).r, 0.99) << x;
        EXPECT_EQ(canvas.getColor(x, 0).b, 0.0) << x;
    }
}

// One status per view, then one per tile. 100 rows with 10 threads gives 7 tiles, as in the tile
// arithmetic table.
TEST_F(InterlacerTest, ReportsEachViewThenEachTile) {
    Canvas canvas(20, 100, 100, 100);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 20, 100),
                         std::make_unique<ColorImageProvider>(4, 5, 5, ColorUtils::RGB));
    il->setMaxThreadCount(10);
    // The controller is shared with the interlacer, and the recorder is connected before
    // `interlace()` runs, so no status is missed.
    auto controller = std::make_shared<StatusController>();
    il->setStatusController(controller);
    Recorder recorder(*controller);
    ASSERT_TRUE(il->interlace().has_value());
    ASSERT_EQ(recorder.statuses.size(), 4u + 7u);
    for (int i = 0; i < 4; ++i) {
        const Status& s = recorder.statuses[i];
        EXPECT_EQ(s.getMessage(), QStringLiteral("Processing image %1 of 4").arg(i + 1));
        EXPECT_EQ(s.getDescription(), "Interlacing");
        // The view statuses run 0, 25, 50, 75, that is `i * 100 / 4`.
        EXPECT_EQ(s.getValue(), i * 25);
        EXPECT_EQ(s.getState(), Status::RUNNING);
        EXPECT_TRUE(s.isInterruptible());
        EXPECT_TRUE(s.isIndeterminate());
    }
    for (int k = 0; k < 7; ++k) {
        const Status& s = recorder.statuses[4 + k];
        EXPECT_EQ(s.getMessage(), QStringLiteral("Processing tile %1 of 7").arg(k + 1));
        EXPECT_EQ(s.getDescription(), "Tiling");
        // Integer division gives 14, 28, 42, 57, 71, 85, 100, so the last tile reports exactly
        // 100.
        EXPECT_EQ(s.getValue(), (k + 1) * 100 / 7);
    }
}

// The controller is interrupted before the interlacer gets it, so no view is processed. The call
// still returns a value, not an error, and emits a single `Interrupted` status with value 0 and an
// empty description.
TEST_F(InterlacerTest, InterruptedBeforeStartLeavesTheWindowBlack) {
    Canvas canvas(20, 10, 100, 100);
    canvas.setColor(Color(1, 1, 1));
    auto il = interlacer(canvas, Window<unsigned int>(2, 2, 10, 5),
                         std::make_unique<ColorImageProvider>(3, 5, 5, ColorUtils::RGB));
    auto controller = std::make_shared<StatusController>();
    controller->interrupt();
    il->setStatusController(controller);
    Recorder recorder(*controller);
    ASSERT_TRUE(il->interlace().has_value());
    ASSERT_EQ(recorder.statuses.size(), 1u);
    EXPECT_EQ(recorder.statuses[0].getMessage(), "Interrupted");
    EXPECT_EQ(recorder.statuses[0].getState(), Status::INTERRUPTED);
    EXPECT_EQ(recorder.statuses[0].getValue(), 0);
    EXPECT_TRUE(recorder.statuses[0].getDescription().isEmpty());
    for (unsigned int y = 0; y < 10; ++y)
        for (unsigned int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 2 && y < 7;
            // The window turns black rather than keeping its white, so it is cleared even when no
            // view is accumulated; the pixels outside keep their colour.
            EXPECT_EQ(canvas.getColor(x, y), inside ? Color() : Color(1, 1, 1)) << x << "," << y;
        }
}

// The interrupt is raised from the status handler when view 2 of 3 is announced. View 1 has been
// processed by then, yet the whole canvas must end black.
TEST_F(InterlacerTest, InterruptedBetweenViewsLeavesTheWindowBlack) {
    Canvas canvas(20, 10, 100, 100);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 20, 10),
                         std::make_unique<ColorImageProvider>(3, 5, 5, ColorUtils::WKW));
    auto controller = std::make_shared<StatusController>();
    il->setStatusController(controller);
    // This handler is connected before the recorder, so the interrupt is raised before the
    // recorder sees that status.
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        if (s.getMessage() == "Processing image 2 of 3")
            controller->interrupt();
    });
    Recorder recorder(*controller);
    ASSERT_TRUE(il->interlace().has_value());
    EXPECT_EQ(recorder.statuses.back().getState(), Status::INTERRUPTED);
    for (unsigned int y = 0; y < 10; ++y)
        for (unsigned int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.getColor(x, y), Color()) << x << "," << y;
}

// The second file does not exist. `interlace()` must return an error whose text names it, and the
// window must be black.
TEST_F(InterlacerTest, AViewWithoutPixelsFailsNamingIt) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    ASSERT_TRUE(TestImages::writeUniform(good, 4, 4, Qt::white));
    const QString missing = dir.filePath("gone.png");
    Canvas canvas(10, 10, 100, 100);
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 10, 10),
                         std::make_unique<FileImageProvider>(QStringList{good, missing}, FileImageProvider::NONE));
    const auto result = il->interlace();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().contains("gone.png"));
    EXPECT_EQ(canvas.getColor(5, 5), Color());
}

// A window of height 0 gives no tiles, so only the two view statuses are emitted, and the canvas
// keeps its green.
TEST_F(InterlacerTest, AnEmptyWindowStillReportsTheViews) {
    Canvas canvas(10, 10, 100, 100);
    canvas.setColor(Color(0, 1, 0));
    auto il = interlacer(canvas, Window<unsigned int>(0, 0, 10, 0),
                         std::make_unique<ColorImageProvider>(2, 5, 5, ColorUtils::RGB));
    auto controller = std::make_shared<StatusController>();
    il->setStatusController(controller);
    Recorder recorder(*controller);
    ASSERT_TRUE(il->interlace().has_value());
    EXPECT_EQ(recorder.statuses.size(), 2u);
    EXPECT_EQ(canvas.getColor(3, 3), Color(0, 1, 0));
}

// The builder gets only a canvas, a window, three file names and a cell size. The checks after
// `build()` show the values it chooses for everything else. The files do not exist, and `build()`
// still succeeds.
TEST_F(InterlacerTest, BuilderPlacesTheViewerInFrontOfTheWindow) {
    Canvas canvas(1000, 10, 100, 100);
    const QStringList files{"a.png", "b.png", "c.png"};
    DefaultInterlacerBuilder::ObjectBuilder builder;
    builder.canvas = &canvas;
    builder.window = Window<unsigned int>(0, 0, 1000, 10);
    builder.files = &files;
    builder.cellSize = 1.0 / 60;
    // With no lens size given, the angle of view for a cell of 1/60 at distance 10 must equal this
    // fixed value.
    EXPECT_DOUBLE_EQ(DefaultInterlacerBuilder::angleOfView(1.0 / 60, std::nullopt, 10), 0.9272952180016122);
    // A lens slightly narrower than the cell (1/60.5 against 1/60) gives a much smaller angle,
    // about 0.19934.
    const double angle = DefaultInterlacerBuilder::angleOfView(1.0 / 60, 1.0 / 60.5, 10);
    EXPECT_NEAR(angle, 0.19934, 1e-5);
    builder.lensSize = 1.0 / 60.5;
    const auto il = builder.build();
    const auto& field = dynamic_cast<const SphericalLightField&>(*il->data().lightField);
    // The builder hands the requested lens size on to the light field. The distance is 10, with no
    // viewpoint or camera offset.
    EXPECT_NEAR(field.lensSize(), 1.0 / 60.5, 1e-15);
    EXPECT_DOUBLE_EQ(field.interlacingDistance(), 10.0);
    EXPECT_DOUBLE_EQ(field.viewpointOffset(), 0.0);
    EXPECT_NEAR(il->data().cameras->getOffset(), 0.0, 1e-15);
    // One camera per file, a single subdivision column, and a rational Bézier curve when none of
    // these is set.
    EXPECT_EQ(il->data().cameras->getCount(), 3);
    EXPECT_EQ(il->subdivision().getCols(), 1);
    EXPECT_EQ(il->curve().type(), TransitionCurve::RATIONAL_BEZIER);
}

} // namespace
