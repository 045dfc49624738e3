#include "tavrimond/actions/DepthExportAction.h"

#include "tavrimond/actions/ExportFileNames.h"

#include <QHash>

namespace tavrimond {

DepthExportAction::DepthExportAction(std::shared_ptr<FilesData> files, QObject* parent)
    : AbstractBatchImageAction(std::move(files),
                               {tr("Export depth maps..."), QStringLiteral("depth-view"),
                                tr("Generate and export depth maps for all images to a folder"),
                                tr("Export depth maps")},
                               parent) {}

void DepthExportAction::onTriggered() {
    detachRunningBatch();
    if (!hasImages())
        return inform(tr("No images loaded in the project."), true);
    const QString folder = selectOutputFolder();
    if (folder.isEmpty())
        return;
    const auto work = allFiles();
    QStringList sourceNames;
    for (const auto& file : work)
        sourceNames << file->fileName();
    const QStringList names = ExportFileNames::assign(sourceNames, ExportFileNames::DEPTH_PATTERN);
    if (!confirmFolder(folder, names))
        return;
    QHash<int, QString> nameOf;
    for (qsizetype i = 0; i < work.size(); ++i)
        nameOf.insert(work[i]->id(), names[i]);
    BatchImageWork::Target target{folder, [nameOf](const std::shared_ptr<FileData>& f) { return nameOf.value(f->id()); }};
    startBatch(work, BatchImageWork::depthExport(std::move(target)));
}

} // namespace tavrimond
