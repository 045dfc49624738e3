// Holds the jobs that actions start on the global thread pool until the test opens the gate,
// so that a test can cancel a job, change the project or remove a folder before the job runs,
// whatever the speed of the machine.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace tavrimond::testing {

class GlobalPoolGate {
public:
    GlobalPoolGate() : pool(QThreadPool::globalInstance()), maxThreads(pool->maxThreadCount()) {
        pool->setMaxThreadCount(1);
        pool->start([this] {
            entered.release();
            gate.acquire();
        });
        entered.acquire();
    }
    ~GlobalPoolGate() { open(); }

    // Lets the held jobs run, on the pool's usual number of threads.
    void open() {
        if (opened)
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
    bool opened = false;
};

} // namespace tavrimond::testing
