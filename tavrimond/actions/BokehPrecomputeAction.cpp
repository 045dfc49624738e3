#include "tavrimond/actions/BokehPrecomputeAction.h"

#include "data/BokehData.h"
#include "data/ProjectData.h"
#include "tavrimond/actions/BokehToggleAction.h"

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
    QList<std::shared_ptr<FileData>> work;
    for (const auto& file : allFiles())
        if (!file->isBokehImageGenerated())
            work << file;
    return work;
}

void BokehPrecomputeAction::onTriggered() {
    if (!files)
        return;
    detachRunningBatch();
    if (!project || !project->bokeh())
        return inform(tr("No bokeh parameters available."), false);
    const RefocusParameters parameters = refocusParameters(*project->bokeh());
    if (!BokehToggleAction::isUsableBlur(parameters.blur))
        return inform(tr("The blur amount must be a positive number."), false);
    if (!hasImages())
        return inform(tr("No images loaded in the project."), false);
    const auto work = getFilesToProcess();
    if (work.isEmpty())
        return inform(tr("All refocused images have already been generated with current parameters."), false);
    startBatch(work, BatchImageWork::refocusPreview(parameters.focusPoint, parameters.blur));
}

} // namespace tavrimond
