// Helpers that run work on thread pools and hand it the job's progress/cancellation channel.
#pragma once

#include "common/StaggeredRunner.h"
#include "common/StatusController.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <type_traits>
#include <utility>

class QWidget;

namespace tavrimond {

namespace ThreadUtils {

// Runs callable(controller) once on the global thread pool and returns its future. The
// callable polls the controller itself and returns its errors in its result. Without a
// global pool (process shutdown) the future is cancelled at once and the callable never runs.
template <typename F>
auto run(std::shared_ptr<StatusController> controller, F&& callable, QWidget* /*parent*/ = nullptr)
    -> QFuture<std::invoke_result_t<std::decay_t<F>&, std::shared_ptr<StatusController>>> {
    using R = std::invoke_result_t<std::decay_t<F>&, std::shared_ptr<StatusController>>;
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) {
        QFutureInterface<R> cancelled;
        cancelled.reportStarted();
        cancelled.reportCanceled();
        cancelled.reportFinished();
        return cancelled.future();
    }
    return QtConcurrent::run(pool, [controller = std::move(controller),
                                    task = std::forward<F>(callable)]() mutable -> R {
        return task(controller);
    });
}

} // namespace ThreadUtils

} // namespace tavrimond
