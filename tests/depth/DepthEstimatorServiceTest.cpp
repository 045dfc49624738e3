// Loading the depth model once per process: waiting callers, failures and retries.
#include "depth/DepthEstimatorService.h"

#include "DepthTestSupport.h"
#include "common/ResourceFinder.h"
#include "tests/support/GlobalPoolBlocker.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <atomic>

using namespace tavrimond;

namespace {

using test::GlobalPoolBlocker;
using DepthTestSupport::modelPath;

// A service whose model lookup answers from a settable path and counts its calls.
struct CountingService {
    // The counter and path live behind shared_ptrs. The lambda held by the service then shares
    // them with the test, which can read the count and change the path after construction.
    std::shared_ptr<std::atomic<int>> lookups = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QString> path = std::make_shared<QString>();
    // Members are built in declaration order, so lookups and path already exist when this lambda
    // captures them.
    std::shared_ptr<DepthEstimatorService> service = std::make_shared<DepthEstimatorService>(
        [lookups = lookups, path = path] {
            // Each call counts once, so the tests can tell a fresh search from a cached answer.
            ++*lookups;
            return *path;
        });
};

TEST(DepthEstimatorServiceTest, InstanceIsOneObject) {
    // instance() must hand back the same non-null object on every call.
    EXPECT_EQ(DepthEstimatorService::instance().get(), DepthEstimatorService::instance().get());
    EXPECT_NE(DepthEstimatorService::instance().get(), nullptr);
}

TEST(DepthEstimatorServiceTest, MissingModelFailsAtOnceAndSearchesAgainEachTime) {
    CountingService s;
    for (int call = 1; call <= 2; ++call) {
        // When the lookup finds nothing, initialize returns a future that is already finished,
        // carrying modelNotFoundMessage().
        auto future = s.service->initialize();
        ASSERT_TRUE(future.isFinished());
        EXPECT_EQ(future.result().error(), DepthEstimatorService::modelNotFoundMessage());
        // The count rises by one on every call, so a missing model is never cached and is searched
        // for again.
        EXPECT_EQ(s.lookups->load(), call);
    }
    EXPECT_EQ(s.service->getEstimator(), nullptr);
}

TEST(DepthEstimatorServiceTest, TheMissingModelIsNamedWithEveryFolderLookedInAndKnownBeforeAnyWork) {
    const QString message = DepthEstimatorService::modelNotFoundMessage();
    EXPECT_TRUE(message.startsWith("Depth model not found: depth_anything_v2_vits.onnx. The program looks for it in: "))
        << message.toStdString();
    const QStringList folders = common::ResourceFinder::searchFolders();
    ASSERT_FALSE(folders.isEmpty());
    // The application's folder comes first in the search order, and the current directory's models
    // folder is among the others.
    EXPECT_EQ(folders.first(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(folders.contains(QDir::currentPath() + "/models"));
    for (const QString& folder : folders) {
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
        // Every searched folder must be absolute and named in the message, so a user can see where
        // to put the file.
        EXPECT_TRUE(message.contains(folder)) << folder.toStdString();
    }

    CountingService s;
    // unavailableReason reflects the current lookup without any load: the message while no model
    // is found, and nullopt once a path is given.
    EXPECT_EQ(s.service->unavailableReason(), message);
    *s.path = modelPath("mean_depth");
    EXPECT_EQ(s.service->unavailableReason(), std::nullopt);
}

TEST(DepthEstimatorServiceTest, FailedLoadIsRetriedByTheNextDemand) {
    CountingService s;
    *s.path = modelPath("not_a_model");
    auto failed = s.service->initialize().result();
    ASSERT_FALSE(failed.has_value());
    // A text file reaches ONNX Runtime, whose error comes back with this prefix and leaves no
    // estimator.
    EXPECT_TRUE(failed.error().startsWith("ONNX Runtime error: ")) << failed.error().toStdString();
    EXPECT_EQ(s.service->getEstimator(), nullptr);

    failed = s.service->initialize().result();
    ASSERT_FALSE(failed.has_value());
    // The second demand searches and loads again, so a failed load is not kept.
    EXPECT_EQ(s.lookups->load(), 2);

    // A load that fails the shape checks is a failure like any other.
    *s.path = modelPath("output_4d");
    failed = s.service->initialize().result();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "Model output shape must be 3D [batch, height, width], got 4D");

    *s.path = modelPath("mean_depth");
    // A good model at last: initialize succeeds and leaves an initialised estimator behind.
    EXPECT_TRUE(s.service->initialize().result().has_value());
    ASSERT_NE(s.service->getEstimator(), nullptr);
    EXPECT_TRUE(s.service->getEstimator()->isInitialized());
}

TEST(DepthEstimatorServiceTest, ConcurrentDemandsShareOneLoad) {
    CountingService s;
    *s.path = modelPath("mean_depth");
    QFuture<std::expected<void, QString>> first;
    QFuture<std::expected<void, QString>> second;
    {
        // While the blocker holds the global thread pool, the load cannot run. Both demands stay
        // pending until the scope ends and the pool is released.
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        first = s.service->initialize();
        second = s.service->initialize();
        EXPECT_FALSE(first.isFinished());
        EXPECT_FALSE(second.isFinished());
        EXPECT_EQ(s.service->getEstimator(), nullptr);
        // Only one lookup is made, so the second demand joined the load already in progress.
        EXPECT_EQ(s.lookups->load(), 1);
    }
    EXPECT_TRUE(first.result().has_value());
    EXPECT_TRUE(second.result().has_value());
    const std::shared_ptr<DepthEstimator> estimator = s.service->getEstimator();
    ASSERT_NE(estimator, nullptr);

    // Loaded: later demands are answered at once, without a new load.
    auto later = s.service->initialize();
    EXPECT_TRUE(later.isFinished());
    EXPECT_TRUE(later.result().has_value());
    EXPECT_EQ(s.lookups->load(), 1);
    // The same estimator object is kept across later demands.
    EXPECT_EQ(s.service->getEstimator(), estimator);
}

TEST(DepthEstimatorServiceTest, ConcurrentDemandsShareOneFailure) {
    CountingService s;
    *s.path = modelPath("four_channels");
    QFuture<std::expected<void, QString>> first;
    QFuture<std::expected<void, QString>> second;
    {
        GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        first = s.service->initialize();
        second = s.service->initialize();
    }
    EXPECT_EQ(first.result().error(), "Model expects 3 input channels (RGB), got 4");
    // Both waiting callers get the one failure message from a single load.
    EXPECT_EQ(second.result().error(), first.result().error());
    EXPECT_EQ(s.lookups->load(), 1);
}

} // namespace
