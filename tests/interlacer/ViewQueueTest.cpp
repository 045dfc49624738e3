// Views decoded ahead: how many at once the memory allows, the order they come in whatever the
// order decoders finish, failures, and the pixels of a window whatever the number held at once.
#include "TestImages.h"
#include "interlacer/DefaultInterlacerBuilder.h"
#include "interlacer/FileImageProvider.h"
#include "interlacer/SphericalLightField.h"
#include "interlacer/ViewQueue.h"

#include <Magick++.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace tavrimond;

using tavrimond::ViewQueue;

namespace {

constexpr std::uint64_t GB = std::uint64_t(1) << 30;

struct BudgetCase {
    const char* name;
    std::uint64_t canvas, view, cost, available;
    unsigned int threads;
    unsigned int expected;
};

std::ostream& operator<<(std::ostream& os, const BudgetCase& c) { return os << c.name; }

const BudgetCase budgetCases[] = {
    // Nine tenths of 2.5 canvases and one view, less the canvas, over what a view costs while
    // decoded: (9 - 3.6 + 0.9) x 0.9 / 1.2.
    {"LargePrintPngViews", 36 * GB / 10, 9 * GB / 10, 12 * GB / 10, 0, 8, 4},
    {"SmallViewsAreCappedByCores", 1 * GB, GB / 100, GB / 50, 0, 8, 8},
    {"FreeMemoryOfTheMachineLimits", 36 * GB / 10, 9 * GB / 10, 12 * GB / 10, 4 * GB, 8, 2},
    {"ViewLargerThanTheRoomStillOne", GB / 10, 2 * GB, 3 * GB, 0, 8, 1},
    {"UnknownCostTwoAhead", GB, 0, 0, 0, 8, 2},
    {"OneCore", GB, GB / 100, GB / 50, 0, 1, 1},
};

class ViewQueueBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(ViewQueueBudgetTest, ViewsAtOnceFollowTheBudget) {
    const BudgetCase& c = GetParam();
    EXPECT_EQ(ViewQueue::viewsAtOnce(c.canvas, c.view, c.cost, c.available, c.threads), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Budget, ViewQueueBudgetTest, ::testing::ValuesIn(budgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Views of which view 3 cannot be produced; counts the decoders running at once. With
// reversedViews set to n, each of the first n - 1 decoders waits until the decoder of the next view
// has ended, so the first n views are decoded side by side and end in reverse order.
class SlowProvider : public ImageProvider {
public:
    std::uint16_t getNumberOfImages() const override { return 6; }
    std::unique_ptr<Image> getImage(std::uint16_t index) const override {
        ++calls;
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        if (index + 1 < reversedViews) {
            // The bound only keeps a fault from hanging the suite; the checks then fail.
            std::unique_lock lock(mutex);
            endedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return ended.contains(index + 1); });
        }
        --running;
        {
            std::lock_guard lock(mutex);
            ended.insert(index);
            endOrder.push_back(index);
        }
        endedChanged.notify_all();
        if (index == 3)
            throw std::runtime_error("unreadable");
        return std::make_unique<Image>(index + 1u, 1u);
    }
    std::vector<std::uint16_t> ends() const {
        std::lock_guard lock(mutex);
        return endOrder;
    }
    int reversedViews = 0;
    mutable std::atomic<int> calls{0};
    mutable std::atomic<int> running{0};
    mutable std::atomic<int> most{0};

private:
    mutable std::mutex mutex;
    mutable std::condition_variable endedChanged;
    mutable std::set<std::uint16_t> ended;
    mutable std::vector<std::uint16_t> endOrder;
};

TEST(ViewQueueTest, ViewsComeInOrderWithinTheirSlots) {
    Magick::InitializeMagick(nullptr);
    SlowProvider provider;
    provider.reversedViews = 3;
    ViewQueue queue(provider, 6, 3);
    for (unsigned int k = 0; k < 6; ++k) {
        EXPECT_EQ(queue.nextIndex(), k);
        ViewQueue::LoadedView view = queue.take();
        if (k == 3) {
            // The provider threw: its reason, no crash.
            ASSERT_FALSE(view.has_value());
            EXPECT_EQ(view.error(), QStringLiteral("unreadable"));
        } else {
            ASSERT_TRUE(view.has_value() && *view);
            EXPECT_EQ((*view)->getWidth(), k + 1); // view k, whichever decoder ended first
        }
        view = std::unexpected(QString());
        queue.giveBack();
    }
    EXPECT_FALSE(queue.take().has_value());
    EXPECT_GE(provider.most.load(), 2); // decoded side by side
    EXPECT_LE(provider.most.load(), 3); // never more than the slots
    const std::vector<std::uint16_t> ends = provider.ends();
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(std::vector<std::uint16_t>(ends.begin(), ends.begin() + 3), (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST(ViewQueueTest, HeldViewsKeepTheirSlots) {
    Magick::InitializeMagick(nullptr);
    SlowProvider provider;
    {
        ViewQueue queue(provider, 6, 2);
        auto first = queue.take();
        auto second = queue.take();
        // Both slots are held: nothing more is decoded until one is given back.
        EXPECT_FALSE(queue.nextIsReady());
        first = std::unexpected(QString());
        queue.giveBack();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!queue.nextIsReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(queue.nextIsReady());
        auto third = queue.take();
        ASSERT_TRUE(third.has_value() && *third);
        EXPECT_EQ((*third)->getWidth(), 3u);
    }
    // The queue has waited for its decoders: only views 0 to 2 were decoded; one started while
    // both slots were held would have made a fourth.
    EXPECT_EQ(provider.calls.load(), 3);
}

// A provider of files whose load cost makes the interlacer hold one view at a time, or many.
class CostedFileProvider : public FileImageProvider {
public:
    CostedFileProvider(const QStringList& files, std::uint64_t cost)
        : FileImageProvider(files, FileImageProvider::NONE), cost(cost) {}
    LoadCost getLoadCost(std::uint16_t) const override { return {cost, cost}; }
    std::uint64_t cost;
};

TEST(ViewQueueTest, ViewsHeldAtOnceDoNotChangeThePixels) {
    Magick::InitializeMagick(nullptr);
    QTemporaryDir dir;
    QStringList files;
    for (int k = 0; k < 7; ++k) {
        const QString path = dir.filePath(QStringLiteral("v%1.png").arg(k));
        ASSERT_TRUE(TestImages::write(path, 53, 41, [k](int x, int y) {
            return QColor((x * 37 + k * 50) % 256, (y * 11 + x * k) % 256, (x ^ y ^ (k * 29)) % 256);
        }));
        files << path;
    }
    std::vector<std::vector<Color>> results;
    // One view a pass; as many as the cores.
    for (std::uint64_t cost : {std::uint64_t(1) << 40, std::uint64_t(1)}) {
        Canvas canvas(131, 41, 300, 300);
        const Window<unsigned int> window(0, 0, 131, 41);
        const double W = window.getWidth() / canvas.getHorizontalResolution();
        Interlacer::Data data;
        data.canvas = &canvas;
        data.window = window;
        data.weights = std::make_unique<ImageWeightMatrix>(131);
        data.provider = std::make_unique<CostedFileProvider>(files, cost);
        auto lightField = std::make_unique<SphericalLightField>(
            SphericalLightField::Data{1.0 / 60, DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW, W});
        lightField->setViewingPoint(W / 2 - canvas.getCenter().first, 0, W);
        data.lightField = std::move(lightField);
        data.cameras = std::make_unique<CamerasArray>(
            CamerasArray::Data{7, DefaultInterlacerBuilder::DEFAULT_ANGLE_OF_VIEW, W, 0});
        Interlacer interlacer(std::move(data));
        interlacer.setPixelSubdivisionMatrix(std::make_unique<PixelSubdivisionMatrix>(1, 2));
        interlacer.setTransitionCurve(std::make_unique<TransitionCurve>(TransitionCurve::RATIONAL_BEZIER, 0.7));
        interlacer.setMaxThreadCount(4);
        ASSERT_TRUE(interlacer.interlace().has_value());
        std::vector<Color> pixels;
        for (unsigned int y = 0; y < 41; ++y)
            for (unsigned int x = 0; x < 131; ++x)
                pixels.push_back(canvas.getColor(x, y));
        results.push_back(pixels);
    }
    EXPECT_TRUE(results[0] == results[1]);
}

} // namespace
