#include "tavrimond/actions/BokehExportAction.h"

#include "data/BokehData.h"
#include "data/ProjectData.h"
#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/ExportFileNames.h"

namespace tavrimond {

BokehExportAction::BokehExportAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(std::move(files),
                               {tr("Export bokeh images..."), QStringLiteral("depth-of-field-2"),
                                tr("Export refocused images using focus parameters from BokehData"),
                                tr("Export bokeh images")},
                               parent) {}

void BokehExportAction::setProject(const std::shared_ptr<ProjectData>& newProject) {
    project = newProject;
}

void BokehExportAction::onTriggered() {
    detachRunningBatch();
    if (!hasImages())
        return inform(tr("No images loaded in the project."), true);
    if (!project || !project->bokeh())
        return inform(tr("No bokeh parameters available."), true);
    const RefocusParameters parameters = refocusParameters(*project->bokeh());
    if (!BokehToggleAction::isUsableBlur(parameters.blur))
        return inform(tr("The blur amount must be a positive number."), true);
    if (auto chosen = chooseExport(ExportFileNames::REFOCUS_PATTERN))
        startBatch(chosen->work,
                   BatchImageWork::refocusExport(std::move(chosen->target), parameters.focusPoint, parameters.blur));
}

} // namespace tavrimond
