// Holds the jobs that actions start on the global thread pool until the test opens the gate,
// so that a test can cancel a job, change the project or remove a folder before the job runs,
// whatever the speed of the machine. Painting can need the global pool too, so the gate is
// closed only while nothing paints: from the accept of the action's last file dialog (whose
// updates are switched off first) until the test opens it again.
#pragma once

#include "ActionTestSupport.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace tavrimond::testing {

class GlobalPoolGate {
public:
    GlobalPoolGate() : pool(QThreadPool::globalInstance()), maxThreads(pool->maxThreadCount()) {}
    ~GlobalPoolGate() { open(); }
    GlobalPoolGate(const GlobalPoolGate&) = delete;
    GlobalPoolGate& operator=(const GlobalPoolGate&) = delete;

    void close() {
        if (closed)
            return;
        closed = true;
        pool->setMaxThreadCount(1);
        // The holder shares the semaphores: woken late by open(), it may still be inside one of
        // them when the gate is gone.
        pool->start([semaphores = semaphores] {
            semaphores->entered.release();
            semaphores->gate.acquire();
        });
        // Bounded, so that a pool kept busy by other work fails the test instead of hanging it.
        EXPECT_TRUE(semaphores->entered.tryAcquire(1, 30000)) << "the pool never ran the gate's holder";
    }

    // Lets the held jobs run, on the pool's usual number of threads.
    void open() {
        if (!closed || opened)
            return;
        opened = true;
        pool->setMaxThreadCount(maxThreads);
        semaphores->gate.release();
    }

private:
    struct Semaphores {
        QSemaphore entered;
        QSemaphore gate;
    };
    QThreadPool* pool;
    int maxThreads;
    std::shared_ptr<Semaphores> semaphores = std::make_shared<Semaphores>();
    bool closed = false;
    bool opened = false;
};

// Types the path (a name in the dialog's folder, or an absolute path), accepts the file dialog
// without letting it paint again, and closes the gate: the job the action submits next waits
// for open(). "after" runs last (to remove the chosen folder, for instance).
inline ModalScript::Step acceptFileAndHold(GlobalPoolGate& gate, const QString& typed, QString* title = nullptr,
                                           std::function<void()> after = {}) {
    return [&gate, typed, title, after](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return modal->close(), void();
        if (title)
            *title = dialog->windowTitle();
        dialog->setUpdatesEnabled(false);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
        gate.close();
        if (after)
            after();
    };
}

} // namespace tavrimond::testing
