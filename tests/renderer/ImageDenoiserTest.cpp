// Denoising of rendered frames: noise goes down, size and format stay, progress is reported, and
// on real frames of the print scene the error against a converged render drops while the edges
// between lens stripes stay as sharp as in that render.
#include "renderer/ImageDenoiser.h"

#include "renderer/DefaultSceneFactory.h"
#include "renderer/FileImageRenderer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numbers>

using namespace tavrimond;

namespace {

// A flat grey frame with Gaussian noise of `sigma` levels per channel, and optional fireflies.
QImage noisyFlatFrame(int w, int h, double sigma, int fireflies = 0, quint32 seed = 7) {
    QRandomGenerator random(seed);
    auto gaussian = [&] {
        const double u1 = std::max(random.generateDouble(), 1e-12), u2 = random.generateDouble();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    };
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 3 * w; ++x)
            line[x] = uchar(std::clamp(int(std::lround(110.0 + sigma * gaussian())), 0, 255));
    }
    for (int i = 0; i < fireflies; ++i)
        image.setPixelColor(int(random.bounded(w)), int(random.bounded(h)), Qt::white);
    return image;
}

// Root-mean-square deviation of all channels from the level 110 of the clean frame.
double deviationFromFlat(const QImage& image) {
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < 3 * image.width(); ++x)
            sum += (line[x] - 110.0) * (line[x] - 110.0);
    }
    return std::sqrt(sum / (3.0 * image.width() * image.height()));
}

TEST(ImageDenoiserTest, LowersTheNoiseOfAFlatFrameAndKeepsSizeAndFormat) {
    const QImage noisy = noisyFlatFrame(96, 150, 20.0);
    const QImage clean = ImageDenoiser().denoise(noisy);
    ASSERT_EQ(clean.size(), noisy.size());
    EXPECT_EQ(clean.format(), QImage::Format_RGB888);
    const double before = deviationFromFlat(noisy), after = deviationFromFlat(clean);
    EXPECT_GT(before, 18.0);
    EXPECT_LT(after, before / 3.0) << before << " -> " << after;
}

TEST(ImageDenoiserTest, RemovesFireflies) {
    const QImage noisy = noisyFlatFrame(64, 64, 8.0, 40);
    const QImage clean = ImageDenoiser().denoise(noisy);
    int bright = 0;
    for (int y = 0; y < clean.height(); ++y)
        for (int x = 0; x < clean.width(); ++x)
            bright += clean.pixelColor(x, y).lightness() > 200;
    EXPECT_EQ(bright, 0);
}

TEST(ImageDenoiserTest, KeepsEdgesOfACleanFrame) {
    QImage sharp(64, 48, QImage::Format_RGB888);
    sharp.fill(QColor(30, 40, 50));
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x)
            sharp.setPixelColor(x, y, QColor(220, 200, 180));
    EXPECT_LT(ImageDenoiser::estimateNoise(sharp), 1.0);
    const QImage result = ImageDenoiser().denoise(sharp);
    ASSERT_EQ(result.size(), sharp.size());
    // Only the rounding of the filter's colour-space round trip may show.
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 3 * 64; ++x)
            worst = std::max(worst, std::abs(result.constScanLine(y)[x] - sharp.constScanLine(y)[x]));
    EXPECT_LE(worst, 2);
}

TEST(ImageDenoiserTest, ConvertsOtherFormatsToRgb888) {
    const struct {
        QImage::Format format;
        QSize size;
    } cases[] = {
        {QImage::Format_ARGB32, {40, 30}},
        {QImage::Format_Grayscale8, {17, 9}},
        {QImage::Format_RGB32, {1, 1}},
        {QImage::Format_RGBA64, {3, 200}},
    };
    for (const auto& c : cases) {
        const QImage input = noisyFlatFrame(c.size.width(), c.size.height(), 10.0).convertToFormat(c.format);
        const QImage result = ImageDenoiser().denoise(input);
        EXPECT_EQ(result.size(), c.size) << int(c.format);
        EXPECT_EQ(result.format(), QImage::Format_RGB888) << int(c.format);
    }
    EXPECT_TRUE(ImageDenoiser().denoise(QImage()).isNull());
}

TEST(ImageDenoiserTest, ReportsProgressToTheControllerSetAndCannotBeCancelled) {
    ImageDenoiser denoiser;
    auto initial = denoiser.getStatusController();
    auto controller = std::make_shared<StatusController>();
    denoiser.setStatusController(controller);
    EXPECT_EQ(denoiser.getStatusController(), controller);

    std::vector<Status> statuses;
    int initialStatuses = 0;
    QObject::connect(initial.get(), &StatusController::status, [&] { ++initialStatuses; });
    QObject::connect(controller.get(), &StatusController::status, [&](const Status& s) {
        statuses.push_back(s);
        controller->interrupt();
    });
    const QImage noisy = noisyFlatFrame(48, 300, 20.0);
    const QImage clean = denoiser.denoise(noisy);

    EXPECT_EQ(initialStatuses, 0);
    ASSERT_GE(statuses.size(), 3u);
    for (const Status& s : statuses) {
        EXPECT_EQ(s.getMessage(), "Denoising...");
        EXPECT_EQ(s.getDescription(), "Denoising");
        EXPECT_EQ(s.getState(), Status::RUNNING);
        EXPECT_FALSE(s.isIndeterminate());
        EXPECT_LE(s.getValue(), 100);
    }
    EXPECT_EQ(statuses.back().getValue(), 100);
    // The interruption did not cut the work short: the whole frame is denoised.
    EXPECT_LT(deviationFromFlat(clean.copy(0, 240, 48, 60)), deviationFromFlat(noisy) / 3.0);
}

TEST(ImageDenoiserTest, StripsJoinWithoutSeams) {
    // Processing in strips must not leave a visible band where two strips meet.
    const QImage noisy = noisyFlatFrame(40, 200, 15.0, 0, 11);
    const QImage clean = ImageDenoiser().denoise(noisy);
    auto rowMean = [&](int y) {
        double sum = 0;
        for (int x = 0; x < 3 * clean.width(); ++x)
            sum += clean.constScanLine(y)[x];
        return sum / (3.0 * clean.width());
    };
    for (int y = 1; y < clean.height(); ++y)
        EXPECT_NEAR(rowMean(y), rowMean(y - 1), 4.0) << "row " << y;
}

// A print of 61 lens cells of 1/60 inch, seen from 20 inches through 30-degree lenses, whose image
// is broad bands of whole cells, red and blue: through the lenses every band ends at a lens
// boundary, a sharp vertical edge across the frame.
constexpr int PRINT_CELLS = 61;
constexpr int CELLS_PER_BAND = 10;
constexpr int FRAME_WIDTH = 128, FRAME_HEIGHT = 96;

QString writeBandedPrint(const QTemporaryDir& dir) {
    constexpr int pixelsPerCell = 4;
    QImage image(PRINT_CELLS * pixelsPerCell, 16, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, (x / pixelsPerCell / CELLS_PER_BAND) % 2 == 0 ? qRgb(220, 40, 30) : qRgb(30, 60, 220));
    const QString path = dir.filePath("bands.png");
    return image.save(path) ? path : QString();
}

std::unique_ptr<SceneFactory> bandedPrintScene(const QString& path) {
    const double aov = 30.0 * std::numbers::pi / 180.0, distance = 20.0, width = PRINT_CELLS / 60.0;
    const SphericalLens lens = SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, aov, 1.0 / 60.0, distance);
    return std::make_unique<DefaultSceneFactory>(lens, distance, width, width, path, 1.0, 0.1, QColor(Qt::white),
                                                 QColor(Qt::black), DefaultSceneFactory::VERTICAL);
}

double rmsDifference(const QImage& a, const QImage& b, const QRect& area) {
    double sum = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = 3 * area.left(); x < 3 * (area.right() + 1); ++x) {
            const double d = double(a.constScanLine(y)[x]) - double(b.constScanLine(y)[x]);
            sum += d * d;
        }
    return std::sqrt(sum / (3.0 * area.width() * area.height()));
}

// Red level of column x averaged over the rows of `area`.
double redOfColumn(const QImage& image, int x, const QRect& area) {
    double sum = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        sum += image.constScanLine(y)[3 * x];
    return sum / area.height();
}

TEST(ImageDenoiserTest, OnARenderedPrintLowersTheErrorAndKeepsLensStripeEdgesSharp) {
    QTemporaryDir dir;
    const QString path = writeBandedPrint(dir);
    ASSERT_FALSE(path.isEmpty());
    FileImageRenderer renderer;
    renderer.setupScene(bandedPrintScene(path));
    // The middle of the print, inside its border: the lens sheet and the bands only.
    const QRect print(FRAME_WIDTH / 2 - 32, FRAME_HEIGHT / 2 - 28, 64, 56);

    const struct {
        const char* name;
        double degrees;  // the camera turned about the print's vertical axis
        int samples;
    } cases[] = {
        {"straight on, 4 samples", 0.0, 4},
        {"turned, 4 samples", 6.0, 4},
        // Eight samples of this view are within 2.6 levels of the reference already (stratified
        // pixel samples, no reflect-or-refract noise): two make the noisier frame.
        {"turned, 2 samples", 6.0, 2},
    };
    for (const auto& c : cases) {
        renderer.cameraController()->rotate(float(c.degrees * std::numbers::pi / 180.0), Y_AXIS);
        renderer.setSamples(256);
        const std::optional<QImage> reference = renderer.render(FRAME_WIDTH, FRAME_HEIGHT);
        renderer.setSamples(static_cast<unsigned short>(c.samples));
        const std::optional<QImage> noisy = renderer.render(FRAME_WIDTH, FRAME_HEIGHT);
        ASSERT_TRUE(reference && noisy) << c.name;
        const QImage denoised = ImageDenoiser().denoise(*noisy);

        const double before = rmsDifference(*noisy, *reference, print);
        const double after = rmsDifference(denoised, *reference, print);
        EXPECT_GT(before, 3.0) << c.name << ": the frame is noisy to begin with";
        EXPECT_LT(after, 0.9 * before) << c.name << ": " << before << " -> " << after;

        // The sharpest step between neighbouring columns of the reference is a band edge; across
        // it the denoised frame steps as far as the reference, give or take a few levels.
        int edge = print.left();
        double step = 0.0;
        for (int x = print.left(); x < print.right(); ++x) {
            const double s = std::abs(redOfColumn(*reference, x + 1, print) - redOfColumn(*reference, x, print));
            if (s > step) {
                step = s;
                edge = x;
            }
        }
        EXPECT_GT(step, 80.0) << c.name << ": a band edge is in view";
        auto stepOf = [&](const QImage& image) {
            return std::abs(redOfColumn(image, edge + 1, print) - redOfColumn(image, edge, print));
        };
        // The few samples already place the edge a little differently; the filter adds no softening.
        EXPECT_NEAR(stepOf(denoised), step, 8.0) << c.name << ": edge between columns " << edge << " and " << edge + 1;
        EXPECT_GT(stepOf(denoised), stepOf(*noisy) - 3.0) << c.name;
    }
}

} // namespace
