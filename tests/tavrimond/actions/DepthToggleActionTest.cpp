/*
 * Checks the depth and refocus toggle actions. Each action runs a generation in the global thread
 * pool, reports it through started, cancelled, failed and completed signals, and stores the
 * results into the file record. SignalLog turns those signals into one ordered list that each test
 * compares against an exact expected sequence. GlobalPoolBlocker keeps runs queued so that
 * superseding, cancelling and destroying can happen before any run starts. The fixture's TearDown
 * drains the pool and then checks that every file-record change arrived on the GUI thread. The
 * bokeh tests add a blur threshold check and a two-step store: first the depth map, then the
 * refocused image.
 */
#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/DepthToggleAction.h"
#include "depth/DepthEstimatorService.h"

#include "DepthActionTestSupport.h"
#include "tests/support/GlobalPoolBlocker.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// The life of a toggle's generations as one list of signal names (with their argument).
template <typename Action>
class SignalLog {
public:
    // Each signal appends one entry. The failure entry carries the error text and the completion
    // entry carries the file name, so tests can compare whole sequences as strings.
    explicit SignalLog(Action& action) {
        QObject::connect(&action, &Action::generationStarted, [this] { events << "started"; });
        QObject::connect(&action, &Action::generationCancelled, [this] { events << "cancelled"; });
        QObject::connect(&action, &Action::generationFailed, [this](const QString& e) { events << "failed:" + e; });
        QObject::connect(&action, &Action::generationCompleted,
                         [this](std::shared_ptr<FileData> f) { events << "completed:" + f->fileName(); });
        QObject::connect(&action, &Action::statusUpdate, [this](const Status& s) { messages << s.getMessage(); });
    }
    // A cancelled entry is not an end, because a superseded run is followed by a new started. Only
    // completed or failed closes a sequence.
    bool ended() const {
        return !events.isEmpty() && (events.last().startsWith("completed") || events.last().startsWith("failed"));
    }
    QStringList events;
    QStringList messages;
};

// Depth counts as present only if the generated flag is set and both the thumbnail and the full
// depth image are non-empty.
bool hasDepth(const std::shared_ptr<FileData>& f) {
    return f->isDepthThumbnailGenerated() && !f->depthThumbnail().isEmpty() && !f->depthImage().isEmpty();
}

// The refocus check mirrors hasDepth, but for the bokeh flag and the refocused thumbnail and
// image.
bool hasRefocus(const std::shared_ptr<FileData>& f) {
    return f->isBokehImageGenerated() && !f->refocusedThumbnail().isEmpty() && !f->refocusedImage().isEmpty();
}

// Runs first in this program, before any test has loaded the model into the process-wide service.
TEST(DepthToggleModelMissing, ReportsTheMissingModelAndStoresNothing) {
    // The estimator service is process-wide. Once any test has loaded the model, a missing file
    // could no longer be observed, so the test is skipped.
    if (DepthEstimatorService::instance()->getEstimator())
        GTEST_SKIP() << "a depth model is already loaded in this process";
    ModelFolder folder(false);
    // ResourceFinder may find the model somewhere other than the empty working folder. In that
    // case the missing-model path cannot be reached.
    if (!common::ResourceFinder::find(DepthEstimatorService::MODEL_FILE_NAME).isEmpty())
        GTEST_SKIP() << "a real depth model lies beside the program";
    FilesData files;
    auto file = writeSource(folder.path(), "a.png");
    files.append(file);

    DepthToggleAction action;
    SignalLog log(action);
    action.process(file);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    // A missing model still reports started first, then fails with the service's own not-found
    // message.
    EXPECT_EQ(log.events, QStringList({"started", "failed:" + DepthEstimatorService::modelNotFoundMessage()}));
    EXPECT_FALSE(file->isDepthThumbnailGenerated());
    EXPECT_TRUE(file->depthImage().isEmpty());
}

// Members are built in declaration order. The working folder with the model is therefore set
// before any file is written, and the watch attaches to files only after files exists.
class DepthToggleActionTest : public ::testing::Test {
protected:
    ModelFolder folder{true};
    FilesData files;
    ChangeThreadWatch watch{files};

    std::shared_ptr<FileData> source(const QString& name) {
        auto file = writeSource(folder.path(), name);
        files.append(file);
        return file;
    }
    // Draining first lets late background changes reach the watch before the off-GUI-thread count
    // is checked.
    void TearDown() override {
        drainBackgroundWork();
        EXPECT_EQ(watch.offGuiThreadCount(), 0) << "a file record was changed off the GUI thread";
    }
};

TEST_F(DepthToggleActionTest, StoresTheDepthMapBeforeReportingCompletion) {
    auto file = source("a.png");
    DepthToggleAction action;
    SignalLog log(action);
    bool readyWhenReported = false;
    // The readiness check runs inside the completion handler. This proves the depth map is stored
    // before the completion is reported, not just some time afterwards.
    QObject::connect(&action, &DepthToggleAction::generationCompleted,
                     [&](const std::shared_ptr<FileData>& f) { readyWhenReported = DepthToggleAction::isDepthMapReady(f); });

    action.process(file);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    EXPECT_EQ(log.events, QStringList({"started", "completed:a.png"}));
    EXPECT_TRUE(readyWhenReported);
    EXPECT_TRUE(hasDepth(file));
    EXPECT_FALSE(file->isBokehImageGenerated());
    const QImage preview = QImage::fromData(file->depthImage());
    // 96×64 scaled to fit 2000×2000 keeping its aspect ratio gives 2000×1333, so the preview is
    // enlarged up to the working size.
    EXPECT_EQ(preview.size(), QSize(96, 64).scaled(2000, 2000, Qt::KeepAspectRatio)) << "the preview fits the working size";
    // The status message can arrive after the completion signal, hence the separate wait.
    ASSERT_TRUE_WITHIN(log.messages.contains("Depth estimation complete"), 10000);
    EXPECT_GT(watch.changeCount(), 0);
}

// Cancelling while idle emits nothing. A null file or one already marked as generated is skipped
// without cancelling or restarting the running generation.
TEST_F(DepthToggleActionTest, SkipsEmptyAndFinishedFilesWithoutTouchingTheRunningGeneration) {
    auto running = source("running.png");
    auto done = source("done.png");
    done->setDepthThumbnailGenerated(true);
    DepthToggleAction action;
    SignalLog log(action);
    action.cancelGeneration(); // idle: nothing to report
    EXPECT_TRUE(log.events.isEmpty());

    action.process(running);
    for (const auto& skipped : {std::shared_ptr<FileData>(), done})
        action.process(skipped);
    // This is checked right after the skipped calls, so started must be the only entry.
    EXPECT_EQ(log.events, QStringList({"started"}));
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    EXPECT_EQ(log.events, QStringList({"started", "completed:running.png"}));
}

TEST_F(DepthToggleActionTest, OnlyTheLatestOfSupersededRunsIsStoredAndReported) {
    // A, B, then A again: the first run of A must not pass for the last one.
    auto a = source("a.png");
    auto b = source("b.png");
    DepthToggleAction action;
    SignalLog log(action);
    {
        // The blocker keeps all pool threads busy. Each new request therefore supersedes one still
        // waiting in the queue, which produces a cancelled entry after each of the first two
        // started entries.
        test::GlobalPoolBlocker blocker; // all three runs wait in the queue
        ASSERT_TRUE(blocker.isHolding());
        action.process(a);
        action.process(b);
        action.process(a);
    }
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    // Draining after the end gives any late outcome of a superseded run the chance to appear in
    // the log, where the exact comparison would catch it.
    drainBackgroundWork();
    EXPECT_EQ(log.events, QStringList({"started", "cancelled", "started", "cancelled", "started", "completed:a.png"}));
    EXPECT_TRUE(hasDepth(a));
    EXPECT_FALSE(b->isDepthThumbnailGenerated());
}

// Turning the toggle on starts nothing. Turning it off cancels the queued run, and the explicit
// cancelGeneration afterwards must not add a second cancelled entry.
TEST_F(DepthToggleActionTest, TogglingOffCancelsOnceAndTheLateOutcomeIsDropped) {
    auto file = source("a.png");
    DepthToggleAction action;
    action.setChecked(true);
    SignalLog log(action);
    EXPECT_TRUE(log.events.isEmpty()) << "toggling on starts nothing";
    {
        test::GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        action.process(file);
        action.setChecked(false);
        action.cancelGeneration();
    }
    drainBackgroundWork();
    EXPECT_EQ(log.events, QStringList({"started", "cancelled"}));
    EXPECT_FALSE(file->isDepthThumbnailGenerated());

    // Nothing is stuck: a new request runs to its end.
    action.process(file);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    EXPECT_EQ(log.events.last(), "completed:a.png");
}

// The file is overwritten with text so that decoding fails. The failure message names the file
// path, and a second request for the same file must start again rather than stay stuck.
TEST_F(DepthToggleActionTest, AnUnreadableImageFailsOnceAndCanBeTriedAgain) {
    auto file = source("broken.png");
    QFile broken(file->filePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not an image");
    broken.close();

    DepthToggleAction action;
    SignalLog log(action);
    action.process(file);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    EXPECT_EQ(log.events, QStringList({"started", "failed:Failed to load image: " + file->filePath()}));
    EXPECT_FALSE(file->isDepthThumbnailGenerated());

    action.process(file);
    // A second started and its end make four entries, at which point the third entry can be
    // checked.
    ASSERT_TRUE_WITHIN(log.events.size() == 4, 30000);
    EXPECT_EQ(log.events.at(2), "started");
}

// The cancelled handler is connected before the action is destroyed while its run is still queued.
// Destruction must emit no signal at all and leave the record untouched.
TEST_F(DepthToggleActionTest, DestroyingTheActionMidRunReportsAndStoresNothing) {
    auto file = source("a.png");
    int signalsSeen = 0;
    {
        test::GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        auto action = std::make_unique<DepthToggleAction>();
        action->process(file);
        QObject::connect(action.get(), &DepthToggleAction::generationCancelled, [&] { ++signalsSeen; });
        action.reset();
    }
    drainBackgroundWork();
    EXPECT_EQ(signalsSeen, 0);
    EXPECT_FALSE(file->isDepthThumbnailGenerated());
}

// Reuses the model folder, the files list and the GUI-thread check from the depth fixture.
class BokehToggleActionTest : public DepthToggleActionTest {};

TEST_F(BokehToggleActionTest, StoresTheDepthMapThenTheRefocusedImage) {
    auto file = source("a.png");
    BokehToggleAction action;
    SignalLog log(action);
    QList<QList<FileData::Role>> changes;
    QObject::connect(&files, &FilesData::dataChanged,
                     [&](qsizetype, const QList<FileData::Role>& roles) { changes << roles; });

    // Focus point (0.5, 0.5) with blur 4. Two dataChanged notices are expected: the first carries
    // the depth role and the second carries the refocused role without the depth role again.
    action.process(file, QPointF(0.5, 0.5), 4.0f);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    EXPECT_EQ(log.events, QStringList({"started", "completed:a.png"}));
    EXPECT_TRUE(hasDepth(file));
    EXPECT_TRUE(hasRefocus(file));
    ASSERT_EQ(changes.size(), 2) << "one change for the depth map, one for the refocused image";
    EXPECT_TRUE(changes[0].contains(FileData::DepthImageRole));
    EXPECT_TRUE(changes[1].contains(FileData::RefocusedImageRole));
    EXPECT_FALSE(changes[1].contains(FileData::DepthImageRole));
    EXPECT_TRUE(log.messages.contains("Depth-of-Field Blur"));
}

// 0.0001 is the smallest blur that starts a run; 0.00009, zero, negative, NaN and infinity are
// refused. A refusal emits nothing, not even started.
TEST_F(BokehToggleActionTest, RefusesBlurBelowTheThresholdOrNotFinite) {
    struct Case {
        float blur;
        bool starts;
    };
    const Case cases[] = {{0.0f, false},
                          {0.00009f, false},
                          {-1.0f, false},
                          {std::numeric_limits<float>::quiet_NaN(), false},
                          {std::numeric_limits<float>::infinity(), false},
                          {0.0001f, true}};
    for (const Case& c : cases) {
        // The name is numbered by the current list size, so each case writes a new file.
        auto file = source(QString("blur%1.png").arg(files.size()));
        BokehToggleAction action;
        SignalLog log(action);
        action.process(file, QPointF(0.5, 0.5), c.blur);
        // This is checked right after process, because an accepted run emits started immediately.
        EXPECT_EQ(!log.events.isEmpty(), c.starts) << "blur " << c.blur;
        if (c.starts) {
            ASSERT_TRUE_WITHIN(log.ended(), 30000);
        }
    }
}

// The file already refocused is skipped without cancelling the pending run. The last request for
// a, at a new focus point, supersedes its first run, and only that last run completes.
TEST_F(BokehToggleActionTest, ASupersededRunOfTheSameFileIsNeverReported) {
    auto a = source("a.png");
    auto b = source("b.png");
    auto done = source("done.png");
    done->setBokehImageGenerated(true);
    BokehToggleAction action;
    SignalLog log(action);
    {
        test::GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        action.process(a, QPointF(0.2, 0.2), 3.0f);
        action.process(b, QPointF(0.2, 0.2), 3.0f);
        action.process(done, QPointF(0.2, 0.2), 3.0f); // skipped: already refocused
        action.process(a, QPointF(0.8, 0.8), 3.0f);
    }
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    drainBackgroundWork();
    EXPECT_EQ(log.events, QStringList({"started", "cancelled", "started", "cancelled", "started", "completed:a.png"}));
    EXPECT_TRUE(hasRefocus(a));
    EXPECT_FALSE(b->isBokehImageGenerated());
}

// When the depth stage fails, exactly one failed entry follows started. No second failure comes
// from the refocus stage, and neither flag is set.
TEST_F(BokehToggleActionTest, AnUnreadableImageFailsExactlyOnce) {
    auto file = source("broken.png");
    QFile broken(file->filePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not an image");
    broken.close();

    BokehToggleAction action;
    SignalLog log(action);
    action.process(file, QPointF(0.5, 0.5), 2.0f);
    ASSERT_TRUE_WITHIN(log.ended(), 30000);
    drainBackgroundWork();
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_TRUE(log.events[1].startsWith("failed:Failed to load image: ")) << log.events[1].toStdString();
    EXPECT_FALSE(file->isDepthThumbnailGenerated());
    EXPECT_FALSE(file->isBokehImageGenerated());
}

// Turning the toggle on and then off while the run is still queued cancels it once, so no
// refocused image is stored.
TEST_F(BokehToggleActionTest, CancelDuringTheRunKeepsNoRefocusedImage) {
    auto file = source("a.png");
    BokehToggleAction action;
    SignalLog log(action);
    {
        test::GlobalPoolBlocker blocker;
        ASSERT_TRUE(blocker.isHolding());
        action.process(file, QPointF(0.5, 0.5), 2.0f);
        action.setChecked(true);
        action.setChecked(false);
    }
    drainBackgroundWork();
    EXPECT_EQ(log.events, QStringList({"started", "cancelled"}));
    EXPECT_FALSE(file->isBokehImageGenerated());
}

} // namespace
