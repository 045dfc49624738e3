// Common ground of the preview's checkable tool actions that compute an image for one source
// image on demand (its depth map, its refocused image): one generation at a time, the file it is
// for and the controller that carries its progress one way and its cancellation the other.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"
#include "tavrimond/gui/session/RunningJobs.h"

#include <QAction>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <exception>
#include <expected>
#include <memory>

namespace tavrimond {

class FileData;

class GenerationToggleAction : public QAction {
    Q_OBJECT
public:
    ~GenerationToggleAction() override;

signals:
    void generationStarted();
    void generationCompleted(const std::shared_ptr<tavrimond::FileData>& file);
    void generationFailed(const QString& error);
    void generationCancelled();
    void statusUpdate(const tavrimond::Status& status);

public slots:
    // Interrupts the running generation; announces the cancel when one was running.
    void cancelGeneration();

protected:
    explicit GenerationToggleAction(QObject* parent);

    // Cancels the running generation and starts the bookkeeping of a new one for the file:
    // its progress is relayed as statusUpdate. Returns the new generation's controller.
    std::shared_ptr<StatusController> beginGeneration(const std::shared_ptr<FileData>& file);
    // A generation's outcome counts only while its file and its controller are both current:
    // a file that became current again through a later run does not adopt an earlier run's end.
    bool isCurrent(const std::shared_ptr<FileData>& file, const std::shared_ptr<StatusController>& controller) const;
    // The current generation has delivered its outcome.
    void endGeneration() { currentFile.reset(); }
    // Ends the current generation as failed, with the reason.
    void failGeneration(const QString& error);
    // Ends the current generation with its outcome: a failure is announced; a result is stored in
    // the file by `store` (called with the file and the result) and announced as completed.
    template <typename T, typename Store>
    void finishGeneration(const std::shared_ptr<FileData>& file, const std::expected<T, QString>& outcome,
                          Store store);

    // Calls `onEnd` with the future on the GUI thread once it has ended (also cancelled or
    // throwing), through a watcher that is a child of the action and dies with it, so that
    // nothing arrives once the action is gone. The future joins the program's running jobs,
    // stopped through the current generation's controller when the program ends.
    template <typename R, typename OnEnd>
    void whenFinished(const QFuture<R>& future, OnEnd onEnd);

    // The value of a finished future of std::expected; a cancelled or throwing future gives
    // `whenCancelled` or the exception's text.
    template <typename T>
    static std::expected<T, QString> outcomeOf(const QFuture<std::expected<T, QString>>& future,
                                               const QString& whenCancelled);

private:
    std::shared_ptr<FileData> currentFile;
    std::shared_ptr<StatusController> statusController;
};

template <typename T, typename Store>
void GenerationToggleAction::finishGeneration(const std::shared_ptr<FileData>& file,
                                              const std::expected<T, QString>& outcome, Store store) {
    if (!outcome)
        return failGeneration(outcome.error());
    endGeneration();
    store(*file, *outcome);
    emit generationCompleted(file);
}

template <typename R, typename OnEnd>
void GenerationToggleAction::whenFinished(const QFuture<R>& future, OnEnd onEnd) {
    RunningJobs::getInstance().add(future, {statusController});
    auto* watcher = new QFutureWatcher<R>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, onEnd = std::move(onEnd)] {
        watcher->deleteLater();
        onEnd(watcher->future());
    });
    watcher->setFuture(future);
}

template <typename T>
std::expected<T, QString> GenerationToggleAction::outcomeOf(const QFuture<std::expected<T, QString>>& future,
                                                            const QString& whenCancelled) {
    try {
        if (!future.isCanceled() && future.resultCount() > 0)
            return future.result();
    } catch (const std::exception& e) {
        return std::unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return std::unexpected(whenCancelled);
}

} // namespace tavrimond
