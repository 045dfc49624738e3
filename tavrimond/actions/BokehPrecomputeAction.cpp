/*
 * Precompute makes preview-size refocused images, using the project's focus point and blur, only
 * for records that still lack one. It returns early when there is no file list, when the
 * parameters or the images do not pass, and tells the user when nothing is left to do. Nothing is
 * written to disk, because refocusPreview has no target.
 */
#include "tavrimond/actions/BokehPrecomputeAction.h"

namespace tavrimond {

BokehPrecomputeAction::BokehPrecomputeAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(
          std::move(files),
          {tr("Precompute bokeh"), QStringLiteral("depth-of-field-2"),
           tr("Generate refocused images for all images using focus parameters from BokehData"), tr("Precompute bokeh")},
          parent) {}

void BokehPrecomputeAction::setProject(const std::shared_ptr<ProjectData>& newProject) {
    project = newProject;
}

QList<std::shared_ptr<FileData>> BokehPrecomputeAction::getFilesToProcess() const {
    // Keeps the records for which isBokehImageGenerated is false, in their order.
    return filesWithout(&FileData::isBokehImageGenerated);
}

void BokehPrecomputeAction::onTriggered() {
    // Without a file list this returns before any running batch is detached.
    if (!files)
        return;
    detachRunningBatch();
    const auto parameters = usableRefocusParameters(project, false);
    // Parameters are checked first; when they fail, checkImages is not called at all.
    if (!parameters || !checkImages(false))
        return;
    const auto work = getFilesToProcess();
    if (work.isEmpty())
        return inform(tr("All refocused images have already been generated with current parameters."), false);
    startBatch(work, BatchImageWork::refocusPreview(parameters->focusPoint, parameters->blur));
}

} // namespace tavrimond
