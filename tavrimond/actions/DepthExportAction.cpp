/*
 * Depth export detaches any running batch, checks the images, asks where to export using the depth
 * file pattern, and runs a full-size depth batch over the chosen records. Each map is stored in
 * its record and written into the chosen folder, and no focus settings are involved.
 */
#include "tavrimond/actions/DepthExportAction.h"

#include "tavrimond/actions/ExportFileNames.h"

namespace tavrimond {

// Passes only the menu text, icon, status tip and batch title to the base class.
DepthExportAction::DepthExportAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(std::move(files),
                               {tr("Export depth maps..."), QStringLiteral("depth-view"),
                                tr("Generate and export depth maps for all images to a folder"),
                                tr("Export depth maps")},
                               parent) {}

void DepthExportAction::onTriggered() {
    detachRunningBatch();
    if (!checkImages(true))
        return;
    // An empty choice starts nothing.
    if (auto chosen = chooseExport(ExportFileNames::DEPTH_PATTERN))
        startBatch(chosen->work, BatchImageWork::depthExport(std::move(chosen->target)));
}

} // namespace tavrimond
