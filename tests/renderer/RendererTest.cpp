// Render session driver: preview-then-full restarts, view plane for the aspect ratio, progress as
// statuses, controller swaps, device choice, and a whole frame through a display driver.
#include "renderer/Renderer.h"

#include "renderer/DeviceFactory.h"
#include "renderer/pathtracer/Session.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Keeps the scene it was given, so that tests can look at its camera.
class CapturingFactory : public SceneFactory {
public:
    explicit CapturingFactory(ccl::Scene** target) : m_target(target) {}
    void populateScene(ccl::Scene* scene) override {
        *m_target = scene;
        scene->camera->set(*scene->camera->type->find_input(ccl::ustring("fov")), 0.5f);
        scene->camera->set(*scene->camera->type->find_input(ccl::ustring("matrix")),
                           ccl::transform_translate(0, 0, -10));
    }

private:
    ccl::Scene** m_target;
};

// Counts frames and keeps the last one.
class FrameDriver : public ccl::DisplayDriver {
public:
    struct Shared {
        std::mutex mutex;
        int frames = 0;
        int draws = 0;
        ccl::int2 size;
    };
    explicit FrameDriver(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    void next_tile_begin() override {}
    bool update_begin(const Params& params, int, int) override {
        m_pixels.resize(std::size_t(params.full_size.x) * std::size_t(params.full_size.y));
        std::lock_guard lock(m_shared->mutex);
        m_shared->size = params.full_size;
        return true;
    }
    ccl::half4* map_texture_buffer() override { return m_pixels.data(); }
    void unmap_texture_buffer() override {}
    void update_end() override {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->frames;
    }
    void zero() override {}
    void draw(const Params&) override {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->draws;
    }

private:
    std::shared_ptr<Shared> m_shared;
    std::vector<ccl::half4> m_pixels;
};

struct RendererFixture : ::testing::Test {
    RendererFixture()
        : renderer([this] { return std::make_unique<FrameDriver>(shared); }) {
        renderer.setupScene(std::make_unique<CapturingFactory>(&scene));
    }
    ccl::BoundBox2D viewplane() const { return scene->camera->viewplane; }

    std::shared_ptr<FrameDriver::Shared> shared = std::make_shared<FrameDriver::Shared>();
    Renderer renderer;
    ccl::Scene* scene = nullptr;
};

}  // namespace

TEST_F(RendererFixture, SetupSceneBeforeAnyRestartGivesASquareViewAndA100PixelBuffer) {
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(viewplane().left, -1.0f);
    EXPECT_FLOAT_EQ(viewplane().right, 1.0f);
    EXPECT_FLOAT_EQ(viewplane().bottom, -1.0f);
    EXPECT_FLOAT_EQ(viewplane().top, 1.0f);
    EXPECT_EQ(renderer.bufferParams().full_width, 100);
    EXPECT_EQ(renderer.bufferParams().full_height, 100);
}

TEST_F(RendererFixture, InteractiveRestartRendersAQuarterPreviewThenTheFullSize) {
    renderer.restart(640, 480);
    EXPECT_EQ(renderer.bufferParams().full_width, 160);
    EXPECT_EQ(renderer.bufferParams().full_height, 120);
    EXPECT_TRUE(renderer.isFullSizeRestartPending());
    renderer.restart(640, 480);  // a second change within the delay starts the delay again
    EXPECT_EQ(renderer.bufferParams().full_width, 160);
    EXPECT_TRUE(renderer.isFullSizeRestartPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.bufferParams().full_width == 640; }, 10000));
    EXPECT_EQ(renderer.bufferParams().full_height, 480);
    EXPECT_FALSE(renderer.isFullSizeRestartPending());

    struct Case {
        int side;
        int preview;
    };
    for (const Case c : {Case{7, 1}, Case{8, 2}, Case{1, 1}, Case{33, 8}}) {
        renderer.restart(c.side, 64);
        EXPECT_EQ(renderer.bufferParams().full_width, c.preview) << c.side;
    }
}

TEST_F(RendererFixture, BackgroundRestartGoesStraightToTheFullSize) {
    renderer.setInteractiveMode(false);
    renderer.restart(640, 480);
    EXPECT_EQ(renderer.bufferParams().full_width, 640);
    // No delayed restart is left to change the size later (the interactive test shows one).
    EXPECT_FALSE(renderer.isFullSizeRestartPending());
}

// A new scene within the preview delay of a resize: its render is at the full size at once,
// not at the quarter-size preview until the next change.
TEST_F(RendererFixture, NewSceneRightAfterAResizeRendersAtTheFullSize) {
    renderer.setSamples(1);
    renderer.restart(64, 48);
    ASSERT_EQ(renderer.bufferParams().full_width, 16);
    renderer.setupScene(std::make_unique<CapturingFactory>(&scene));
    EXPECT_EQ(renderer.bufferParams().full_width, 64);
    EXPECT_EQ(renderer.bufferParams().full_height, 48);
    EXPECT_FLOAT_EQ(viewplane().right, 64.0f / 48.0f);
    EXPECT_FLOAT_EQ(viewplane().top, 1.0f);
    renderer.render();
    renderer.wait();
    {
        std::lock_guard lock(shared->mutex);
        EXPECT_EQ(shared->size, ccl::make_int2(64, 48));
        EXPECT_GE(shared->frames, 1);
    }
    // The stopped full-size restart does not come later either.
    EXPECT_FALSE(renderer.isFullSizeRestartPending());
    EXPECT_EQ(renderer.bufferParams().full_width, 64);
}

// A hidden or minimised widget reports a side of 0: such a restart keeps the last size.
TEST_F(RendererFixture, RestartWithASideBelowOneIsIgnored) {
    for (const bool interactive : {true, false}) {
        renderer.setInteractiveMode(interactive);
        renderer.restart(40, 20);
        ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.bufferParams().full_width == 40; }, 10000));
        for (const QSize size : {QSize(0, 0), QSize(0, 20), QSize(40, 0), QSize(-5, 10)}) {
            renderer.restart(size.width(), size.height());
            EXPECT_EQ(renderer.bufferParams().full_width, 40) << interactive << " " << size.width() << "x" << size.height();
            EXPECT_EQ(renderer.bufferParams().full_height, 20);
            EXPECT_FLOAT_EQ(viewplane().right, 2.0f);
        }
        // The last size is still the one restarted after a camera change.
        renderer.cameraController()->panTo(0.1f, 0.0f);
        EXPECT_EQ(renderer.bufferParams().full_width, interactive ? 10 : 40);
        EXPECT_EQ(renderer.bufferParams().full_height, interactive ? 5 : 20);
        EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.bufferParams().full_width == 40; }, 10000));
    }
}

TEST_F(RendererFixture, ViewplaneSpansMinusOneToOneOnTheShorterSide) {
    renderer.adjustViewplaneForAspectRatio(200, 100);
    EXPECT_FLOAT_EQ(viewplane().left, -2.0f);
    EXPECT_FLOAT_EQ(viewplane().right, 2.0f);
    EXPECT_FLOAT_EQ(viewplane().top, 1.0f);
    renderer.adjustViewplaneForAspectRatio(100, 200);
    EXPECT_FLOAT_EQ(viewplane().left, -1.0f);
    EXPECT_FLOAT_EQ(viewplane().bottom, -2.0f);
    EXPECT_FLOAT_EQ(viewplane().top, 2.0f);
    renderer.adjustViewplaneForAspectRatio(0, 100);
    renderer.adjustViewplaneForAspectRatio(100, 0);
    EXPECT_FLOAT_EQ(viewplane().top, 2.0f);
}

TEST_F(RendererFixture, ProgressBecomesAStatusValueRoundedHalfAway) {
    QSignalSpy spy(renderer.statusController().get(), &StatusController::status);
    emit renderer.progressUpdated(0.125);
    emit renderer.progressUpdated(1.0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<Status>().getValue(), 13);
    EXPECT_EQ(spy.at(1).at(0).value<Status>().getValue(), 100);
}

TEST_F(RendererFixture, ControllerSwapsKeepTheSameOneAndReplaceEmptyOnes) {
    const auto status = renderer.statusController();
    renderer.setStatusController(status);
    EXPECT_EQ(renderer.statusController(), status);
    renderer.setStatusController(nullptr);
    EXPECT_NE(renderer.statusController(), nullptr);
    EXPECT_NE(renderer.statusController(), status);

    const auto camera = renderer.cameraController();
    renderer.setCameraController(nullptr);
    ASSERT_NE(renderer.cameraController(), nullptr);
    EXPECT_NE(renderer.cameraController(), camera);
}

TEST_F(RendererFixture, RendersFramesReportsProgressAndRestartsOnCameraChanges) {
    renderer.setSamples(4);
    renderer.setInteractiveMode(false);
    renderer.restart(32, 16);
    QSignalSpy spy(renderer.statusController().get(), &StatusController::status);
    renderer.render();
    renderer.wait();
    renderer.draw();
    {
        std::lock_guard lock(shared->mutex);
        EXPECT_EQ(shared->size, ccl::make_int2(32, 16));
        EXPECT_GE(shared->frames, 1);
        EXPECT_EQ(shared->draws, 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().at(0).value<Status>().getValue() == 100; }));

    // The old camera's session is gone after a new scene; the controller follows the new one.
    renderer.setupScene(std::make_unique<CapturingFactory>(&scene));
    const int before = [&] { std::lock_guard lock(shared->mutex); return shared->frames; }();
    renderer.render();
    renderer.wait();
    renderer.cameraController()->rotate(0.1f, Y_AXIS);
    renderer.wait();
    std::lock_guard lock(shared->mutex);
    EXPECT_GT(shared->frames, before);
}

// Renders are counted when they are asked for, across new scenes: a camera change of a started
// session counts at once, a resize before the first render does not.
TEST_F(RendererFixture, StartedRendersAreCountedAtOnceAndOverNewScenes) {
    renderer.setSamples(1);
    renderer.setInteractiveMode(false);
    renderer.restart(16, 16);
    EXPECT_EQ(renderer.rendersStarted(), 0u);
    renderer.render();
    EXPECT_EQ(renderer.rendersStarted(), 1u);
    renderer.wait();
    renderer.cameraController()->rotate(0.1f, Y_AXIS);
    EXPECT_EQ(renderer.rendersStarted(), 2u);
    renderer.wait();
    renderer.setupScene(std::make_unique<CapturingFactory>(&scene));
    EXPECT_EQ(renderer.rendersStarted(), 2u);
    renderer.render();
    renderer.wait();
    EXPECT_EQ(renderer.rendersStarted(), 3u);
}

TEST(DeviceFactoryTest, PicksTheFirstCpuDeviceOrADefaultOne) {
    EXPECT_EQ(DeviceFactory::deviceInfo().type, ccl::DEVICE_CPU);
    ccl::DeviceInfo none;
    none.type = ccl::DEVICE_NONE;
    ccl::DeviceInfo cpu;
    cpu.description = "second";
    EXPECT_EQ(DeviceFactory::firstCpuDevice({none, cpu}).description, "second");
    EXPECT_EQ(DeviceFactory::firstCpuDevice({none}).type, ccl::DEVICE_CPU);
}
