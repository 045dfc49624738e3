/*
 * Precomputes preview-size depth maps for the project's images that still lack one.
 * getFilesToProcess keeps the files whose depth thumbnail is not marked generated, and onTriggered
 * hands them to the base class's batch runner.
 */
#include "tavrimond/actions/DepthPrecomputeAction.h"

namespace tavrimond {

DepthPrecomputeAction::DepthPrecomputeAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(std::move(files),
                               {tr("Precompute depth maps"), QStringLiteral("depth-view"),
                                tr("Generate depth maps for all images in the project"), tr("Precompute depth maps")},
                               parent) {}

QList<std::shared_ptr<FileData>> DepthPrecomputeAction::getFilesToProcess() const {
    return filesWithout(&FileData::isDepthThumbnailGenerated);
}

void DepthPrecomputeAction::onTriggered() {
    if (!files)
        return;
    // Detaching comes before the image check, so even a trigger that stops at the check leaves no
    // earlier batch attached.
    detachRunningBatch();
    if (!checkImages(false))
        return;
    const auto work = getFilesToProcess();
    // When every file already has its depth map, the user is told so instead of an empty batch
    // being started.
    if (work.isEmpty())
        return inform(tr("All depth maps have already been generated."), false);
    startBatch(work, BatchImageWork::depthPreview());
}

} // namespace tavrimond
