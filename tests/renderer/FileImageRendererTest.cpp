// Offscreen frames: size and format, a fresh frame per call, interruption, controller swaps, and,
// on the print scene, the lenticular flip between two interlaced views, the frame colour and the
// background, also with the camera turned from a job thread as the export jobs do.
#include "renderer/FileImageRenderer.h"

#include "LiveDisplayTestSupport.h"

#include "renderer/DefaultSceneFactory.h"
#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <thread>

using namespace tavrimond;

namespace {

// A green emissive square in front of the camera.
using SquareFactory = live_display_test::GreenFactory;

constexpr double AOV = 30.0 * std::numbers::pi / 180.0;
constexpr double DISTANCE = 20.0;
constexpr int CELLS = 61;  // cells of 1/60 inch, one lens over each
const QColor FRAME_COLOUR(0, 255, 0);
const QColor BACKGROUND_COLOUR(255, 255, 0);

// The lenses are a little narrower than the cells, so that from the viewing distance every lens
// covers its own cell.
SphericalLens lens60() { return SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, AOV, 1.0 / 60.0, DISTANCE); }

// Two views interlaced column by column: red in the left half of every cell, blue in the right.
QString writeTwoViewPrint(const QTemporaryDir& dir) {
    QImage image(2 * CELLS, 8, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString path = dir.filePath("views.png");
    return image.save(path) ? path : QString();
}

// A square print with a border of a quarter inch; at 64 x 48 the bordered print fills the height
// (x 8 to 56) and the border is about 8 pixels wide.
std::unique_ptr<SceneFactory> printScene(const QString& path) {
    const double width = CELLS / 60.0;
    return std::make_unique<DefaultSceneFactory>(lens60(), DISTANCE, width, width, path, 1.0, 0.25, FRAME_COLOUR,
                                                 BACKGROUND_COLOUR, DefaultSceneFactory::VERTICAL);
}

struct Mean {
    double red = 0, green = 0, blue = 0;
};

Mean meanOf(const QImage& frame, const QRect& area) {
    Mean mean;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            mean.red += qRed(pixel);
            mean.green += qGreen(pixel);
            mean.blue += qBlue(pixel);
        }
    const double n = double(area.width()) * area.height();
    return {mean.red / n, mean.green / n, mean.blue / n};
}

const QRect CENTRE(24, 16, 16, 16);  // inside the lens sheet
const QRect BORDER(10, 20, 4, 8);    // left part of the frame
const QRect OUTSIDE(0, 16, 5, 16);   // left of the bordered print

bool showsRed(const Mean& m) { return m.red > 200 && m.red > 2 * m.blue; }
bool showsBlue(const Mean& m) { return m.blue > 200 && m.blue > 2 * m.red; }

struct PrintSceneFixture : ::testing::Test {
    void SetUp() override {
        const QString path = writeTwoViewPrint(dir);
        ASSERT_FALSE(path.isEmpty());
        renderer.setSamples(8);
        renderer.setupScene(printScene(path));
    }
    std::optional<QImage> frameAt(double angle) {
        renderer.cameraController()->rotate(float(angle), Y_AXIS);
        return renderer.render(64, 48);
    }
    QTemporaryDir dir;
    FileImageRenderer renderer;
};

}  // namespace

TEST(FileImageRendererTest, RendersFramesOfTheRequestedSize) {
    FileImageRenderer renderer;
    renderer.setSamples(2);
    renderer.setupScene(std::make_unique<SquareFactory>());
    for (const QSize size : {QSize(40, 30), QSize(40, 30), QSize(16, 48)}) {
        const std::optional<QImage> frame = renderer.render(size.width(), size.height());
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->size(), size);
        EXPECT_EQ(frame->format(), QImage::Format_RGB888);
        EXPECT_EQ(frame->pixel(size.width() / 2, size.height() / 2), qRgb(0, 254, 0));
    }
}

TEST(FileImageRendererTest, InterruptionEndsTheFramePromptly) {
    FileImageRenderer renderer;
    renderer.setSamples(60000);
    renderer.setupScene(std::make_unique<SquareFactory>());
    const auto begin = std::chrono::steady_clock::now();
    QSignalSpy started(renderer.statusController().get(), &StatusController::status);
    QFuture<std::optional<QImage>> frame = QtConcurrent::run([&] { return renderer.render(200, 200); });
    // Interrupted once the render reports that it runs.
    EXPECT_TRUE(started.wait(20000));
    renderer.statusController()->interrupt();
    frame.waitForFinished();
    EXPECT_FALSE(frame.result().has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));

    // Still interrupted: no frame is returned until the controller is reset.
    renderer.setSamples(1);
    EXPECT_FALSE(renderer.render(8, 8).has_value());
    renderer.statusController()->reset();
    EXPECT_TRUE(renderer.render(8, 8).has_value());
}

TEST(FileImageRendererTest, InterruptedBeforehandStartsNoRender) {
    FileImageRenderer renderer;
    renderer.setSamples(60000);
    renderer.setupScene(std::make_unique<SquareFactory>());
    renderer.statusController()->interrupt();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(renderer.render(400, 400).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

TEST(FileImageRendererTest, ReplacedStatusControllerNoLongerStopsRendering) {
    FileImageRenderer renderer;
    renderer.setSamples(1);
    renderer.setupScene(std::make_unique<SquareFactory>());
    const auto old = renderer.statusController();
    renderer.setStatusController(old);
    EXPECT_EQ(renderer.statusController(), old);
    renderer.setStatusController(std::make_shared<StatusController>());
    old->interrupt();
    EXPECT_TRUE(renderer.render(8, 8).has_value());

    renderer.setStatusController(nullptr);
    ASSERT_NE(renderer.statusController(), nullptr);
    EXPECT_TRUE(renderer.render(8, 8).has_value());
}

// Without a new frame from the session there is no frame, never the previous one again.
TEST(FileImageRendererTest, NoFrameWhenTheSessionDeliversNone) {
    FileImageRenderer renderer;
    renderer.setSamples(1);
    renderer.setupScene(std::make_unique<SquareFactory>());
    ASSERT_TRUE(renderer.render(16, 12).has_value());

    for (const QSize size : {QSize(0, 12), QSize(16, 0), QSize(-3, -3)})
        EXPECT_FALSE(renderer.render(size.width(), size.height()).has_value()) << size.width() << "x" << size.height();
    renderer.setSamples(0);
    EXPECT_FALSE(renderer.render(16, 12).has_value());
    renderer.setSamples(1);
    EXPECT_TRUE(renderer.render(16, 12).has_value());
}

TEST(FileImageRendererTest, ProgressReachesTheControllerOnTheOwnerThread) {
    FileImageRenderer renderer;
    renderer.setSamples(4);
    renderer.setupScene(std::make_unique<SquareFactory>());
    QSignalSpy spy(renderer.statusController().get(), &StatusController::status);
    QFuture<std::optional<QImage>> frame = QtConcurrent::run([&] { return renderer.render(32, 24); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isFinished(); }, 10000));
    ASSERT_TRUE(frame.result().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().at(0).value<Status>().getValue() == 100; }));
}

// Behind each lens the camera sees one view, the other once it has turned the other way, and
// the first again once it has turned past the lens's half angle of view.
TEST_F(PrintSceneFixture, TurningTheCameraShowsTheOtherViewAndPastHalfTheAngleTheFirstAgain) {
    const struct {
        double angle;
        bool red;
    } cases[] = {{-AOV / 4, true}, {AOV / 4, false}, {3 * AOV / 4, true}, {-3 * AOV / 4, false}};
    for (const auto& c : cases) {
        const std::optional<QImage> frame = frameAt(c.angle);
        ASSERT_TRUE(frame.has_value());
        const Mean m = meanOf(*frame, CENTRE);
        EXPECT_TRUE(c.red ? showsRed(m) : showsBlue(m))
            << "angle " << c.angle << ": " << m.red << ", " << m.green << ", " << m.blue;
    }
}

TEST_F(PrintSceneFixture, FrameColourInTheBorderAndBackgroundOutside) {
    const std::optional<QImage> frame = frameAt(0.0);
    ASSERT_TRUE(frame.has_value());
    const Mean border = meanOf(*frame, BORDER);
    EXPECT_GT(border.green, 240);
    EXPECT_LT(border.red, 15);
    EXPECT_LT(border.blue, 15);
    const Mean outside = meanOf(*frame, OUTSIDE);
    EXPECT_GT(outside.red, 240);
    EXPECT_GT(outside.green, 240);
    EXPECT_LT(outside.blue, 15);
}

// The export jobs turn the camera on their own thread between frames; every frame shows the
// camera as it was turned, each frame is one render, and a camera change alone starts none.
TEST_F(PrintSceneFixture, CameraTurnedOnAJobThreadBetweenFrames) {
    const std::uint64_t rendersBefore = renderer.rendersStarted();
    QFuture<std::vector<Mean>> job = QtConcurrent::run([this] {
        std::vector<Mean> means;
        for (double angle : {-AOV / 4, AOV / 4, -AOV / 4}) {
            const std::optional<QImage> frame = frameAt(angle);
            means.push_back(frame ? meanOf(*frame, CENTRE) : Mean{});
        }
        return means;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.isFinished(); }, 20000));
    const std::vector<Mean> means = job.result();
    ASSERT_EQ(means.size(), 3u);
    EXPECT_TRUE(showsRed(means[0]));
    EXPECT_TRUE(showsBlue(means[1]));
    EXPECT_TRUE(showsRed(means[2]));
    // The count sees the renders that do happen...
    const std::uint64_t rendersAfterFrames = renderer.rendersStarted();
    EXPECT_EQ(rendersAfterFrames - rendersBefore, 3u);

    // ... and a restart is counted the moment it is asked for, so there is nothing to wait for.
    renderer.cameraController()->rotate(float(AOV / 4), Y_AXIS);
    EXPECT_EQ(renderer.rendersStarted(), rendersAfterFrames) << "a camera change alone started a render";
}
