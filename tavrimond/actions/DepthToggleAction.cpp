#include "tavrimond/actions/DepthToggleAction.h"

#include "data/FileData.h"
#include "depth/DepthProcessor.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QSize>

namespace tavrimond {

namespace {

// Previews are computed at this size; the full size is only for exports.
const QSize WORKING_SIZE(2000, 2000);

} // namespace

DepthToggleAction::DepthToggleAction(QObject* parent) : GenerationToggleAction(parent) {
    setObjectName(QStringLiteral("depthViewToggleAction"));
    setIcon(QIcon::fromTheme(QStringLiteral("depth-view")));
    setToolTip(tr("Generate depth map"));
}

bool DepthToggleAction::isDepthMapReady(const std::shared_ptr<FileData>& file) {
    return file && file->isDepthThumbnailGenerated();
}

void DepthToggleAction::process(const std::shared_ptr<FileData>& file) {
    if (!file || file->isDepthThumbnailGenerated())
        return;
    const std::shared_ptr<StatusController> controller = beginGeneration(file);

    DepthProcessor processor(controller);
    QFuture<DepthProcessor::Result> future = processor.run(file, WORKING_SIZE);

    // The watcher, a child of the action, delivers every end (also a cancelled or throwing future)
    // on the GUI thread, and dies with the action so that nothing arrives afterwards.
    auto* watcher = new QFutureWatcher<DepthProcessor::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file, controller] {
        watcher->deleteLater();
        if (!isCurrent(file, controller))
            return;
        const DepthProcessor::Result result = outcomeOf(watcher->future(), tr("Depth estimation interrupted"));
        endGeneration();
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

} // namespace tavrimond
