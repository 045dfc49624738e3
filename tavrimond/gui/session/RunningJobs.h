// The background jobs the window has started and that have not ended yet. The end of the program
// interrupts them and waits for them before the window and the temporary folder go: a job left
// running would report to objects that are gone and write into a folder that is being removed.
// Every action that starts a job hands its future and its status channels in here.
#pragma once

#include "common/StatusController.h"

#include <QFuture>
#include <QMutex>

#include <chrono>
#include <memory>
#include <vector>

namespace tavrimond {

class RunningJobs {
public:
    using Channels = std::vector<std::shared_ptr<StatusController>>;

    // The jobs of the running program.
    static RunningJobs& getInstance();

    RunningJobs() = default;
    RunningJobs(const RunningJobs&) = delete;
    RunningJobs& operator=(const RunningJobs&) = delete;

    // Keeps the job until its future has ended; stopping it interrupts every one of its channels.
    // Callable from any thread.
    void add(const QFuture<void>& future, Channels channels);
    template <typename T> void add(const QFuture<T>& future, Channels channels) {
        add(QFuture<void>(future), std::move(channels));
    }

    // Jobs whose future has not ended.
    int count();

    // Interrupts every job, and every job added from now on, then waits until all have ended or
    // the bound has passed; true when none is left. Meanwhile the queued calls sent to the calling
    // thread are delivered (jobs may wait for their progress to be relayed there), but nothing
    // else: no watcher's end, no timer, no input, so no box can open while the program ends.
    bool stopAll(std::chrono::milliseconds bound);

    // Ends the program at once with `status`, for jobs that did not stop within the bound: no
    // destructor runs, as one would take the window or the thread pool from under a job still
    // using them. The saves' own cleanup is among what does not run, so the named temporary
    // files of the saves under way are removed first, for two seconds at most: a file on a hung
    // share does not keep the program from ending.
    [[noreturn]] static void endWithoutWaiting(int status);

private:
    struct Job {
        QFuture<void> future;
        Channels channels;
    };

    // Forgets the jobs that have ended; the lock is held.
    void pruneEnded();

    QMutex lock;
    std::vector<Job> jobs;
    bool stopping = false;
};

} // namespace tavrimond
