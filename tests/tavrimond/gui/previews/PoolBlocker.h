// Holds every thread of the global pool busy until released, so that background jobs started
// meanwhile stay queued (their futures count as running) and a test controls when they run.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace tavrimond::test {

class PoolBlocker {
public:
    PoolBlocker() : threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                started.release();
                gate.acquire();
            });
        started.acquire(threads);
    }
    ~PoolBlocker() { release(); }
    void release() {
        if (released)
            return;
        released = true;
        gate.release(threads);
    }

private:
    int threads;
    bool released = false;
    QSemaphore started;
    QSemaphore gate;
};

} // namespace tavrimond::test
