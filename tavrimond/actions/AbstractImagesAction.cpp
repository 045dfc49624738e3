// Image selection shared by the load and add actions.
#include "tavrimond/actions/AbstractImagesAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

#include <algorithm>

namespace tavrimond {

AbstractImagesAction::AbstractImagesAction(QWidget* parent) : QAction(parent) {}

QStringList AbstractImagesAction::selectImages() {
    bool reverse = false;
    const auto addReverseBox = [this, &reverse](QFileDialog* dialog) {
        auto* box = new QCheckBox(tr("Load in reverse order"), dialog);
        connect(box, &QCheckBox::clicked, dialog, [box, &reverse] { reverse = box->isChecked(); });
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(box, grid->rowCount(), 1);
    };
    QStringList images = FileUtils::getOpenFiles(ActionUtils::parentWidget(this), tr("Select images"),
                                                 Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                                 IMAGE_FILTER, addReverseBox);
    if (!images.isEmpty() && reverse)
        std::reverse(images.begin(), images.end());
    return images;
}

void AbstractImagesAction::appendImages(FilesData& files, const QStringList& paths) {
    for (const QString& path : paths) {
        const QFileInfo info(path);
        auto file = std::make_shared<FileData>();
        file->setFilePath(info.filePath());
        file->setFileName(info.fileName());
        files.append(file);
    }
}

} // namespace tavrimond
