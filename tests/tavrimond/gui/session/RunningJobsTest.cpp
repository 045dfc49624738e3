// The running jobs at the end of the program: every one is interrupted and waited for, a job
// that waits for its progress to reach the GUI thread still ends, a job that ignores the
// interruption is given up after the bound, and no watcher's end runs during the wait.
#include "tavrimond/gui/session/RunningJobs.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace tavrimond {
namespace {

using namespace std::chrono_literals;

// Generous: a loaded machine may take long to start a pool thread.
constexpr auto STOP_BOUND = 60s;

// A job that polls its channel, as every job of the window does, until it is interrupted.
QFuture<void> pollingJob(std::shared_ptr<StatusController> channel, std::atomic<bool>& sawInterruption) {
    return QtConcurrent::run(QThreadPool::globalInstance(), [channel, &sawInterruption] {
        while (!channel->isInterrupted())
            QThread::msleep(5);
        sawInterruption = true;
    });
}

TEST(RunningJobsTest, StopAllInterruptsEveryJobThroughAnyOfItsChannelsAndWaitsForItsEnd) {
    RunningJobs jobs;
    auto first = std::make_shared<StatusController>();
    auto primary = std::make_shared<StatusController>();
    auto secondary = std::make_shared<StatusController>();
    std::atomic<bool> firstStopped = false;
    std::atomic<bool> secondStopped = false;
    jobs.add(pollingJob(first, firstStopped), {first});
    // The second job listens to its secondary channel only; both of its channels are interrupted.
    jobs.add(pollingJob(secondary, secondStopped), {primary, secondary});
    EXPECT_EQ(jobs.count(), 2);

    EXPECT_TRUE(jobs.stopAll(STOP_BOUND));
    EXPECT_TRUE(firstStopped);
    EXPECT_TRUE(secondStopped);
    EXPECT_TRUE(primary->isInterrupted());
    EXPECT_EQ(jobs.count(), 0);
}

TEST(RunningJobsTest, AJobWaitingForAQueuedCallOnTheWaitingThreadStillEnds) {
    RunningJobs jobs;
    auto channel = std::make_shared<StatusController>();
    QObject receiver;
    std::atomic<bool> relayed = false;
    // Like a job that relays its last progress to the GUI thread and waits until it has arrived.
    const QFuture<void> job =
        QtConcurrent::run(QThreadPool::globalInstance(), [channel, &receiver, &relayed] {
            while (!channel->isInterrupted())
                QThread::msleep(5);
            auto arrived = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(
                &receiver,
                [arrived, &relayed] {
                    relayed = true;
                    arrived->release();
                },
                Qt::QueuedConnection);
            // Bounded beyond the wait, so that a wait that never delivers fails instead of hanging.
            arrived->tryAcquire(1, 90000);
        });
    jobs.add(job, {channel});

    EXPECT_TRUE(jobs.stopAll(STOP_BOUND));
    EXPECT_TRUE(relayed);
}

TEST(RunningJobsTest, NoWatchersEndRunsWhileTheProgramWaitsForItsJobs) {
    RunningJobs jobs;
    auto channel = std::make_shared<StatusController>();
    std::atomic<bool> stopped = false;
    const QFuture<void> job = pollingJob(channel, stopped);
    // What a watcher's end does in the window (close a dialog, tell a failure in a box) must not
    // happen while the window is going.
    QFutureWatcher<void> watcher;
    bool finishedSeen = false;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, [&finishedSeen] { finishedSeen = true; });
    watcher.setFuture(job);
    jobs.add(job, {channel});

    EXPECT_TRUE(jobs.stopAll(STOP_BOUND));
    EXPECT_FALSE(finishedSeen);
}

TEST(RunningJobsTest, AJobThatIgnoresTheInterruptionIsGivenUpAfterTheBound) {
    RunningJobs jobs;
    auto channel = std::make_shared<StatusController>();
    auto release = std::make_shared<QSemaphore>();
    QFuture<void> job = QtConcurrent::run(QThreadPool::globalInstance(), [release] { release->acquire(); });
    jobs.add(job, {channel});

    EXPECT_FALSE(jobs.stopAll(200ms));
    EXPECT_TRUE(channel->isInterrupted());
    EXPECT_EQ(jobs.count(), 1);

    release->release();
    job.waitForFinished();
    EXPECT_EQ(jobs.count(), 0);
}

TEST(RunningJobsTest, AJobStartedOnceTheProgramEndsIsInterruptedAtOnce) {
    RunningJobs jobs;
    ASSERT_TRUE(jobs.stopAll(STOP_BOUND));

    auto channel = std::make_shared<StatusController>();
    std::atomic<bool> stopped = false;
    jobs.add(pollingJob(channel, stopped), {channel});
    EXPECT_TRUE(channel->isInterrupted());
    EXPECT_TRUE(jobs.stopAll(STOP_BOUND));
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace tavrimond
