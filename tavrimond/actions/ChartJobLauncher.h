// Starts one chart or quilt job from the window: a modal waiting dialog with Cancel around the
// job's progress, the job on the global thread pool, and, once it ends, the dialog closed and
// a failure told in an "Error" box. Closing the waiting dialog cancels the job.
#pragma once

#include "common/StatusController.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/WaitingWidget.h"
#include "tavrimond/gui/session/RunningJobs.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>

namespace tavrimond {

class ChartJobLauncher {
public:
    // Runs worker->onStarted() (the worker is taken over and deleted after the job). context
    // receives the worker's signals; finished runs on the GUI thread once the job has ended,
    // whatever its status.
    template <typename Worker>
    static void start(Worker* worker, QObject* context, QWidget* parent, const QString& title, const QIcon& icon,
                      std::function<void()> finished = {}) {
        auto controller = std::make_shared<StatusController>();
        auto* waiting = new WaitingWidget();
        waiting->setStatusController(controller);
        auto* dialog = new SimpleDialog(waiting, parent);
        dialog->setWindowTitle(title);
        dialog->setWindowIcon(icon);
        dialog->setModal(true);
        // The window's close button is a cancel, as in the interlacing dialog.
        QObject::connect(dialog, &SimpleDialog::cancelRequested, waiting, &WaitingWidget::onCancelButtonPressed);

        worker->setStatusController(controller);
        auto failure = std::make_shared<QString>();
        QObject::connect(worker, &Worker::error, context, [failure](const QString& message) { *failure = message; });

        auto* watcher = new QFutureWatcher<void>();
        QObject::connect(watcher, &QFutureWatcher<void>::started, dialog, &QDialog::show);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, dialog, &QDialog::close);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, worker, &QObject::deleteLater);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, &QObject::deleteLater);
        QPointer<QWidget> errorParent(parent);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                         [failure, errorParent, finished = std::move(finished)] {
                             if (finished)
                                 finished();
                             if (!failure->isEmpty())
                                 showError(errorParent, *failure);
                         });
        const QFuture<void> job =
            QtConcurrent::run(QThreadPool::globalInstance(), [worker] { worker->onStarted(); });
        RunningJobs::getInstance().add(job, {controller});
        watcher->setFuture(job);
    }

private:
    static void showError(QWidget* parent, const QString& message);
};

} // namespace tavrimond
