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
    // Refreshes the preview when the shown item's images or its read failure change in the model.
    connect(listModel, &QAbstractItemModel::dataChanged, this, &ThumbListViewMediator::dataChanged);
    // A click or keyboard move in the list makes another file current.
    connect(listView, &ThumbListView::indexChanged, this, &ThumbListViewMediator::itemSelectionChanged);
    // Binding another project resets the model, which drops the list's current item without a
    // change of index: the file of the discarded project would stay current, and the depth and
    // refocus toggles would go on working on it.
    connect(listModel, &QAbstractItemModel::modelReset, this,
            [this] { itemSelectionChanged(this->listView->currentIndex()); });
}

int ThumbListViewMediator::watchedRole(PreviewImageMode mode) {
    // A value outside the enum, for example one made by a cast, watches nothing; dataChanged then
    // never finds a match.
    if (mode < NORMAL_IMAGE || mode > REFOCUSED_IMAGE)
        return -1;
    // The three modes give ImageRole, ImageRole + 2 and ImageRole + 4: NORMAL_IMAGE is 0,
    // DEPTH_IMAGE is 1 and REFOCUSED_IMAGE is 2.
    return 2 * static_cast<int>(mode) + FileData::ImageRole;
}

void ThumbListViewMediator::setPreviewMode(PreviewImageMode mode) {
    previewMode = mode;
    updateDisplayForCurrentItem();
}

void ThumbListViewMediator::itemSelectionChanged(const QModelIndex& index) {
    // An invalid index or a missing model clears the current file and the preview.
    if (index.isValid() && listModel) {
        currentFile = listModel->itemFromIndex(index);
        // Before the preview refreshes, so that followers changing the mode act first.
        emit currentFileChanged(currentFile);
        updateDisplayForCurrentItem();
        // Announced on every change of item, so the message area never keeps the previous file's
        // reason.
        announceReadFailure();
        return;
    }
    currentFile.reset();
    // The preview is emptied directly, because updateDisplayForCurrentItem is not called on this
    // path.
    imageContainer->reset();
    // A null file tells the followers to cancel their generation and keep nothing as current.
    emit currentFileChanged(nullptr);
    announceReadFailure();
}

void ThumbListViewMediator::announceReadFailure() {
    // With no current file an empty text is sent, which clears the message area.
    emit currentReadFailureChanged(currentFile ? ImageListViewModel::readFailureText(*currentFile) : QString());
}

QByteArray ThumbListViewMediator::blobFor(const FileData& file) const {
    switch (previewMode) {
    case DEPTH_IMAGE:
        return file.depthImage();
    case REFOCUSED_IMAGE:
        // A refocused image that is not yet stored falls back to the source image, so the preview
        // does not go blank.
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
        // The refocused mode is gated on the source thumbnail, because the fallback in blobFor
        // shows the source image.
        ready = currentFile->isThumbnailGenerated();
        break;
    case DEPTH_IMAGE:
        ready = currentFile->isDepthThumbnailGenerated();
        break;
    }
    // A file whose image is not ready empties the preview instead of leaving the previous file's
    // image on screen.
    if (!ready) {
        qDebug() << "Image not generated, clearing preview";
        imageContainer->reset();
        return;
    }
    // This switch only logs; what is shown comes from blobFor.
    switch (previewMode) {
    case DEPTH_IMAGE:
        qDebug() << "Displaying depth image";
        break;
    case REFOCUSED_IMAGE:
        if (!currentFile->refocusedImage().isEmpty())
            qDebug() << "Displaying refocused image, size:" << currentFile->refocusedImage().size();
        else
            qDebug() << "Refocused image empty, falling back to normal image";
        break;
    case NORMAL_IMAGE:
        qDebug() << "Displaying normal image";
        break;
    }
    // The blob is given to the container as it is; an empty depth blob is passed on too.
    imageContainer->setImageBlob(blobFor(*currentFile));
}

void ThumbListViewMediator::dataChanged(const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
    qDebug() << "ThumbListViewMediator::dataChanged - index valid:" << topLeft.isValid() << "roles:" << roles
             << "preview mode:" << static_cast<int>(previewMode);
    // Only the first row of the changed range is looked at.
    if (!topLeft.isValid() || !listModel)
        return;
    const std::shared_ptr<FileData> item = listModel->itemFromIndex(topLeft);
    const int watched = watchedRole(previewMode);
    // For example, in DEPTH_IMAGE mode the watched role is ImageRole + 2, so a change that carries
    // only ImageRole does not refresh the preview.
    const bool matches = watched >= 0 && roles.contains(watched);
    qDebug() << "Watched role:" << watched << "roles contains it:" << matches;
    // Files are matched by id, not by pointer.
    const bool current = currentFile && item->id() == currentFile->id();
    // Sent whatever the preview mode is, and before the preview is refreshed.
    if (current && roles.contains(FileData::DepthImageRole))
        emit currentFileDepthReady(currentFile);
    if (matches) {
        qDebug() << "Role matches! Updating preview. Current item ID:"
                 << (currentFile ? currentFile->id() : -1) << "Changed item ID:" << item->id();
        // Changes to rows that are not current are logged and otherwise ignored.
        if (current)
            imageContainer->setImageBlob(blobFor(*item));
    }
    // Whichever of the file's images the preview shows, the reason it cannot be read is the same.
    if (current && roles.contains(FileData::ReadFailureRole))
        announceReadFailure();
}

} // namespace tavrimond
