#include "tavrimond/actions/DepthToggleAction.h"

#include "data/FileData.h"
#include "depth/DepthProcessor.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QSize>

#include <exception>

namespace tavrimond {

namespace {

// Previews are computed at this size; the full size is only for exports.
const QSize WORKING_SIZE(2000, 2000);

} // namespace

DepthToggleAction::DepthToggleAction(QObject* parent)
    : QAction(parent), statusController(std::make_shared<StatusController>()) {
    setCheckable(true);
    setObjectName(QStringLiteral("depthViewToggleAction"));
    setIcon(QIcon::fromTheme(QStringLiteral("depth-view")));
    setToolTip(tr("Generate depth map"));
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (!on)
            cancelGeneration();
    });
}

DepthToggleAction::~DepthToggleAction() {
    // The running generation is interrupted, but nobody hears about it any more.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    cancelGeneration();
}

bool DepthToggleAction::isDepthMapReady(const std::shared_ptr<FileData>& file) {
    return file && file->isDepthThumbnailGenerated();
}

bool DepthToggleAction::isCurrent(const std::shared_ptr<FileData>& file,
                                  const std::shared_ptr<StatusController>& controller) const {
    return currentFile && currentFile == file && statusController == controller;
}

void DepthToggleAction::process(const std::shared_ptr<FileData>& file) {
    if (!file || file->isDepthThumbnailGenerated())
        return;
    cancelGeneration();

    auto controller = std::make_shared<StatusController>();
    statusController = controller;
    connect(controller.get(), &StatusController::status, this,
            [this](const Status& status) { emit statusUpdate(status); });
    emit generationStarted();
    currentFile = file;

    DepthProcessor processor(controller);
    QFuture<DepthProcessor::Result> future = processor.run(file, WORKING_SIZE);

    // The watcher, a child of the action, delivers every end (also a cancelled or throwing future)
    // on the GUI thread, and dies with the action so that nothing arrives afterwards.
    auto* watcher = new QFutureWatcher<DepthProcessor::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file, controller] {
        watcher->deleteLater();
        if (!isCurrent(file, controller))
            return;
        DepthProcessor::Result result = std::unexpected(tr("Depth estimation interrupted"));
        try {
            const QFuture<DepthProcessor::Result> done = watcher->future();
            if (!done.isCanceled() && done.resultCount() > 0)
                result = done.result();
        } catch (const std::exception& e) {
            result = std::unexpected(QString::fromUtf8(e.what()));
        } catch (...) {
        }
        currentFile.reset();
        if (!result) {
            emit generationFailed(result.error());
            return;
        }
        file->beginDataChange();
        file->setDepthThumbnail(result->depthThumbBlob);
        file->setDepthImage(result->depthPreviewBlob);
        file->setDepthThumbnailGenerated(true);
        file->endDataChange();
        emit generationCompleted(file);
    });
    watcher->setFuture(future);
}

void DepthToggleAction::cancelGeneration() {
    statusController->interrupt();
    if (!currentFile)
        return;
    currentFile.reset();
    emit generationCancelled();
}

} // namespace tavrimond
