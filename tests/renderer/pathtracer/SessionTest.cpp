// The session's threading contract: progress, reset, pause, cancel, the display-driver protocol,
// and the camera taken at reset.
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace TestScenes;
using namespace std::chrono_literals;

namespace {

struct Fixture {
    explicit Fixture(int samples, bool background = false) {
        params.samples = samples;
        params.background = background;
        session = std::make_unique<Session>(params, SceneParams{});
        session->set_display_driver(std::make_unique<RecordingDriver>(shared));
        setCamera(session->scene, 0.5f, transform_translate(0, 0, -10));
        addQuad(session->scene, emissionShader(session->scene, {1.0f, 0.0f, 0.0f}), -10, -10, 10, 10, 0);
        session->progress.set_update_callback([this] {
            std::lock_guard lock(progressMutex);
            progressSeen.push_back(session->progress.get_progress());
        });
    }
    void reset(int width, int height) {
        setViewplane(session->scene, width, height);
        session->reset(params, BufferParams{width, height, width, height});
    }
    std::vector<double> progress() {
        std::lock_guard lock(progressMutex);
        return progressSeen;
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(shared->mutex);
        return shared->calls;
    }

    SessionParams params;
    std::shared_ptr<RecordingDriver::Shared> shared = std::make_shared<RecordingDriver::Shared>();
    std::unique_ptr<Session> session;
    std::mutex progressMutex;
    std::vector<double> progressSeen;
};

// Waits up to `limit` for a condition, polled every few milliseconds (the pause only lets the
// other threads run).
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

}  // namespace

TEST(PathTracerSession, ProgressRisesToOneAndRestartsAtReset) {
    Fixture f(8);
    f.reset(32, 16);
    f.session->start();
    f.session->wait();
    EXPECT_DOUBLE_EQ(f.session->progress.get_progress(), 1.0);
    const std::vector<double> first = f.progress();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_DOUBLE_EQ(first.back(), 1.0);

    // Paused, a reset shows the restart without the render racing ahead of the check.
    f.session->set_pause(true);
    f.reset(32, 16);
    EXPECT_DOUBLE_EQ(f.session->progress.get_progress(), 0.0);
    f.session->set_pause(false);
    f.session->wait();
    EXPECT_DOUBLE_EQ(f.session->progress.get_progress(), 1.0);
}

TEST(PathTracerSession, CancelFromAnotherThreadEndsWaitPromptly) {
    Fixture f(1000000);
    f.reset(64, 64);
    f.session->start();
    ASSERT_TRUE(eventually([&] { return f.session->progress.get_progress() > 0.0; }));
    // The cancel comes once this thread is about to wait (had it come first, the wait would
    // return at once and the checks below would hold just the same).
    std::atomic<bool> waiting{false};
    std::thread canceller([&] {
        if (eventually([&] { return waiting.load(); }))
            f.session->cancel(false);
    });
    const auto begin = std::chrono::steady_clock::now();
    waiting = true;
    f.session->wait();
    const auto waited = std::chrono::steady_clock::now() - begin;
    canceller.join();
    // The full render would take minutes; the wait ends with the cancel.
    EXPECT_LT(waited, 2s);
    EXPECT_LT(f.session->progress.get_progress(), 0.5);
}

TEST(PathTracerSession, CancelStopsAPausedRenderAndTheNextStartRendersAgain) {
    Fixture f(4);
    f.session->set_pause(true);
    f.reset(16, 16);
    f.session->start();
    std::thread canceller([&] { f.session->cancel(); });
    f.session->wait();
    canceller.join();
    f.session->set_pause(false);
    f.reset(16, 16);
    f.session->start();
    f.session->wait();
    EXPECT_DOUBLE_EQ(f.session->progress.get_progress(), 1.0);
}

TEST(PathTracerSession, PauseHoldsUntilResumed) {
    Fixture f(1000000);
    f.reset(32, 32);
    f.session->start();
    ASSERT_TRUE(eventually([&] { return f.session->progress.get_progress() > 0.0; }));
    EXPECT_TRUE(f.session->is_rendering());
    f.session->set_pause(true);
    // The pass under way ends, then the render thread holds.
    ASSERT_TRUE(eventually([&] { return !f.session->is_rendering(); }));
    const double held = f.session->progress.get_progress();
    const std::uint64_t rays = f.session->progress.get_rays();
    // Time for a render that ignored the pause to move on; no check depends on how long.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(f.session->is_rendering());
    EXPECT_DOUBLE_EQ(f.session->progress.get_progress(), held);
    EXPECT_EQ(f.session->progress.get_rays(), rays);
    f.session->set_pause(false);
    EXPECT_TRUE(eventually([&] { return f.session->progress.get_progress() > held; }));
    f.session->cancel();
}

TEST(PathTracerSession, DisplayDriverCallsArriveInProtocolOrder) {
    Fixture f(3);
    f.reset(8, 4);
    f.session->start();
    f.session->wait();
    f.session->draw();
    // zero and next_tile_begin, then whole frames (one per pass: 1 sample, then 2), then the draw.
    const std::vector<std::string> frame = {"update_begin", "map_texture_buffer", "unmap_texture_buffer", "update_end"};
    std::vector<std::string> expected = {"zero", "next_tile_begin"};
    for (int pass = 0; pass < 2; ++pass)
        expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("draw 8x4");
    EXPECT_EQ(f.calls(), expected);

    // A new render of the same size starts with next_tile_begin but does not blank the display.
    f.reset(8, 4);
    f.session->wait();
    const std::vector<std::string> calls = f.calls();
    ASSERT_GT(calls.size(), expected.size());
    EXPECT_EQ(calls[expected.size()], "next_tile_begin");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "zero"), 1);
}

TEST(PathTracerSession, BackgroundSessionShowsTheFinishedFrame) {
    Fixture f(5, true);
    f.reset(8, 4);
    f.session->start();
    f.session->wait();
    // A quick background render hands over its last pass only.
    std::lock_guard lock(f.shared->mutex);
    EXPECT_EQ(f.shared->updates, 1);
    EXPECT_EQ(f.shared->size, make_int2(8, 4));
    ASSERT_EQ(f.shared->frame.size(), 32u);
    EXPECT_NEAR(half_to_float(f.shared->frame[0].x), 1.0f, 1e-3);
    EXPECT_NEAR(half_to_float(f.shared->frame[0].w), 1.0f, 1e-3);
}

TEST(PathTracerSession, FrameStartsWithTheBottomRow) {
    Fixture f(2);
    // Green below the horizon, the red quad above it.
    addQuad(f.session->scene, emissionShader(f.session->scene, {0.0f, 1.0f, 0.0f}), -10, -10, 10, 0, -1);
    f.reset(4, 4);
    f.session->start();
    f.session->wait();
    std::lock_guard lock(f.shared->mutex);
    EXPECT_NEAR(half_to_float(f.shared->frame.front().y), 1.0f, 1e-3);
    EXPECT_NEAR(half_to_float(f.shared->frame.back().x), 1.0f, 1e-3);
}

TEST(PathTracerSession, CameraIsTakenAtReset) {
    Fixture f(1);
    setBackground(f.session->scene, {0.0f, 0.0f, 1.0f});
    f.reset(4, 4);  // the camera looks at the red quad
    setSocket(f.session->scene->camera, "matrix", transform_translate(100, 0, -10));  // now beside it
    f.session->start();
    f.session->wait();
    {
        std::lock_guard lock(f.shared->mutex);
        EXPECT_NEAR(half_to_float(f.shared->frame[5].x), 1.0f, 1e-3);
    }
    f.reset(4, 4);
    f.session->wait();
    std::lock_guard lock(f.shared->mutex);
    EXPECT_NEAR(half_to_float(f.shared->frame[5].z), 1.0f, 1e-3);
    EXPECT_NEAR(half_to_float(f.shared->frame[5].x), 0.0f, 1e-3);
}

TEST(PathTracerSession, SceneEditsAreRenderedAfterTheNextReset) {
    Fixture f(1);
    f.reset(4, 4);
    f.session->start();
    f.session->wait();
    Scene* scene = f.session->scene;
    while (!scene->objects.empty())
        scene->delete_node(scene->objects.back());
    while (!scene->geometry.empty())
        scene->delete_node(scene->geometry.back());
    scene->reset();
    setBackground(scene, {0.0f, 0.5f, 0.0f});
    f.reset(4, 4);
    f.session->wait();
    std::lock_guard lock(f.shared->mutex);
    EXPECT_NEAR(half_to_float(f.shared->frame[0].x), 0.0f, 1e-3);
    EXPECT_NEAR(half_to_float(f.shared->frame[0].y), 0.5f, 1e-3);
}

TEST(PathTracerSession, NodesDeletedUnderneathTheirUsersAreSkipped) {
    Fixture f(1);
    Scene* scene = f.session->scene;
    setBackground(scene, {0.0f, 0.0f, 1.0f});
    // The quad's shader goes with the reset while its mesh stays: it renders black.
    scene->reset();
    setBackground(scene, {0.0f, 0.0f, 1.0f});
    f.reset(4, 4);
    f.session->start();
    f.session->wait();
    {
        std::lock_guard lock(f.shared->mutex);
        EXPECT_NEAR(half_to_float(f.shared->frame[5].x), 0.0f, 1e-4);  // widened zero is tiny, not 0
        EXPECT_NEAR(half_to_float(f.shared->frame[5].z), 0.0f, 1e-4);
    }
    // The mesh goes while its object stays: the object is skipped and the background shows.
    scene->delete_node(scene->geometry.back());
    f.reset(4, 4);
    f.session->wait();
    std::lock_guard lock(f.shared->mutex);
    EXPECT_NEAR(half_to_float(f.shared->frame[5].z), 1.0f, 1e-3);
}

TEST(PathTracerSession, ZeroSizedFrameRendersNothingAndWaitReturns) {
    Fixture f(4);
    f.reset(0, 0);
    f.session->start();
    f.session->wait();
    EXPECT_EQ(f.calls().size(), 0u);
}

TEST(PathTracerSession, DriverCanBeDetachedAndSessionDeletedWhileRendering) {
    Fixture f(1000000);
    f.reset(64, 64);
    f.session->start();
    ASSERT_TRUE(eventually([&] { return f.shared->updates > 0; }));
    f.session->progress.set_update_callback(nullptr);
    f.session->set_display_driver(nullptr);
    const int updates = f.shared->updates;
    // Two more passes counted: the first of them has also been handed to the display, if any.
    const double detached = f.session->progress.get_progress();
    ASSERT_TRUE(eventually([&] { return f.session->progress.get_progress() > detached; }));
    const double onePassLater = f.session->progress.get_progress();
    ASSERT_TRUE(eventually([&] { return f.session->progress.get_progress() > onePassLater; }));
    EXPECT_EQ(f.shared->updates, updates);
    const auto begin = std::chrono::steady_clock::now();
    f.session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
}

TEST(PathTracerSession, OneThreadAndAllThreadsRenderTheSameImage) {
    Print print;
    print.lens = paraxialLens(0.05, 1.5, 0.5);
    print.distance = 20;
    print.width = 1.0;
    print.height = 1.0;
    print.border = 0.1;
    print.frameColor = {0.3f, 0.3f, 0.3f};
    const auto build = [&](Scene* scene) { buildPrint(scene, print); };
    const Frame one = render(build, 24, 16, 3, 1);
    const Frame all = render(build, 24, 16, 3, 0);
    EXPECT_EQ(one.rgb, all.rgb);
}

TEST(PathTracerHalf, ConversionsRoundTrip) {
    struct Case {
        float value;
        half bits;
    };
    for (const Case c : {Case{1.0f, 0x3c00}, Case{0.5f, 0x3800}, Case{-2.0f, 0xc000}, Case{65504.0f, 0x7bff},
                         Case{1e9f, 0x7bff}, Case{0.0f, 0x0000}, Case{6.1035156e-05f, 0x0400}, Case{5.9604645e-08f, 0x0001}}) {
        EXPECT_EQ(float_to_half(c.value), c.bits) << c.value;
    }
    for (const float v : {0.25f, 0.1f, 0.7f, 3.3f, 1000.0f})
        EXPECT_NEAR(half_to_float(float_to_half(v)), v, v * 1e-3f);
    // Widening keeps every value finite: infinity becomes a large number.
    EXPECT_GT(half_to_float(0x7c00), 65504.0f);
    EXPECT_TRUE(std::isfinite(half_to_float(0x7e00)));
}
