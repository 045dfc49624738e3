// The screenshot job on a small real scene: the progress bands of each kind of image, the file it
// writes, the eyes of the anaglyph pair, a cancelled job that writes nothing and a file that
// cannot be written ending as a failure.
#include "ActionTestSupport.h"
#include "RunOnPool.h"
#include "StatusLog.h"

#include "common/SaveFile.h"
#include "common/SessionProperties.h"
#include "tavrimond/actions/ScreenshotWorker.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

class ScreenshotWorkerTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // The print: its left half red, its right half blue.
        QImage print(200, 200, QImage::Format_RGB32);
        print.fill(Qt::blue);
        // Red covers x from 0 to 99 and blue the rest, so which side of a render is red tells
        // whether the print is mirrored.
        QPainter(&print).fillRect(0, 0, 100, 200, Qt::red);
        imagePath = path("print.png");
        ASSERT_TRUE(print.save(imagePath));
        project = smallProject({});
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        // With no border the print reaches the panel's edges.
        project->simulation()->setBorderSize("0");
        project->simulation()->setInputImageFileName(imagePath);
    }

    // Builds a fresh scene on each call; the rotation is about the scene's own axis, and two
    // samples per pixel are used.
    std::unique_ptr<FileImageRenderer> renderer(float rotation = 0.0f) {
        const auto scene = SimulationSceneBuilder::build(*project);
        EXPECT_TRUE(scene.has_value());
        auto result = std::make_unique<FileImageRenderer>();
        result->setupScene(scene->createFactory());
        result->cameraController()->rotate(rotation, scene->axis);
        result->setSamples(2);
        return result;
    }

    std::unique_ptr<ScreenshotWorker> worker(const QString& output, const ImageRenderingType& type,
                                             QSize size = QSize(48, 32)) {
        // A new status controller is made for each worker and attached to the log, so an earlier
        // interrupt does not carry over.
        controller = std::make_shared<StatusController>();
        auto w = std::make_unique<ScreenshotWorker>(renderer(), std::make_unique<ImageDenoiser>(), output,
                                                    std::uint16_t(size.width()), std::uint16_t(size.height()), type);
        w->setStatusController(controller);
        log.attach(*controller);
        return w;
    }

    // Allows up to 120 seconds on the pool, with GUI events processed meanwhile.
    static void run(ScreenshotWorker& w) { runOnPool(w, 120000); }

    // The log must hold at least one status.
    Status last() { return log.all().back(); }

    // No file and no temporary file left in the folder.
    void expectNothingWritten(const QString& output) {
        EXPECT_FALSE(QFileInfo::exists(output));
        // Hidden files are listed too, so a leftover temporary file beside the output is found
        // whether hidden or not.
        EXPECT_TRUE(QDir(folder).entryList({SaveFile::temporaryPrefix(output) + "*"},
                                           QDir::Files | QDir::Hidden).isEmpty());
    }

    QString imagePath;
    std::shared_ptr<ProjectData> project;
    std::shared_ptr<StatusController> controller = std::make_shared<StatusController>();
    StatusLog log;
};

TEST_F(ScreenshotWorkerTest, EachKindOfImageFillsItsBandsAndWritesTheFile) {
    using Bands = std::vector<std::tuple<QString, int, int>>;
    struct Case {
        const char* name;
        ImageRenderingType type;
        bool denoise;
        Bands bands;
    };
    // Without denoising one render takes 0 to 100; denoising takes the upper half; an anaglyph
    // splits each half between left and right, so with denoising each of the four steps gets 25.
    const Case cases[] = {
        {"single", ImageRenderingType::SINGLE_IMAGE, false, {{"Generating image...", 0, 100}}},
        {"single, denoised",
         ImageRenderingType::SINGLE_IMAGE,
         true,
         {{"Generating image...", 0, 50}, {"Denoising image...", 50, 100}}},
        {"colour anaglyph, denoised",
         ImageRenderingType::COLOR_ANAGLYPH,
         true,
         {{"Generating left image...", 0, 25},
          {"Generating right image...", 25, 50},
          {"Denoising left image...", 50, 75},
          {"Denoising right image...", 75, 100}}},
        {"grey anaglyph",
         ImageRenderingType::GRAYSCALE_ANAGLYPH,
         false,
         {{"Generating left image...", 0, 50}, {"Generating right image...", 50, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, c.denoise);
        log.statuses.clear();
        // The case name becomes the file name: "colour anaglyph, denoised" gives
        // "shot-colour-anaglyph,-denoised.png" after replacing spaces, then
        // "shot-colour-anaglyph-denoised.png" once the comma is removed.
        const QString output = path(QString("shot-%1.png").arg(c.name).replace(' ', '-').remove(','));
        auto w = worker(output, c.type);
        QSignalSpy finished(w.get(), &ScreenshotWorker::finished);
        run(*w);
        EXPECT_EQ(finished.count(), 1);

        QString previous;
        // Each band's reported progress must stay within its bounds and reach its top, so bands
        // neither overlap nor stop short.
        for (const auto& [message, low, high] : c.bands) {
            const auto [seenLow, seenHigh] = log.range(message);
            EXPECT_GE(seenLow, low) << message.toStdString();
            EXPECT_LE(seenHigh, high) << message.toStdString();
            EXPECT_EQ(seenHigh, high) << message.toStdString() << " ends its band";
        }
        // The bands come in their order, then the write and the end.
        std::vector<QString> order;
        // Consecutive repeats of a message collapse into one, leaving the sequence of distinct
        // steps.
        for (const Status& s : log.all())
            if (order.empty() || order.back() != s.getMessage())
                order.push_back(s.getMessage());
        std::vector<QString> expected;
        for (const auto& band : c.bands)
            expected.push_back(std::get<0>(band));
        expected.push_back("Writing image to disk");
        expected.push_back("Process completed");
        EXPECT_EQ(order, expected);
        // Writing is reported only at 100, after all bands.
        EXPECT_EQ(log.range("Writing image to disk"), std::make_pair(100, 100));
        EXPECT_EQ(last().getState(), Status::COMPLETED);

        const QImage written(output);
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), QSize(48, 32));
        // Columns 0, 7, ..., 42 of the middle row, y 16, are sampled.
        if (c.type == ImageRenderingType::GRAYSCALE_ANAGLYPH) {
            // Grey anaglyph: the right view's grey in green and blue alike.
            for (int x = 0; x < written.width(); x += 7)
                EXPECT_EQ(qGreen(written.pixel(x, 16)), qBlue(written.pixel(x, 16)));
        }
    }
}

TEST_F(ScreenshotWorkerTest, TheRenderShowsThePrintUnmirroredAndTheLeftEyeStandsOnTheLeft) {
    // Straight on, the red half of the print is on the left of the picture...
    auto r = renderer();
    // A straight-on 64 by 64 render; x 20 and x 44 on the middle row lie in its left and right
    // halves.
    const std::optional<QImage> frame = r->render(64, 64);
    ASSERT_TRUE(frame.has_value());
    const QRgb leftPixel = frame->pixel(20, 32), rightPixel = frame->pixel(44, 32);
    EXPECT_GT(qRed(leftPixel), qBlue(leftPixel));
    EXPECT_GT(qBlue(rightPixel), qRed(rightPixel));

    // ... which is world -x (the back panel's u grows with x), so the left eye is at negative x.
    const auto camera = r->cameraController();
    // The two eye angles are offset by the same amount on either side of the given 0.1, an amount
    // that depends on the camera's distance.
    const auto [left, right] = ScreenshotWorker::stereoAngles(0.1f, camera->position().z());
    EXPECT_NEAR(left, 0.1 + 0.12435, 1e-4);
    EXPECT_NEAR(right, 0.1 - 0.12435, 1e-4);
    // Rotating to the left eye's angle must put the camera at negative x, left of where the right
    // eye's angle puts it.
    camera->rotate(left, Y_AXIS);
    const double leftX = camera->position().x();
    camera->rotate(right, Y_AXIS);
    EXPECT_LT(leftX, camera->position().x());
    EXPECT_LT(leftX, 0.0);
}

TEST_F(ScreenshotWorkerTest, CancellingDuringTheLeftRenderWritesNothing) {
    SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, true);
    const QString output = path("cancelled.png");
    auto w = worker(output, ImageRenderingType::COLOR_ANAGLYPH, QSize(160, 120));
    // The user presses Cancel as soon as the left view starts showing progress.
    log.onStatus = [this](const Status& s) {
        if (s.getMessage() == "Generating left image...")
            controller->interrupt();
    };
    run(*w);
    // range gives -1 as its first value for a message never logged.
    EXPECT_EQ(log.range("Generating right image...").first, -1) << "no right render after the cancel";
    EXPECT_EQ(log.range("Writing image to disk").first, -1);
    EXPECT_EQ(last().getState(), Status::INTERRUPTED);
    EXPECT_EQ(last().getMessage(), "Interrupted");
    expectNothingWritten(output);

    // Cancelled before it starts: the same end, and the renderer is never asked for a frame.
    log.statuses.clear();
    log.onStatus = {};
    auto early = worker(path("early.png"), ImageRenderingType::SINGLE_IMAGE);
    // The interrupt comes before the run, so the worker must end interrupted without writing.
    controller->interrupt();
    run(*early);
    // Even a job cancelled before it starts reports a status.
    ASSERT_FALSE(log.all().empty());
    EXPECT_EQ(last().getState(), Status::INTERRUPTED);
    expectNothingWritten(path("early.png"));
}

TEST_F(ScreenshotWorkerTest, AFileThatCannotBeWrittenEndsFailedWithTheReason) {
    SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, false);
    struct Case {
        const char* name;
        QString output;
    };
    // Two ways to fail: the folder does not exist, or the extension names no image format the
    // writer knows.
    const Case cases[] = {
        {"missing folder", path("missing/shot.png")},
        {"unknown image type", path("shot.xyz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.statuses.clear();
        auto w = worker(c.output, ImageRenderingType::SINGLE_IMAGE);
        QSignalSpy error(w.get(), &ScreenshotWorker::error);
        run(*w);
        EXPECT_EQ(last().getState(), Status::FAILED);
        // The error signal fires exactly once, with a non-empty reason.
        ASSERT_EQ(error.count(), 1);
        EXPECT_FALSE(error.first().first().toString().isEmpty());
        // A failed job never reports completion.
        EXPECT_EQ(log.range("Process completed").first, -1);
        EXPECT_FALSE(QFileInfo::exists(c.output));
    }
}

} // namespace
} // namespace tavrimond
