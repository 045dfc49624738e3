/*
 * Computes one image's depth map on demand. process opens a generation in the base class and runs
 * DepthProcessor at the preview size. When the future ends, both blobs are stored in the file's
 * record, but only if that file and controller are still the current generation; success or
 * failure is then announced through the base class's signals.
 */
#include "tavrimond/actions/DepthToggleAction.h"

#include "data/FileData.h"
#include "depth/DepthProcessor.h"
#include "tavrimond/actions/GeneratedImages.h"

#include <QIcon>

namespace tavrimond {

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
    const QFuture<DepthProcessor::Result> estimate = processor.run(file, GeneratedImages::PREVIEW_SIZE);
    // The lambda holds the file and controller by value, so isCurrent can recognise the late
    // finish of a replaced run and drop it.
    whenFinished(estimate, [this, file, controller](const QFuture<DepthProcessor::Result>& future) {
        if (!isCurrent(file, controller))
            return;
        finishGeneration(file, outcomeOf(future, tr("Depth estimation interrupted")),
                         [](FileData& stored, const DepthProcessor::DepthResult& result) {
                             GeneratedImages::storeDepthMap(stored, result.depthThumbBlob, result.depthPreviewBlob);
                         });
    });
}

} // namespace tavrimond
