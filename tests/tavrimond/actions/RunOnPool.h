#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace tavrimond::testing {

// Runs a job's onStarted on the pool as its action does and waits for its end, the GUI thread's
// events flowing meanwhile (a renderer hands its progress over through them).
template <typename Job>
void runOnPool(Job& job, int timeoutMs) {
    QFuture<void> future = QtConcurrent::run([&job] { job.onStarted(); });
    const QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(future.isFinished());
    QCoreApplication::processEvents();
}

} // namespace tavrimond::testing
