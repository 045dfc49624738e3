// Holds every thread of the global pool busy until released, so that background jobs started
// meanwhile wait in the pool's queue (their futures are not finished) and the test decides when
// they run, whatever the speed of the machine.
#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace tavrimond::test {

class GlobalPoolBlocker {
public:
    GlobalPoolBlocker() : gate(std::make_shared<Gate>()), threads(QThreadPool::globalInstance()->maxThreadCount()) {
        // The holders share the gate with the blocker: a holder woken late by release() may still
        // be inside the semaphore when the blocker is gone, so the gate lives until the last one
        // has left it.
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([gate = gate] {
                gate->entered.release();
                gate->open.acquire();
                gate->left.release();
            });
        holding = gate->entered.tryAcquire(threads, BOUND_MS);
    }
    ~GlobalPoolBlocker() { release(); }
    GlobalPoolBlocker(const GlobalPoolBlocker&) = delete;
    GlobalPoolBlocker& operator=(const GlobalPoolBlocker&) = delete;

    // False when other work kept a pool thread busy, so queued jobs may run before release().
    bool isHolding() const { return holding; }

    // Opens the gate and waits until every holder has gone, so the pool has all its threads back.
    void release() {
        if (released)
            return;
        released = true;
        gate->open.release(threads);
        gate->left.tryAcquire(threads, BOUND_MS);
    }

private:
    struct Gate {
        QSemaphore entered;
        QSemaphore open;
        QSemaphore left;
    };
    static constexpr int BOUND_MS = 30000;

    std::shared_ptr<Gate> gate;
    int threads;
    bool holding = false;
    bool released = false;
};

} // namespace tavrimond::test
