// Refocus of one source image: focus sampling, quality setting, stored or computed depth, errors.
#include "depth/BokehProcessor.h"

#include "DepthTestSupport.h"
#include "common/Config.h"
#include "common/ImageUtils.h"
#include "common/SessionProperties.h"
#include "data/FileData.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

using DepthTestSupport::samePixels;
using DepthTestSupport::StatusRecorder;
using Outcome = BokehProcessor::Outcome;

// --- focus sampling ----------------------------------------------------------------------------

QImage zeros(int width, int height) {
    // Grayscale8 stores one byte per pixel, so scanLine(y)[x] addresses pixel x directly.
    QImage depth(width, height, QImage::Format_Grayscale8);
    depth.fill(0);
    return depth;
}

// Lights a single column, so the window mean counts how many of its samples land on that column.
QImage withColumn(int width, int height, int column) {
    QImage depth = zeros(width, height);
    for (int y = 0; y < height; ++y)
        depth.scanLine(y)[column] = 255;
    return depth;
}

QImage withRow(int width, int height, int row) {
    QImage depth = zeros(width, height);
    std::fill_n(depth.scanLine(row), width, uchar(255));
    return depth;
}

// The name labels the printed parameter and becomes the test-name suffix.
struct FocusCase {
    const char* name;
    QPointF focus;
    QImage depth;
    float expected;
};

// Without this, gtest would try to print the QImage member; the case name is enough to identify a
// failure.
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusSampling : public ::testing::TestWithParam<FocusCase> {};

// focusValue averages a 5 × 5 window of depth values, scaled so that 255 reads as 1.0. A lit
// column inside the window gives 5 of 25 samples, that is 0.2.
TEST_P(FocusSampling, MeanOfTheClampedWindow) {
    EXPECT_FLOAT_EQ(BokehProcessor::focusValue(GetParam().depth, GetParam().focus), GetParam().expected);
}

// Lights the 5 × 5 block from (998, 748) to (1002, 752), centred on (1000, 750).
QImage centreWindow() {
    // Lit exactly where the window of (0.5, 0.5) on 2000 × 1500 falls.
    QImage depth = zeros(2000, 1500);
    for (int y = 748; y <= 752; ++y)
        for (int x = 998; x <= 1002; ++x)
            depth.scanLine(y)[x] = 255;
    return depth;
}

// The block is one row lower, so window row 748 stays dark: 20 of 25 samples, giving 0.8.
QImage shiftedWindow() {
    QImage depth = zeros(2000, 1500);
    for (int y = 749; y <= 753; ++y)
        for (int x = 998; x <= 1002; ++x)
            depth.scanLine(y)[x] = 255;
    return depth;
}

// Where the clamped window repeats an edge column, that column is counted three times (15 of 25
// gives 0.6), while its neighbours count once (0.2). On the 1 × 1 map, all 25 samples fall on the
// single lit pixel.
INSTANTIATE_TEST_SUITE_P(
    Windows, FocusSampling,
    ::testing::Values(
        FocusCase{"centre", {0.5, 0.5}, centreWindow(), 1.0f},
        FocusCase{"centre_one_row_off", {0.5, 0.5}, shiftedWindow(), 0.8f},
        // At (1, 1) the last column and row count three times: W-3, W-2, W-1, W-1, W-1.
        FocusCase{"last_column", {1.0, 1.0}, withColumn(40, 30, 39), 0.6f},
        FocusCase{"last_row", {1.0, 1.0}, withRow(40, 30, 29), 0.6f},
        FocusCase{"second_last_column", {1.0, 1.0}, withColumn(40, 30, 38), 0.2f},
        // At (0, 0): 0, 0, 0, 1, 2.
        FocusCase{"first_column", {0.0, 0.0}, withColumn(40, 30, 0), 0.6f},
        FocusCase{"third_column", {0.0, 0.0}, withColumn(40, 30, 2), 0.2f},
        // Outside the unit square: clamped, (-0.3, 1.7) acts as (0, 1).
        FocusCase{"outside_column", {-0.3, 1.7}, withColumn(40, 30, 0), 0.6f},
        FocusCase{"outside_row", {-0.3, 1.7}, withRow(40, 30, 29), 0.6f},
        // A map smaller than the window.
        FocusCase{"one_pixel", {0.5, 0.5}, withColumn(1, 1, 0), 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the processor ------------------------------------------------------------------------------

class BokehProcessorTest : public ::testing::Test {
protected:
    // Points Config at an ini file in the temporary folder, so quality changes never reach the
    // real settings. Each test starts at quality 1.
    void SetUp() override {
        previousSettings = Config::getSettingsFile();
        Config::setSettingsFile(folder.filePath("settings.ini"));
        setQuality(1);
    }
    // Restores the previous settings file path for the tests that follow.
    void TearDown() override { Config::setSettingsFile(previousSettings); }

    // An invalid QVariant removes the key, to test the case where no setting is stored. sync()
    // writes the file before the processor reads it.
    void setQuality(const QVariant& value) {
        QSettings settings(Config::getSettingsFile(), QSettings::IniFormat);
        if (value.isValid())
            settings.setValue(SessionProperties::Options::BOKEH_QUALITY, value);
        else
            settings.remove(SessionProperties::Options::BOKEH_QUALITY);
        settings.sync();
    }

    // A photograph with detail, so that a blur shows: vertical stripes.
    QImage picture(int width, int height) {
        // Stripes three pixels wide in two contrasting colours. Any blur mixes them, so changed
        // pixels reveal where blurring happened.
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (x / 3) % 2 ? qRgb(240, 230, 20) : qRgb(20, 40, 160));
        return image;
    }

    // PNG keeps the pixels for comparisons; large photographs are JPEG, much quicker to write and read.
    std::shared_ptr<FileData> photo(int width, int height) {
        // Only photographs above one million pixels (here 4000 × 3000) are stored as JPEG; every
        // other photograph is a PNG and keeps exact pixels.
        const char* suffix = width * height > 1'000'000 ? "jpg" : "png";
        const QString path = folder.filePath(QString("photo-%1x%2.%3").arg(width).arg(height).arg(suffix));
        EXPECT_TRUE(picture(width, height).save(path));
        auto file = std::make_shared<FileData>();
        file->setFilePath(path);
        return file;
    }

    // Stores a depth map in the record as the depth actions do: far on the left, near on the right.
    static void storeDepth(const std::shared_ptr<FileData>& file, int width, int height) {
        // Depth runs from 0 in column 0 to 255 in the last column, so the width must be at least
        // 2. The thumbnail is fitted into 80 × 80 with its aspect ratio kept.
        QImage depth(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                depth.scanLine(y)[x] = uchar(x * 255 / (width - 1));
        file->setDepthThumbnail(ImageUtils::imageToBlob(depth.scaled(80, 80, Qt::KeepAspectRatio)));
        file->setDepthImage(ImageUtils::imageToBlob(depth));
        file->setDepthThumbnailGenerated(true);
    }

    // Blocks on both futures and returns the depth outcome first, then the refocus outcome.
    static std::pair<Outcome, Outcome> results(std::pair<QFuture<Outcome>, QFuture<Outcome>> futures) {
        return {futures.first.result(), futures.second.result()};
    }

    QTemporaryDir folder;
    QString previousSettings;
};

TEST_F(BokehProcessorTest, StoredDepthIsTheDepthStageAndDrivesTheBlur) {
    auto file = photo(200, 100);
    storeDepth(file, 200, 100);
    auto status = std::make_shared<StatusController>();
    // Focus on the near right edge: the far left is blurred, the right stays sharp.
    auto futures = BokehProcessor(status, QPointF(1.0, 0.5), 1.0f).run(file, QSize(-1, -1));
    // With depth stored, the depth stage is already finished when run() returns.
    EXPECT_TRUE(futures.first.isFinished());
    const auto [depth, refocus] = results(futures);
    ASSERT_TRUE(depth.has_value());
    EXPECT_EQ(depth->thumbnail, file->depthThumbnail());
    EXPECT_EQ(depth->preview, file->depthImage());
    // The depth outcome carries the stored blobs and no decoded image.
    EXPECT_TRUE(depth->image.isNull());

    ASSERT_TRUE(refocus.has_value()) << refocus.error().toStdString();
    const QImage original = picture(200, 100);
    ASSERT_EQ(refocus->image.size(), QSize(200, 100));
    EXPECT_NE(refocus->image.copy(0, 0, 40, 100), original.copy(0, 0, 40, 100));
    // The focus is at x = 1.0, where depth is 255. The last column matches the focus depth and
    // keeps its original pixels.
    EXPECT_EQ(refocus->image.pixel(199, 50), original.pixel(199, 50));
    // The 2:1 photograph gives an 80 × 40 thumbnail and a 2000 × 1000 preview.
    EXPECT_EQ(ImageUtils::blobToImage(refocus->thumbnail).size(), QSize(80, 40));
    EXPECT_EQ(ImageUtils::blobToImage(refocus->preview).size(), QSize(2000, 1000));
}

TEST_F(BokehProcessorTest, ZeroBlurGivesThePhotographWithBothBlobs) {
    auto file = photo(120, 90);
    // The stored depth map is half the photograph's size, so a stored map does not have to match
    // the photo's dimensions.
    storeDepth(file, 60, 45);
    const auto [depth, refocus] =
        results(BokehProcessor(std::make_shared<StatusController>(), QPointF(0.2, 0.2), 0.0f).run(file, QSize(-1, -1)));
    ASSERT_TRUE(refocus.has_value()) << refocus.error().toStdString();
    EXPECT_TRUE(samePixels(refocus->image, picture(120, 90)));
    EXPECT_FALSE(refocus->thumbnail.isEmpty());
    EXPECT_FALSE(refocus->preview.isEmpty());
}

// Passes are counted by the status descriptions. An absent, zero or negative quality gives one
// pass; 3 and 5 are used as they are.
TEST_F(BokehProcessorTest, QualitySettingSetsThePasses) {
    auto file = photo(60, 40);
    storeDepth(file, 60, 40);
    struct Case {
        QVariant quality;
        int passes;
    } cases[] = {{QVariant(), 1}, {0, 1}, {-4, 1}, {3, 3}, {5, 5}};
    for (const Case& c : cases) {
        setQuality(c.quality);
        auto status = std::make_shared<StatusController>();
        StatusRecorder recorder(status);
        // Only the refocus future is read; the depth stage here comes from the stored map.
        const auto refocus = BokehProcessor(status, QPointF(1.0, 0.5), 1.0f).run(file, QSize(-1, -1)).second.result();
        ASSERT_TRUE(refocus.has_value());
        EXPECT_EQ(recorder.descriptions().count("Creating blur pyramid"), c.passes) << c.quality.toString().toStdString();
    }
}

TEST_F(BokehProcessorTest, FitsThePhotographIntoTheSize) {
    auto file = photo(4000, 3000);
    storeDepth(file, 200, 150);
    const auto [depth, refocus] =
        results(BokehProcessor(std::make_shared<StatusController>(), QPointF(0.5, 0.5), 0.2f).run(file, QSize(2000, 2000)));
    ASSERT_TRUE(refocus.has_value()) << refocus.error().toStdString();
    // 4000 × 3000 fitted into 2000 × 2000 keeps the 4:3 ratio, giving 2000 × 1500 and an 80 × 60
    // thumbnail.
    EXPECT_EQ(refocus->image.size(), QSize(2000, 1500));
    EXPECT_EQ(ImageUtils::blobToImage(refocus->thumbnail).size(), QSize(80, 60));
}

// With no stored depth, the map is estimated. A 400 × 300 photograph fitted into 2000 × 2000 gives
// a 2000 × 1500 preview and refocus.
TEST_F(BokehProcessorTest, ComputesTheDepthWhenNoneIsStored) {
    auto file = photo(400, 300);
    auto futures = BokehProcessor(std::make_shared<StatusController>(), QPointF(0.5, 0.5), 0.5f).run(file, QSize(2000, 2000));
    const Outcome refocus = futures.second.result();
    EXPECT_TRUE(futures.first.isFinished()); // the depth stage ends before the blur starts
    const Outcome depth = futures.first.result();
    ASSERT_TRUE(depth.has_value()) << depth.error().toStdString();
    EXPECT_FALSE(depth->preview.isEmpty());
    EXPECT_EQ(ImageUtils::blobToImage(depth->preview).size(), QSize(2000, 1500));
    EXPECT_EQ(ImageUtils::blobToImage(depth->thumbnail).size(), QSize(80, 60));
    EXPECT_TRUE(depth->image.isNull());
    ASSERT_TRUE(refocus.has_value()) << refocus.error().toStdString();
    EXPECT_EQ(refocus->image.size(), QSize(2000, 1500));
}

TEST_F(BokehProcessorTest, MissingPhotograph) {
    auto file = std::make_shared<FileData>();
    file->setFilePath(folder.filePath("gone.jpg"));
    // The error message names the photograph's full path.
    const QString message = "Failed to load image: " + file->filePath();

    // Without stored depth both stages carry the loading error.
    auto [depth, refocus] = results(BokehProcessor(std::make_shared<StatusController>(), QPointF(0.5, 0.5), 0.5f)
                                        .run(file, QSize(2000, 2000)));
    EXPECT_EQ(depth.error(), message);
    EXPECT_EQ(refocus.error(), message);

    // With stored depth the depth stage still holds the stored blobs.
    storeDepth(file, 40, 30);
    // std::tie assigns new outcomes to the same pair of bindings.
    std::tie(depth, refocus) = results(BokehProcessor(std::make_shared<StatusController>(), QPointF(0.5, 0.5), 0.5f)
                                           .run(file, QSize(2000, 2000)));
    ASSERT_TRUE(depth.has_value());
    EXPECT_EQ(depth->preview, file->depthImage());
    EXPECT_EQ(refocus.error(), message);
}

TEST_F(BokehProcessorTest, StoredDepthThatDoesNotDecodeFailsWithAMessage) {
    auto file = photo(50, 40);
    // The blobs are marked as generated but are not image data, so decoding them fails.
    file->setDepthThumbnail(QByteArray("broken"));
    file->setDepthImage(QByteArray("broken"));
    file->setDepthThumbnailGenerated(true);
    const auto refocus =
        BokehProcessor(std::make_shared<StatusController>(), QPointF(0.5, 0.5), 0.5f).run(file, QSize(-1, -1)).second.result();
    ASSERT_FALSE(refocus.has_value());
    EXPECT_EQ(refocus.error(), "Failed to decode the stored depth map of " + file->filePath());
}

TEST_F(BokehProcessorTest, InterruptionBecomesAMessage) {
    auto file = photo(50, 40);
    auto status = std::make_shared<StatusController>();
    // The interrupt is raised before run(), so whichever stage checks the status first reports it.
    status->interrupt();
    // The depth estimation sees it first when it has to run.
    auto [depth, refocus] = results(BokehProcessor(status, QPointF(0.5, 0.5), 0.5f).run(file, QSize(-1, -1)));
    EXPECT_EQ(depth.error(), "Depth estimation interrupted");
    EXPECT_EQ(refocus.error(), "Depth estimation interrupted");

    // With stored depth, the blur does.
    storeDepth(file, 50, 40);
    auto futures = BokehProcessor(status, QPointF(0.5, 0.5), 0.5f).run(file, QSize(-1, -1));
    EXPECT_EQ(futures.second.result().error(), "Cancelled");
    // The interruption arrives as an error outcome; the future itself is not cancelled, so
    // result() can still be read.
    EXPECT_FALSE(futures.second.isCanceled());
}

} // namespace
