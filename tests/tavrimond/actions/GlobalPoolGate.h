// Holds the jobs that actions start on the global thread pool until the test opens the gate,
// so that a test can cancel a job, change the project or remove a folder before the job runs,
// whatever the speed of the machine. Qt itself uses the global pool while painting, so the gate
// is closed only for the moment when nothing is painted: right before the action submits its
// job (the last file dialog's accept) until the test opens it again.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace tavrimond::testing {

class GlobalPoolGate {
public:
    GlobalPoolGate() : pool(QThreadPool::globalInstance()), maxThreads(pool->maxThreadCount()) {}
    ~GlobalPoolGate() { open(); }

    void close() {
        if (closed)
            return;
        closed = true;
        pool->setMaxThreadCount(1);
        pool->start([this] {
            entered.release();
            gate.acquire();
        });
        entered.acquire();
    }

    // Lets the held jobs run, on the pool's usual number of threads.
    void open() {
        if (!closed || opened)
            return;
        opened = true;
        pool->setMaxThreadCount(maxThreads);
        gate.release();
    }

private:
    QThreadPool* pool;
    int maxThreads;
    QSemaphore entered;
    QSemaphore gate;
    bool closed = false;
    bool opened = false;
};

} // namespace tavrimond::testing
