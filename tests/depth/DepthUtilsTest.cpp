// Asynchronous depth estimation: model load on first use, inference on the pool, errors passed on.
#include "depth/DepthUtils.h"

#include "DepthTestSupport.h"
#include "tests/support/GlobalPoolBlocker.h"
#include "depth/DepthEstimatorService.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

using test::GlobalPoolBlocker;
using DepthTestSupport::modelPath;

// The path is captured by value and handed out by the lambda on each request; an empty path stands
// for no model found.
std::shared_ptr<DepthEstimatorService> serviceOn(const QString& path) {
    return std::make_shared<DepthEstimatorService>([path] { return path; });
}

// Built in memory with a flat colour; no file is involved.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(40, 80, 120));
    return image;
}

TEST(DepthUtilsTest, DepthMapHasTheInputSize) {
    auto service = serviceOn(modelPath("mean_depth"));
    auto status = std::make_shared<StatusController>();
    for (int run = 0; run < 2; ++run) { // first with the load, then with the model loaded
        // result() blocks on the future, so the second iteration starts only after the first has
        // loaded the model.
        const auto result = DepthUtils::estimateDepthAsync(service, status, photo(123, 45)).result();
        ASSERT_TRUE(result.has_value()) << result.error().toStdString();
        EXPECT_EQ(result->size(), QSize(123, 45));
        EXPECT_EQ(result->format(), QImage::Format_Grayscale8);
    }
}

TEST(DepthUtilsTest, MissingModelIsTheError) {
    auto status = std::make_shared<StatusController>();
    DepthTestSupport::StatusRecorder recorder(status);
    // The model path is empty, so the service has no model to load.
    auto future = DepthUtils::estimateDepthAsync(serviceOn(QString()), status, photo(10, 10));
    const auto result = future.result();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), DepthEstimatorService::modelNotFoundMessage());
    EXPECT_TRUE(recorder.all().empty()); // no inference ran
}

TEST(DepthUtilsTest, LoadFailureIsTheError) {
    const auto result = DepthUtils::estimateDepthAsync(serviceOn(modelPath("two_outputs")),
                                                       std::make_shared<StatusController>(), photo(10, 10))
                            .result();
    ASSERT_FALSE(result.has_value());
    // The model has two outputs; the load rejects it, and that message reaches the caller
    // unchanged.
    EXPECT_EQ(result.error(), "Expected 1 output node, got 2");
}

// Two calls made while the pool is held must both wait, then each yield its own image; the swapped
// sizes 30x20 and 20x30 show that the results are not mixed up.
TEST(DepthUtilsTest, CallsDuringTheLoadWaitForItThenRunTheirOwnInference) {
    auto service = serviceOn(modelPath("mean_depth"));
    auto status = std::make_shared<StatusController>();
    QFuture<std::expected<QImage, QString>> first;
    QFuture<std::expected<QImage, QString>> second;
    {
        GlobalPoolBlocker blocker;
        // Without the hold, the futures might finish at once and the isFinished checks would prove
        // nothing.
        ASSERT_TRUE(blocker.isHolding());
        first = DepthUtils::estimateDepthAsync(service, status, photo(30, 20));
        second = DepthUtils::estimateDepthAsync(service, status, photo(20, 30));
        EXPECT_FALSE(first.isFinished());
        EXPECT_FALSE(second.isFinished());
    }
    // The blocker's scope has ended here, so the pool is free and result() can return.
    ASSERT_TRUE(first.result().has_value());
    ASSERT_TRUE(second.result().has_value());
    EXPECT_EQ(first.result()->size(), QSize(30, 20));
    EXPECT_EQ(second.result()->size(), QSize(20, 30));
}

TEST(DepthUtilsTest, InterruptedControllerGivesAnErrorNotACancelledFuture) {
    auto status = std::make_shared<StatusController>();
    status->interrupt();
    auto future = DepthUtils::estimateDepthAsync(serviceOn(modelPath("mean_depth")), status, photo(10, 10));
    const auto result = future.result();
    // Interruption comes back as an expected with no value and a message, not as a cancelled
    // QFuture, so result() is still readable.
    EXPECT_FALSE(future.isCanceled());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Depth estimation interrupted");
}

TEST(DepthUtilsTest, ReturnsAtOnceWhileThePoolIsBusy) {
    auto service = serviceOn(modelPath("mean_depth"));
    // Loading first means no load is pending, so only the inference task is held back by the
    // blocker.
    ASSERT_TRUE(service->initialize().result().has_value());
    auto status = std::make_shared<StatusController>();
    QFuture<std::expected<QImage, QString>> future;
    {
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        future = DepthUtils::estimateDepthAsync(service, status, photo(16, 16));
        EXPECT_FALSE(future.isFinished()); // the inference is a pool task of its own
    }
    EXPECT_TRUE(future.result().has_value());
}

} // namespace
