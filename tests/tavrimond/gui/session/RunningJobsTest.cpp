// The running jobs at the end of the program: every one is interrupted and waited for, a job
// that waits for its progress to reach the GUI thread still ends, a job that ignores the
// interruption is given up after the bound, no watcher's end runs during the wait, and a program
// that ends without such a job leaves none of its named temporary files behind.
#include "tavrimond/gui/session/RunningJobs.h"

#include "common/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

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

// On a file system without unnamed temporary files (FAT, NFS, SMB) a save in progress has a
// hidden name beside its target. A job that never looks at its channel outlives the wait at the
// end, and the program ends without unwinding: the file must go all the same. Run in a child
// process, as the program really ends.
TEST(RunningJobsDeathTest, EndingWithoutAJobThatIgnoresItsChannelLeavesNoNamedTemporaryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("print.png"));
    const auto leftovers = [&dir] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    EXPECT_EXIT(
        {
            SaveFile::setUnnamedFilesAllowed(false);
            QSemaphore writing;
            // A plain thread: the pool's threads are not there in a forked child.
            std::thread([&writing, target] {
                SaveFile file(target);
                const bool opened = file.open() && file.write(QByteArray("half a print"));
                writing.release();
                if (opened) {
                    QSemaphore never;
                    never.acquire();
                }
            }).detach();
            writing.acquire();
            if (leftovers().size() != 1) {
                std::fputs("the save made no named temporary file\n", stderr);
                std::_Exit(3);
            }
            RunningJobs jobs;
            QFutureInterface<void> job;
            job.reportStarted();
            jobs.add(job.future(), {std::make_shared<StatusController>()});
            if (!jobs.stopAll(100ms))
                RunningJobs::endWithoutWaiting(0);
            std::fputs("the job was taken for stopped\n", stderr);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(leftovers().join(", ").toStdString(), "");
}

} // namespace
} // namespace tavrimond
