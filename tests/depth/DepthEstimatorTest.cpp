// The depth model in onnxruntime: loading checks, the answer of the test model, statuses and errors.
#include "depth/DepthEstimator.h"

#include "DepthTestSupport.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

using DepthTestSupport::modelPath;
using DepthTestSupport::StatusRecorder;

QImage greyRamp(int width, int height) {
    // Grey level rising from left to right; R = G = B, so the test model's answer is the level.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The level runs from 0 at x = 0 to 255 at x = width − 1. For example, width 518 and x
            // = 37 give 37 × 255 / 517 = 18.
            const int level = x * 255 / (width - 1);
            image.setPixel(x, y, qRgb(level, level, level));
        }
    return image;
}

// Pairs a test model's name with the exact message its load must fail with.
struct InitCase {
    const char* model;
    const char* message;
};

// gtest calls this to print a parameter, so a failing case shows the model name.
void PrintTo(const InitCase& c, std::ostream* os) {
    *os << c.model;
}

class InitializeErrors : public ::testing::TestWithParam<InitCase> {};

// Each model breaks one rule of the expected shapes; the load must report that rule and leave the
// estimator unusable.
TEST_P(InitializeErrors, RefusesModelsThatBreakTheContract) {
    DepthEstimator estimator;
    const auto result = estimator.initialize(modelPath(GetParam().model));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), GetParam().message);
    EXPECT_FALSE(estimator.isInitialized());
}

INSTANTIATE_TEST_SUITE_P(
    Models, InitializeErrors,
    ::testing::Values(InitCase{"two_inputs", "Expected 1 input node, got 2"},
                      InitCase{"input_3d", "Model input shape must be 4D [batch, channels, height, width], got 3D"},
                      InitCase{"four_channels", "Model expects 3 input channels (RGB), got 4"},
                      InitCase{"two_outputs", "Expected 1 output node, got 2"},
                      InitCase{"output_4d", "Model output shape must be 3D [batch, height, width], got 4D"}),
    [](const auto& info) { return std::string(info.param.model); });

TEST(DepthEstimatorTest, MissingModelFile) {
    QTemporaryDir dir;
    // Both a path that does not exist and an existing directory count as a missing file, and the
    // path is quoted back.
    for (const QString& path : {QString("/nonexistent/model.onnx"), dir.path()}) {
        DepthEstimator estimator;
        const auto result = estimator.initialize(path);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Model file not found: " + path);
        EXPECT_FALSE(estimator.isInitialized());
    }
}

TEST(DepthEstimatorTest, TextFileIsNotAModel) {
    DepthEstimator estimator;
    const auto result = estimator.initialize(modelPath("not_a_model"));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().startsWith("ONNX Runtime error: ")) << result.error().toStdString();
    EXPECT_FALSE(estimator.isInitialized());
}

QStringList& capturedDebugLines() {
    // The handler must be a plain function pointer, so the lambda cannot capture anything. A
    // function-local static gives it somewhere to store lines.
    static QStringList lines;
    return lines;
}

TEST(DepthEstimatorTest, SuccessfulLoadLogsTheModelAndItsShapes) {
    capturedDebugLines().clear();
    // The previous handler is kept and put back right after initialize, so only the load's own
    // debug lines are captured.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtDebugMsg)
                capturedDebugLines() << text;
        });
    DepthEstimator estimator;
    const QString path = modelPath("mean_depth");
    const auto result = estimator.initialize(path);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();

    const QStringList& lines = capturedDebugLines();
    // The success line is found first; the five lines after it must follow in this exact order.
    const qsizetype first = lines.indexOf("DepthEstimator initialized successfully");
    ASSERT_GE(first, 0) << lines.join(" | ").toStdString();
    ASSERT_GE(lines.size(), first + 6);
    EXPECT_EQ(lines[first + 1], "  Model path: " + path);
    EXPECT_TRUE(lines[first + 2].startsWith("  Input shape: [ ")) << lines[first + 2].toStdString();
    EXPECT_TRUE(lines[first + 2].endsWith(" ] (where -1 means dynamic)")) << lines[first + 2].toStdString();
    // Three " , " separators mean four input dimensions; the output line needs two, for three
    // dimensions.
    EXPECT_EQ(lines[first + 2].count(" , "), 3);
    EXPECT_TRUE(lines[first + 3].startsWith("  Output shape: [ ")) << lines[first + 3].toStdString();
    EXPECT_EQ(lines[first + 3].count(" , "), 2);
    // Three quarters of the ideal thread count, rounded, with a minimum of one. For example, 8
    // cores give 6, 2 give lround(1.5) = 2, and 1 gives lround(0.75) = 1.
    const int threads = std::max(1, int(std::lround(0.75 * QThread::idealThreadCount())));
    EXPECT_EQ(lines[first + 4], QString("  Thread count: %1").arg(threads));
    EXPECT_EQ(lines[first + 5], "  Note: All inputs will be resized to 518 x 518 before inference");
}

TEST(DepthEstimatorTest, RefusesBeforeInitialisationAndEmptyImages) {
    auto status = std::make_shared<StatusController>();
    StatusRecorder recorder(status);
    DepthEstimator fresh;
    // Before initialize, every format is refused with a message naming the missing initialisation.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        QImage image(8, 8, format);
        const auto result = fresh.estimateDepth(image, status);
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().contains("not initialized"));
    }

    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    // After a load, a null image and a 0×5 image are refused with the same message.
    for (const QImage& image : {QImage(), QImage(0, 5, QImage::Format_RGB32)}) {
        const auto result = estimator.estimateDepth(image, status);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Input image is null or has zero dimensions");
    }
    // No status is sent by any refusal, so these checks run before the first status.
    EXPECT_TRUE(recorder.all().empty());
}

TEST(DepthEstimatorTest, DepthMapIsTheModelAnswerAtThePhotographsSize) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    ASSERT_TRUE(estimator.isInitialized());

    // 518 wide: no resampling across, so the normalised mean gives back each grey level.
    const QImage ramp = greyRamp(DepthEstimator::MODEL_INPUT_SIZE, 40);
    // A null controller is allowed; the estimation then reports no progress.
    const auto depth = estimator.estimateDepth(ramp, nullptr);
    ASSERT_TRUE(depth.has_value()) << depth.error().toStdString();
    ASSERT_EQ(depth->format(), QImage::Format_Grayscale8);
    ASSERT_EQ(depth->size(), ramp.size());
    for (int x = 0; x < ramp.width(); x += 37)
        EXPECT_NEAR(depth->constScanLine(20)[x], qRed(ramp.pixel(x, 20)), 1) << "x " << x;

    // A wide photograph: depth map of its own size; colour means follow the channels' mean.
    QImage photo(1000, 400, QImage::Format_RGB32);
    // Columns 0–499 are black, 500–749 red and 750–999 white. The test model's channel means are
    // therefore 0, 255 / 3 = 85 and 255.
    photo.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 400; ++y)
        for (int x = 500; x < 1000; ++x)
            photo.setPixel(x, y, x < 750 ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
    // Three runs on one estimator must each give the same map, so nothing from an earlier run
    // carries over.
    for (int run = 0; run < 3; ++run) {
        const auto map = estimator.estimateDepth(photo, nullptr);
        ASSERT_TRUE(map.has_value()) << map.error().toStdString();
        EXPECT_EQ(map->size(), QSize(1000, 400));
        EXPECT_EQ(map->format(), QImage::Format_Grayscale8);
        EXPECT_EQ(map->constScanLine(200)[100], 0);
        EXPECT_NEAR(map->constScanLine(200)[600], 85, 1); // one channel of three lit
        EXPECT_EQ(map->constScanLine(200)[900], 255);
    }
}

TEST(DepthEstimatorTest, DynamicChannelCountIsAccepted) {
    DepthEstimator estimator;
    // An input whose channel dimension is dynamic passes the three-channel check.
    EXPECT_TRUE(estimator.initialize(modelPath("dynamic_channels")).has_value());
    EXPECT_TRUE(estimator.estimateDepth(greyRamp(20, 10), nullptr).has_value());
}

TEST(DepthEstimatorTest, StatusesOfASuccessfulEstimation) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    auto status = std::make_shared<StatusController>();
    StatusRecorder recorder(status);
    // A 30×20 image exercises the resize to 518 × 518 and back.
    ASSERT_TRUE(estimator.estimateDepth(greyRamp(30, 20), status).has_value());

    const std::vector<Status> all = recorder.all();
    ASSERT_EQ(all.size(), 4u);
    struct Expected {
        const char* message;
        int value;
        bool interruptible;
        Status::State state;
    } expected[] = {{"Preprocessing image", 10, true, Status::RUNNING},
                    {"Running inference", 50, true, Status::RUNNING},
                    {"Postprocessing depth map", 90, false, Status::RUNNING},
                    {"Depth estimation complete", 100, false, Status::COMPLETED}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].getMessage(), expected[i].message);
        EXPECT_EQ(all[i].getDescription(), "Depth Estimation");
        EXPECT_EQ(all[i].getValue(), expected[i].value);
        EXPECT_EQ(all[i].isInterruptible(), expected[i].interruptible);
        EXPECT_FALSE(all[i].isIndeterminate());
        EXPECT_EQ(all[i].getState(), expected[i].state);
    }
}

TEST(DepthEstimatorTest, InterruptedBeforehandSendsOnlyTheInterruptedStatus) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    auto status = std::make_shared<StatusController>();
    StatusRecorder recorder(status);
    // Interrupting before the call sends a single indeterminate INTERRUPTED status, and no step
    // status at all.
    status->interrupt();
    const auto result = estimator.estimateDepth(greyRamp(30, 20), status);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Depth estimation interrupted");
    ASSERT_EQ(recorder.all().size(), 1u);
    const Status s = recorder.all().front();
    EXPECT_EQ(s.getMessage(), "Interrupted");
    EXPECT_EQ(s.getState(), Status::INTERRUPTED);
    EXPECT_TRUE(s.isIndeterminate());
    EXPECT_TRUE(s.isInterruptible());
}

TEST(DepthEstimatorTest, InterruptedDuringPreprocessingStopsBeforeTheRun) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    auto status = std::make_shared<StatusController>();
    StatusRecorder recorder(status);
    // The direct connection interrupts inside the "Preprocessing image" emission, so the check
    // before inference stops the run.
    QObject::connect(status.get(), &StatusController::status, status.get(),
                     [&](const Status& s) {
                         if (s.getMessage() == "Preprocessing image")
                             status->interrupt();
                     },
                     Qt::DirectConnection);
    const auto result = estimator.estimateDepth(greyRamp(30, 20), status);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Depth estimation interrupted");
    // Only the preprocessing step and "Interrupted" are sent; "Running inference" never appears.
    EXPECT_EQ(recorder.messages(), (QStringList{"Preprocessing image", "Interrupted"}));
}

TEST(DepthEstimatorTest, NoControllerGivesTheSameAnswer) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    const QImage photo = greyRamp(64, 48);
    const auto withController = estimator.estimateDepth(photo, std::make_shared<StatusController>());
    const auto without = estimator.estimateDepth(photo, nullptr);
    ASSERT_TRUE(withController.has_value());
    ASSERT_TRUE(without.has_value());
    // Progress reporting must not change the pixels of the depth map.
    EXPECT_EQ(*withController, *without);
}

TEST(DepthEstimatorTest, ConcurrentEstimationsShareOneSession) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath("mean_depth")).has_value());
    QList<QFuture<std::expected<QImage, QString>>> futures;
    for (int i = 0; i < 4; ++i)
        futures << QtConcurrent::run([&estimator, i] { return estimator.estimateDepth(greyRamp(40 + i, 30), nullptr); });
    for (int i = 0; i < 4; ++i) {
        const auto result = futures[i].result();
        ASSERT_TRUE(result.has_value()) << result.error().toStdString();
        // Each map must match its own input's size, so the runs never mix their results.
        EXPECT_EQ(result->size(), QSize(40 + i, 30));
    }
}

// Models that load but whose run must fail, with the expected opening of the error text.
struct RunCase {
    const char* model;
    const char* prefix;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.model;
}

class EstimateErrors : public ::testing::TestWithParam<RunCase> {};

TEST_P(EstimateErrors, OutputsThatBreakTheContractFailWithAMessage) {
    DepthEstimator estimator;
    ASSERT_TRUE(estimator.initialize(modelPath(GetParam().model)).has_value());
    auto status = std::make_shared<StatusController>();
    StatusRecorder recorder(status);
    const auto result = estimator.estimateDepth(greyRamp(30, 20), status);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().startsWith(GetParam().prefix)) << result.error().toStdString();
    // A failed run ends with a FAILED status whose description repeats the returned error, and
    // never sends the completion message.
    const Status last = recorder.all().back();
    EXPECT_EQ(last.getMessage(), "Depth estimation failed");
    EXPECT_EQ(last.getDescription(), result.error());
    EXPECT_EQ(last.getState(), Status::FAILED);
    EXPECT_FALSE(recorder.messages().contains("Depth estimation complete"));
}

INSTANTIATE_TEST_SUITE_P(Models, EstimateErrors,
                         ::testing::Values(RunCase{"int_output", "Model output must hold float values"},
                                           RunCase{"small_output", "Model output holds 100 values, expected at least 268324"},
                                           RunCase{"reshape_fails", "ONNX Runtime error during inference: "}),
                         [](const auto& info) { return std::string(info.param.model); });

} // namespace
