// Image selection shared by the load and add actions.
#include "tavrimond/actions/AbstractImagesAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleMessageBox.h"
#include "interlacer/ViewFileReader.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QCheckBox>
#include <QFile>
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
    images = keepRegularFiles(images);
    if (!images.isEmpty() && reverse)
        std::reverse(images.begin(), images.end());
    return images;
}

QStringList AbstractImagesAction::keepRegularFiles(const QStringList& paths) {
    // A device, pipe, socket or folder is no view: the interlacing job refuses it (reading a
    // pipe could wait forever), so it is refused here already, in the job's words. A regular
    // file enters whatever it holds; its thumbnail tells if it cannot be read.
    QStringList kept;
    QStringList refused;
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            kept << path;
            continue;
        }
        QFile file(path);
        if (const auto opened = ViewFileReader::openRegularFile(file); opened)
            kept << path; // it became a regular file meanwhile
        else
            refused << tr("%1: %2").arg(QFileInfo(path).fileName(), opened.error());
    }
    if (!refused.isEmpty()) {
        const QString heading =
            refused.size() == 1 ? tr("This file was not added:") : tr("These files were not added:");
        SimpleMessageBox::warning(ActionUtils::parentWidget(this), tr("Warning"),
                                  heading + QStringLiteral("\n\n") + refused.join(QLatin1Char('\n')),
                                  QMessageBox::Ok, QMessageBox::Ok);
    }
    return kept;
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
