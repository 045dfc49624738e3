// The simulation video job on a small real scene: the statuses of a run and the camera's turn,
// the eyes of anaglyph frames, the progress bands of each kind of frame, cancellation at every
// stage and failures of every step leaving nothing under the output's names, the read-back and
// its memory budget, and real MP4, WebM and PNG exports.
#include "ActionTestSupport.h"
#include "RunOnPool.h"
#include "StatusLog.h"

#include "common/SessionProperties.h"
#include "common/StatusBuilder.h"
#include "tavrimond/actions/ScreenshotWorker.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"
#include "tavrimond/actions/SimulationVideoWorker.h"
#include "video/Mp4VideoEncoder.h"
#include "video/StagedImageVideoEncoder.h"
#include "video/WebmVideoEncoder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <mutex>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

// What the stand-in encoder went through; it outlives the encoder, which the worker destroys.
struct EncoderTrace {
    // Guards only the frames vector, which addFrame fills from whichever thread the worker encodes
    // on.
    std::mutex mutex;
    // Counts of begin() and end() calls; the tests expect one of each on a finished run and no
    // end() when a Cancel or failure stops the job before encoding.
    int begins = 0, ends = 0;
    // The size of each image handed to addFrame, in call order; its length after a push is also
    // the 1-based frame number that step() matches against.
    std::vector<QSize> frames;
    // Set by the destructor, so a test can check after the run that the worker has already let go
    // of its encoder.
    bool destroyed = false;
};

// A frame sink that keeps nothing but the trace; it can fail a chosen step, or run a hook
// (a Cancel) in one.
class StandInEncoder : public VideoEncoder {
public:
    // NONE matches no call, because step() is only ever called with BEGIN, ADD_FRAME or END.
    enum Step { NONE, BEGIN, ADD_FRAME, END };

    // The trace is shared with the fixture so it stays readable after the worker destroys this
    // encoder.
    explicit StandInEncoder(std::shared_ptr<EncoderTrace> trace) : trace(std::move(trace)) {}
    ~StandInEncoder() override { trace->destroyed = true; }

    // The step that returns an error; with ADD_FRAME only the call numbered failingFrame fails,
    // the others pass.
    Step failing = NONE;
    int failingFrame = 1; // for ADD_FRAME, counted from 1
    // The hook runs on its step before that step's failure check, so a Cancel fired here lands
    // while the worker is inside that encoder call.
    Step hookStep = NONE;
    int hookFrame = 1;
    std::function<void()> hook;

    // begin() and end() pass frame 0, which is why their failures read "Disk full while writing
    // frame 0".
    std::expected<void, QString> begin() override {
        ++trace->begins;
        return step(BEGIN, 0);
    }
    // The size is recorded before step() can fail, so a frame that fails or triggers the hook is
    // still counted: failing frame 2 leaves two entries.
    std::expected<void, QString> addFrame(const QImage& image) override {
        {
            std::lock_guard lock(trace->mutex);
            trace->frames.push_back(image.size());
        }
        // Taken after the push: the second call sees a size of 2 and so is frame 2.
        return step(ADD_FRAME, int(trace->frames.size()));
    }
    std::expected<void, QString> end() override {
        ++trace->ends;
        return step(END, 0);
    }

private:
    // Example: failing = ADD_FRAME, failingFrame = 2 lets the first addFrame return success and
    // makes the second return "Disk full while writing frame 2"; BEGIN and END match whatever the
    // frame.
    std::expected<void, QString> step(Step current, int frame) {
        if (hook && current == hookStep && (current != ADD_FRAME || frame == hookFrame))
            hook();
        if (current == failing && (current != ADD_FRAME || frame == failingFrame))
            return std::unexpected(QStringLiteral("Disk full while writing frame %1").arg(frame));
        return {};
    }

    std::shared_ptr<EncoderTrace> trace;
};

class SimulationVideoWorkerTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // Denoising stays off unless a test turns it on, as the band test does for some of its
        // cases.
        SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, false);
        // The print: its left half red, its right half blue.
        QImage print(200, 200, QImage::Format_RGB32);
        print.fill(Qt::blue);
        QPainter(&print).fillRect(0, 0, 100, 200, Qt::red);
        const QString imagePath = path("print.png");
        ASSERT_TRUE(print.save(imagePath));
        // A small project set up so the rendered scene shows the print with an interlacing
        // distance of 20, an angle of view of 30 and no border.
        project = smallProject({});
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        project->simulation()->setBorderSize("0");
        project->simulation()->setInputImageFileName(imagePath);
    }

    // Each call builds a fresh scene and renderer from the project, with the camera reset to angle
    // 0 about the scene's axis and one sample per render.
    std::unique_ptr<FileImageRenderer> renderer() {
        const auto scene = SimulationSceneBuilder::build(*project);
        EXPECT_TRUE(scene.has_value());
        auto result = std::make_unique<FileImageRenderer>();
        result->setupScene(scene->createFactory());
        result->cameraController()->rotate(0.0f, scene->axis);
        result->setSamples(1);
        return result;
    }

    // The defaults sweep three frames of 32 x 24: start -0.1, then -0.1 + 0.1 = 0.0, then 0.1, the
    // turns the first test expects.
    struct Job {
        double start = -0.1;
        double increment = 0.1;
        std::uint32_t frames = 3;
        ImageRenderingType type = ImageRenderingType::SINGLE_IMAGE;
        bool autoLoad = false;
        QSize size = QSize(32, 24);
        double eyesAngle = 0.2;
    };

    // A worker around the stand-in encoder, with both controllers logged.
    std::unique_ptr<SimulationVideoWorker> standInWorker(const Job& job, const QString& output,
                                                         std::function<void(StandInEncoder&)> setUp = {}) {
        auto r = renderer();
        // Kept so a test can connect to the camera before the worker, which takes the renderer,
        // starts turning it.
        camera = r->cameraController();
        auto encoder = std::make_unique<StandInEncoder>(trace);
        // The setUp callback runs before the encoder is moved into the worker, the last moment a
        // test can set its failing step or hook.
        if (setUp)
            setUp(*encoder);
        return worker(std::move(r), std::move(encoder), job, output);
    }

    std::unique_ptr<SimulationVideoWorker> worker(std::unique_ptr<FileImageRenderer> r,
                                                  std::unique_ptr<VideoEncoder> encoder, const Job& job,
                                                  const QString& output) {
        auto w = std::make_unique<SimulationVideoWorker>(
            std::move(r), std::make_unique<ImageDenoiser>(), std::move(encoder), job.start, job.increment,
            job.frames, job.eyesAngle, std::uint16_t(job.size.width()), std::uint16_t(job.size.height()), job.type,
            job.autoLoad, output);
        // Both logs attach to whatever controllers the fixture holds now, so a test that swaps in
        // fresh controllers before calling this logs only the new job.
        w->setPrimaryStatusController(primary);
        w->setSecondaryStatusController(secondary);
        primaryLog.attach(*primary);
        secondaryLog.attach(*secondary);
        return w;
    }

    static void run(SimulationVideoWorker& w) { runOnPool(w, 180000); }

    // Exactly one terminal status, the last one.
    void expectOneTerminal(Status::State state) {
        // ASSERT_FALSE returns from this helper on an empty log, so the checks below never read
        // all.back() of an empty vector.
        const std::vector<Status> all = primaryLog.all();
        ASSERT_FALSE(all.empty());
        for (size_t i = 0; i + 1 < all.size(); ++i)
            EXPECT_FALSE(all[i].isTerminal()) << all[i].getMessage().toStdString();
        EXPECT_EQ(all.back().getState(), state) << all.back().getMessage().toStdString();
    }

    // Every file left in the folder, hidden ones and those in sub-folders too, but the print.
    QStringList leftovers() const {
        QStringList files;
        // Dirs is included so that a stray sub-folder shows up as a leftover as well as the files
        // inside it.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(folder).relativeFilePath(it.next());
            if (file != "print.png")
                files << file;
        }
        // Sorted so it can be compared with the tests' alphabetical lists.
        files.sort();
        return files;
    }

    std::shared_ptr<ProjectData> project;
    std::shared_ptr<StatusController> primary = std::make_shared<StatusController>();
    std::shared_ptr<StatusController> secondary = std::make_shared<StatusController>();
    StatusLog primaryLog;
    StatusLog secondaryLog;
    std::shared_ptr<EncoderTrace> trace = std::make_shared<EncoderTrace>();
    std::shared_ptr<CameraController> camera;
};

TEST_F(SimulationVideoWorkerTest, ARunReportsEachFrameAndTurnsTheCameraThroughTheSweep) {
    auto w = standInWorker({}, path("turn.mp4"));
    std::vector<float> turns;
    QObject::connect(camera.get(), &CameraController::cameraUpdated, camera.get(),
                     [&] { turns.push_back(camera->rotation()); }, Qt::DirectConnection);
    QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
    run(*w);

    const QStringList expected{"Initialization",       "Rendering image 1 of 3", "Rendering image 2 of 3",
                               "Rendering image 3 of 3", "Final stage",           "Process completed"};
    EXPECT_EQ(primaryLog.messages(), expected);
    const std::vector<Status> all = primaryLog.all();
    ASSERT_EQ(all.size(), 6u);
    // The values of the first five statuses; the render steps are the share of the three frames
    // already done, rounded: 0, 1/3 = 33.3 shown as 33, 2/3 = 66.7 shown as 67. The terminal
    // status is checked by expectOneTerminal instead.
    const int values[] = {100, 0, 33, 67, 100};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all[i].getValue(), values[i]) << all[i].getMessage().toStdString();
    expectOneTerminal(Status::COMPLETED);

    EXPECT_EQ(trace->begins, 1);
    EXPECT_EQ(trace->ends, 1);
    ASSERT_EQ(turns.size(), 3u);
    ASSERT_EQ(trace->frames.size(), 3u);
    // One turn per frame at start + i * increment.
    const float expectedTurns[] = {-0.1f, 0.0f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(turns[i], expectedTurns[i], 1e-6);
        EXPECT_EQ(trace->frames[i], QSize(32, 24));
    }
    // Auto-load off: nothing read back.
    EXPECT_FALSE(primaryLog.messages().contains("Loading video"));
    EXPECT_EQ(loaded.count(), 0);
}

// With eyesAngle 0.08 each eye sits 0.04 from its frame's angle: frame 1 at 0.05 gives 0.09 and
// 0.01, frame 2 at 0.15 gives 0.19 and 0.11.
TEST_F(SimulationVideoWorkerTest, AnAnaglyphFrameSeesItsTwoViewsHalfTheEyeAngleEitherSide) {
    Job job;
    job.frames = 2;
    job.start = 0.05;
    job.increment = 0.1;
    job.eyesAngle = 0.08;
    job.type = ImageRenderingType::GRAYSCALE_ANAGLYPH;
    auto w = standInWorker(job, path("pair.mp4"));
    std::vector<float> turns;
    QObject::connect(camera.get(), &CameraController::cameraUpdated, camera.get(),
                     [&] { turns.push_back(camera->rotation()); }, Qt::DirectConnection);
    run(*w);
    expectOneTerminal(Status::COMPLETED);
    // Each frame: its own angle, then the left eye at +half, then the right eye at -half.
    const float expected[] = {0.05f, 0.09f, 0.01f, 0.15f, 0.19f, 0.11f};
    ASSERT_EQ(turns.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(turns[i], expected[i], 1e-6) << i;
    // The left eye stands on the viewer's left, as in the screenshot's pairs.
    const auto [left, right] = ScreenshotWorker::eyeAngles(0.0f, 0.08);
    // The sign of the first stereo angle must match the sign of the left eye's angle, so the
    // video's pairs agree in orientation with the screenshot's.
    EXPECT_EQ(ScreenshotWorker::stereoAngles(0.0f, 20.0).first > 0, left > 0);
    EXPECT_GT(left, right);
    // An anaglyph frame is one image of the job's size, not two.
    ASSERT_EQ(trace->frames.size(), 2u);
    EXPECT_EQ(trace->frames[0], QSize(32, 24));
}

TEST_F(SimulationVideoWorkerTest, EachKindOfFrameFillsItsBandsOfTheSecondBar) {
    using Bands = std::vector<std::tuple<QString, int, int>>;
    const struct {
        const char* name;
        ImageRenderingType type;
        bool denoise;
        Bands bands;
    } cases[] = {
        {"single", ImageRenderingType::SINGLE_IMAGE, false, {{"Generating image...", 0, 100}}},
        // Denoising overlaps the next frame's renders: the renders fill the bar either way.
        {"single denoised", ImageRenderingType::SINGLE_IMAGE, true, {{"Generating image...", 0, 100}}},
        {"anaglyph",
         ImageRenderingType::COLOR_ANAGLYPH,
         false,
         {{"Generating left image...", 0, 50}, {"Generating right image...", 50, 100}}},
        {"anaglyph denoised",
         ImageRenderingType::COLOR_ANAGLYPH,
         true,
         {{"Generating left image...", 0, 50}, {"Generating right image...", 50, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSettings::instance()->setValue(SessionProperties::Options::DENOISER_ENABLED, c.denoise);
        // Fresh controllers each case, so the new worker's secondary statuses reach this case's
        // frameLog.
        primary = std::make_shared<StatusController>();
        secondary = std::make_shared<StatusController>();
        StatusLog frameLog;
        // Attached before standInWorker attaches secondaryLog, so frameLog holds only this case's
        // frame progress.
        frameLog.attach(*secondary);
        Job job;
        job.frames = 1;
        job.type = c.type;
        auto w = standInWorker(job, path("bands.mp4"));
        run(*w);
        for (const auto& [message, low, high] : c.bands) {
            // A message that never came gives {-1, -1}, which fails the check on its highest
            // value.
            const auto [seenLow, seenHigh] = frameLog.range(message);
            EXPECT_GE(seenLow, low) << message.toStdString();
            EXPECT_EQ(seenHigh, high) << message.toStdString();
        }
        for (const Status& s : frameLog.all()) {
            EXPECT_FALSE(s.isTerminal()) << s.getMessage().toStdString();
            // Denoising must never show on the second bar; renders alone move it from 0 to 100.
            EXPECT_FALSE(s.getMessage().startsWith("Denoising")) << s.getMessage().toStdString();
        }
        // Denoised or not, every frame reaches the encoder.
        EXPECT_EQ(trace->frames.size(), 1u);
        // A new trace so the next case's frame count starts at zero.
        trace = std::make_shared<EncoderTrace>();
    }
}

TEST_F(SimulationVideoWorkerTest, ACancelAtAnyStageEndsInterruptedWithNothingMoreDone) {
    const struct {
        const char* name;
        QString cancelAt;             // primary message that triggers the Cancel, or empty
        StandInEncoder::Step encoderStep; // else the encoder step that triggers it
        int encoderFrame;
        // A bound rather than an exact count, because frames rendered before a primary-message
        // Cancel may still reach the encoder afterwards.
        int fewestEncoded; // frames rendered before the Cancel may still be on their way in
        int mostEncoded;   // never a frame rendered after it
        int ends;
    } cases[] = {
        // The frame in flight when the Cancel comes is dropped.
        {"during frame 3 of 5", "Rendering image 3 of 5", StandInEncoder::NONE, 0, 0, 2, 0},
        {"while frame 2 goes in", "", StandInEncoder::ADD_FRAME, 2, 2, 2, 0},
        {"during encoding", "", StandInEncoder::END, 0, 5, 5, 1},
        {"before the first frame", "Initialization", StandInEncoder::NONE, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary = std::make_shared<StatusController>();
        secondary = std::make_shared<StatusController>();
        // Cleared directly; no job runs between cases to publish into it.
        primaryLog.statuses.clear();
        trace = std::make_shared<EncoderTrace>();
        Job job;
        job.frames = 5;
        job.autoLoad = true;
        // Captures this case's controller by value, so the Cancel reaches the controller this
        // worker was given, even from the encoder's thread.
        const auto cancel = [controller = primary] { controller->interrupt(); };
        auto w = standInWorker(job, path("cancel.mp4"), [&](StandInEncoder& e) {
            e.hookStep = c.encoderStep;
            e.hookFrame = c.encoderFrame;
            if (c.encoderStep != StandInEncoder::NONE)
                e.hook = cancel;
        });
        if (!c.cancelAt.isEmpty())
            primaryLog.onStatus = [&, cancel](const Status& s) {
                if (s.getMessage() == c.cancelAt)
                    cancel();
            };
        QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
        QSignalSpy failed(w.get(), &SimulationVideoWorker::error);
        run(*w);
        // Reset so the next case, which reuses primaryLog, does not inherit this trigger, which
        // refers to the loop's current case.
        primaryLog.onStatus = {};

        expectOneTerminal(Status::INTERRUPTED);
        EXPECT_EQ(primaryLog.all().back().getMessage(), "Interrupted");
        EXPECT_GE(int(trace->frames.size()), c.fewestEncoded);
        EXPECT_LE(int(trace->frames.size()), c.mostEncoded);
        EXPECT_EQ(trace->ends, c.ends);
        // Auto-load is on, but a cancelled job must not read anything back.
        EXPECT_FALSE(primaryLog.messages().contains("Loading video"));
        if (c.ends == 0) {
            // Without a call to end() the job never announces its final stage.
            EXPECT_FALSE(primaryLog.messages().contains("Final stage"));
        }
        // The unfinished output goes as soon as the job ends.
        EXPECT_TRUE(trace->destroyed);
        // The test expects an interrupt on the primary controller to reach the secondary one too.
        EXPECT_TRUE(secondary->isInterrupted());
        EXPECT_EQ(loaded.count(), 0);
        // A Cancel is not a failure: no error signal comes.
        EXPECT_EQ(failed.count(), 0);
    }
}

TEST_F(SimulationVideoWorkerTest, AFailureOfAnyStepEndsFailedWithItsReason) {
    const struct {
        const char* name;
        StandInEncoder::Step step;
        int frame;
        QSize size;
        QString message;
        int framesEncoded;
    } cases[] = {
        {"begin", StandInEncoder::BEGIN, 0, QSize(32, 24), "Disk full while writing frame 0", 0},
        {"frame 2", StandInEncoder::ADD_FRAME, 2, QSize(32, 24), "Disk full while writing frame 2", 2},
        {"end", StandInEncoder::END, 0, QSize(32, 24), "Disk full while writing frame 0", 3},
        // A render that gives nothing without a Cancel ends the job instead of retrying for ever.
        {"render", StandInEncoder::NONE, 0, QSize(0, 24), "Image 1 of 3 could not be rendered.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary = std::make_shared<StatusController>();
        secondary = std::make_shared<StatusController>();
        primaryLog.statuses.clear();
        trace = std::make_shared<EncoderTrace>();
        Job job;
        // A width of 0 gives renders with nothing in them, the case the render failure checks.
        job.size = c.size;
        job.autoLoad = true;
        auto w = standInWorker(job, path("fail.mp4"), [&](StandInEncoder& e) {
            e.failing = c.step;
            e.failingFrame = c.frame;
        });
        QSignalSpy failed(w.get(), &SimulationVideoWorker::error);
        QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
        run(*w);

        expectOneTerminal(Status::FAILED);
        EXPECT_EQ(primaryLog.all().back().getMessage(), c.message);
        ASSERT_EQ(failed.count(), 1);
        // The error signal carries the same text as the terminal status.
        EXPECT_EQ(failed.first().first().toString(), c.message);
        EXPECT_EQ(int(trace->frames.size()), c.framesEncoded);
        EXPECT_FALSE(primaryLog.messages().contains("Process completed"));
        EXPECT_FALSE(primaryLog.messages().contains("Loading video"));
        EXPECT_TRUE(trace->destroyed);
        EXPECT_EQ(loaded.count(), 0);
    }
}

TEST_F(SimulationVideoWorkerTest, AnImageSequenceAppearsWholeOrNotAtAll) {
    // An older, longer sequence of the same name that the user agreed to replace, and a file of
    // another sequence that must stay.
    for (int i = 1; i <= 4; ++i)
        writeImage(QString("Video_%1.png").arg(i, 3, 10, QChar('0')), Qt::green, QSize(8, 8));
    writeImage("Other_001.png", Qt::green, QSize(8, 8));
    const QStringList old{path("Video_001.png"), path("Video_002.png"), path("Video_003.png"), path("Video_004.png")};

    // Cancelled during the third frame: the older sequence is untouched and no new frame shows.
    {
        Job job;
        auto encoder = std::make_unique<StagedImageVideoEncoder>(path("Video.png"));
        // The four older frames are the files this export may replace.
        encoder->setReplacedFiles(old);
        auto w = worker(renderer(), std::move(encoder), job, path("Video.png"));
        // Interrupts when the third frame's render is announced, so the job stops partway.
        primaryLog.onStatus = [controller = primary](const Status& s) {
            if (s.getMessage() == "Rendering image 3 of 3")
                controller->interrupt();
        };
        run(*w);
        primaryLog.onStatus = {};
        expectOneTerminal(Status::INTERRUPTED);
        const QStringList expected{"Other_001.png", "Video_001.png", "Video_002.png", "Video_003.png",
                                   "Video_004.png"};
        // leftovers() includes hidden files and sub-folders, so any partial frames, finished or
        // not, would show in this list.
        EXPECT_EQ(leftovers(), expected);
        for (const QString& file : old)
            EXPECT_EQ(QImage(file).size(), QSize(8, 8));
    }

    // Finished: three new frames, the old fourth gone, read back in order.
    primary = std::make_shared<StatusController>();
    secondary = std::make_shared<StatusController>();
    primaryLog.statuses.clear();
    Job job;
    job.autoLoad = true;
    auto encoder = std::make_unique<StagedImageVideoEncoder>(path("Video.png"));
    encoder->setReplacedFiles(old);
    auto w = worker(renderer(), std::move(encoder), job, path("Video.png"));
    QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
    run(*w);
    expectOneTerminal(Status::COMPLETED);
    const QStringList expected{"Other_001.png", "Video_001.png", "Video_002.png", "Video_003.png"};
    // Video_004.png, beyond the new three frames, is gone, while Other_001.png of another sequence
    // stays.
    EXPECT_EQ(leftovers(), expected);
    EXPECT_EQ(QImage(path("Video_001.png")).size(), QSize(32, 24));
    EXPECT_TRUE(primaryLog.messages().contains("Loading video"));
    ASSERT_EQ(loaded.count(), 1);
    // The read-back delivers decoded frames of the job's size, in order.
    const auto frames = loaded.first().first().value<std::vector<QImage>>();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].size(), QSize(32, 24));
}

TEST_F(SimulationVideoWorkerTest, AReadBackAboveTheMemoryBudgetIsToldAndTheVideoKept) {
    // Pins the size estimate: 10 frames of 30 x 20 come to 18400 bytes.
    EXPECT_EQ(SimulationVideoWorker::readBackSize(10, 30, 20), 10 * 92 * 20);
    EXPECT_GT(SimulationVideoWorker::defaultReadBackBudget(), 0);

    Job job;
    job.autoLoad = true;
    auto encoder = std::make_unique<StagedImageVideoEncoder>(path("Big.png"));
    auto w = worker(renderer(), std::move(encoder), job, path("Big.png"));
    // Three frames of 32 x 24 take 6912 bytes: one byte short of them.
    w->setReadBackBudget(SimulationVideoWorker::readBackSize(3, 32, 24) - 1);
    QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
    QSignalSpy loadFailed(w.get(), &SimulationVideoWorker::loadFailed);
    QSignalSpy failed(w.get(), &SimulationVideoWorker::error);
    run(*w);
    // Going over the budget does not fail the job: it still completes, tells loadFailed and leaves
    // the file in place.
    expectOneTerminal(Status::COMPLETED);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(loadFailed.count(), 1);
    EXPECT_TRUE(loadFailed.first().first().toString().contains("more than")) << loadFailed.first().first().toString().toStdString();
    // The last frame of the sequence remains on disk.
    EXPECT_TRUE(QFileInfo::exists(path("Big_003.png")));

    // A back-and-forth video reads back twice its frames.
    primary = std::make_shared<StatusController>();
    // Fresh controllers for the second job; its completion is not checked here.
    secondary = std::make_shared<StatusController>();
    auto webm = std::make_unique<WebmVideoEncoder>(path("Big.webm"), 32, 24, 24, true, QString());
    auto w2 = worker(renderer(), std::move(webm), job, path("Big.webm"));
    w2->setBackAndForth(true);
    // Back and forth turns three rendered frames into six to read back, so a budget one byte short
    // of six frames must be refused.
    w2->setReadBackBudget(SimulationVideoWorker::readBackSize(6, 32, 24) - 1);
    QSignalSpy loadFailed2(w2.get(), &SimulationVideoWorker::loadFailed);
    run(*w2);
    EXPECT_EQ(loadFailed2.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(path("Big.webm")));
}

// Frames ffprobe counts in the file's video stream; -1 when it cannot tell.
int probedFrames(const QString& file) {
    // Asks ffprobe to decode the first video stream and print only its frame count.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", file});
    // waitForFinished returns false when ffprobe cannot start or runs past 60 seconds, so those
    // cases, like a non-zero exit, give -1.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int frames = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? frames : -1;
}

TEST_F(SimulationVideoWorkerTest, RealExportsHoldTheirFramesAndReadBack) {
    // Looked up once; without ffprobe the video files' frame counts go unchecked and only the
    // read-back is compared.
    const bool haveProbe = !QStandardPaths::findExecutable("ffprobe").isEmpty();
    const struct {
        const char* name;
        QString file;
        bool backAndForth;
        int frames; // in the file
    } cases[] = {
        {"mp4", "turn.mp4", false, 4},
        {"mp4 back and forth", "both.mp4", true, 8},
        {"webm", "turn.webm", false, 4},
        {"png sequence", "Video.png", false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        primary = std::make_shared<StatusController>();
        secondary = std::make_shared<StatusController>();
        primaryLog.statuses.clear();
        Job job;
        job.frames = 4;
        job.start = -0.2;
        job.increment = 0.1;
        job.size = QSize(64, 48);
        job.autoLoad = true;
        const QString output = path(c.file);
        std::unique_ptr<VideoEncoder> encoder;
        // The encoder is chosen by the output's suffix; anything else becomes a PNG sequence.
        if (c.file.endsWith(".mp4"))
            encoder = std::make_unique<Mp4VideoEncoder>(output, 64, 48, 24, c.backAndForth, QString());
        else if (c.file.endsWith(".webm"))
            encoder = std::make_unique<WebmVideoEncoder>(output, 64, 48, 24, c.backAndForth, QString());
        else
            encoder = std::make_unique<StagedImageVideoEncoder>(output);
        auto w = worker(renderer(), std::move(encoder), job, output);
        w->setBackAndForth(c.backAndForth);
        QSignalSpy loaded(w.get(), &SimulationVideoWorker::videoLoaded);
        run(*w);
        expectOneTerminal(Status::COMPLETED);
        ASSERT_EQ(loaded.count(), 1);
        const auto frames = loaded.first().first().value<std::vector<QImage>>();
        // The read-back must hold as many frames as the file.
        EXPECT_EQ(int(frames.size()), c.frames);
        if (!frames.empty()) {
            EXPECT_EQ(frames.front().size(), QSize(64, 48));
        }
        if (c.file.endsWith(".png")) {
            for (int i = 1; i <= 4; ++i)
                EXPECT_TRUE(QFileInfo::exists(path(QString("Video_%1.png").arg(i, 3, 10, QChar('0')))));
            // Exactly four numbered images and no fifth.
            EXPECT_FALSE(QFileInfo::exists(path("Video_005.png")));
        } else if (haveProbe) {
            EXPECT_EQ(probedFrames(output), c.frames);
        }
    }
    // Nothing temporary left beside the outputs.
    for (const QString& file : leftovers())
        EXPECT_FALSE(file.startsWith('.')) << file.toStdString();
}

} // namespace
} // namespace tavrimond
