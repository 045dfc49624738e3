// Thumbnail list to single-image preview.
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"

#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/previews/ImageContainer.h"

#include <QtDebug>

namespace tavrimond {

ThumbListViewMediator::ThumbListViewMediator(ImageListViewModel* listModel, const ThumbListView* listView,
                                             ImageContainer* imageContainer, QObject* parent)
    : QObject(parent), listModel(listModel), listView(listView), imageContainer(imageContainer) {
    connect(listModel, &QAbstractItemModel::dataChanged, this, &ThumbListViewMediator::dataChanged);
    connect(listView, &ThumbListView::indexChanged, this, &ThumbListViewMediator::itemSelectionChanged);
}

int ThumbListViewMediator::watchedRole(PreviewImageMode mode) {
    if (mode < NORMAL_IMAGE || mode > REFOCUSED_IMAGE)
        return -1;
    return 2 * static_cast<int>(mode) + FileData::ImageRole;
}

void ThumbListViewMediator::setPreviewMode(PreviewImageMode mode) {
    previewMode = mode;
    updateDisplayForCurrentItem();
}

void ThumbListViewMediator::itemSelectionChanged(const QModelIndex& index) {
    if (index.isValid() && listModel) {
        currentFile = listModel->itemFromIndex(index);
        // Before the preview refreshes, so that followers changing the mode act first.
        emit currentFileChanged(currentFile);
        updateDisplayForCurrentItem();
        return;
    }
    currentFile.reset();
    imageContainer->reset();
    emit currentFileChanged(nullptr);
}

QByteArray ThumbListViewMediator::blobFor(const FileData& file) const {
    switch (previewMode) {
    case DEPTH_IMAGE:
        return file.depthImage();
    case REFOCUSED_IMAGE:
        return file.refocusedImage().isEmpty() ? file.image() : file.refocusedImage();
    default:
        return file.image();
    }
}

void ThumbListViewMediator::updateDisplayForCurrentItem() {
    if (!currentFile) {
        imageContainer->reset();
        return;
    }
    bool ready = false;
    switch (previewMode) {
    case NORMAL_IMAGE:
    case REFOCUSED_IMAGE:
        ready = currentFile->isThumbnailGenerated();
        break;
    case DEPTH_IMAGE:
        ready = currentFile->isDepthThumbnailGenerated();
        break;
    }
    if (!ready) {
        qDebug() << "Image not generated, clearing preview";
        imageContainer->reset();
        return;
    }
    imageContainer->setImageBlob(blobFor(*currentFile));
}

void ThumbListViewMediator::dataChanged(const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
    if (!topLeft.isValid() || !listModel)
        return;
    const std::shared_ptr<FileData> item = listModel->itemFromIndex(topLeft);
    const bool current = currentFile && item->id() == currentFile->id();
    if (current && roles.contains(FileData::DepthImageRole))
        emit currentFileDepthReady(currentFile);
    const int watched = watchedRole(previewMode);
    if (watched >= 0 && roles.contains(watched) && current)
        imageContainer->setImageBlob(blobFor(*item));
}

} // namespace tavrimond
