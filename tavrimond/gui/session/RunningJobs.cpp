// Background jobs of the running program.
#include "tavrimond/gui/session/RunningJobs.h"

#include "common/OpenTemporaryFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace tavrimond {

RunningJobs& RunningJobs::getInstance() {
    static RunningJobs instance;
    return instance;
}

namespace {

void interrupt(const RunningJobs::Channels& channels) {
    for (const auto& channel : channels)
        if (channel)
            channel->interrupt();
}

} // namespace

void RunningJobs::add(const QFuture<void>& future, Channels channels) {
    bool stopNow = false;
    {
        QMutexLocker locker(&lock);
        pruneEnded();
        jobs.push_back(Job{future, channels});
        stopNow = stopping;
    }
    // A job started while the program ends (from a queued call) is stopped with the others. The
    // channels are interrupted outside the lock: their listeners run at once.
    if (stopNow)
        interrupt(channels);
}

int RunningJobs::count() {
    QMutexLocker locker(&lock);
    pruneEnded();
    return int(jobs.size());
}

void RunningJobs::pruneEnded() {
    std::erase_if(jobs, [](const Job& job) { return job.future.isFinished(); });
}

bool RunningJobs::stopAll(std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    std::vector<Channels> running;
    {
        QMutexLocker locker(&lock);
        stopping = true;
        for (const Job& job : jobs)
            running.push_back(job.channels);
    }
    for (const Channels& channels : running)
        interrupt(channels);
    for (;;) {
        // Queued calls only: a job relaying its progress to this thread waits for them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (count() == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void RunningJobs::endWithoutWaiting(int status) {
    // A removal hung on a dead share must not keep the program from ending.
    OpenTemporaryFiles::removeAll(std::chrono::seconds(2));
    std::_Exit(status);
}

} // namespace tavrimond
