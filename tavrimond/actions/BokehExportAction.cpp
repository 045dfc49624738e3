/*
 * Export runs in a fixed order: it detaches any running batch, checks the images, takes the
 * project's refocus parameters, asks where to export, and only then starts a full-size refocus
 * batch over the chosen records with those parameters. Any step that fails ends the export before
 * the batch starts.
 */
#include "tavrimond/actions/BokehExportAction.h"

#include "tavrimond/actions/ExportFileNames.h"

namespace tavrimond {

BokehExportAction::BokehExportAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(std::move(files),
                               {tr("Export bokeh images..."), QStringLiteral("depth-of-field-2"),
                                tr("Export refocused images using focus parameters from BokehData"),
                                tr("Export bokeh images")},
                               parent) {}

void BokehExportAction::setProject(const std::shared_ptr<ProjectData>& newProject) {
    // The project may be null; usableRefocusParameters receives it as it is.
    project = newProject;
}

void BokehExportAction::onTriggered() {
    detachRunningBatch();
    if (!checkImages(true))
        return;
    const auto parameters = usableRefocusParameters(project, true);
    // Without usable parameters no folder is asked for.
    if (!parameters)
        return;
    // An empty choice starts nothing; otherwise the chosen records are refocused and each file is
    // named from REFOCUS_PATTERN through the target.
    if (auto chosen = chooseExport(ExportFileNames::REFOCUS_PATTERN))
        startBatch(chosen->work,
                   BatchImageWork::refocusExport(std::move(chosen->target), parameters->focusPoint, parameters->blur));
}

} // namespace tavrimond
