// Anaglyph list to anaglyph preview.
#include "tavrimond/gui/mediators/AnaglyphListViewMediator.h"

#include "data/FileData.h"
#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/previews/AnaglyphImageContainer.h"

namespace tavrimond {

AnaglyphListViewMediator::AnaglyphListViewMediator(ImageListViewModel* listModel, const AnaglyphListView* listView,
                                                   AnaglyphImageContainer* imageContainer, QObject* parent)
    : QObject(parent), listModel(listModel), listView(listView), imageContainer(imageContainer) {
    connect(listModel, &QAbstractItemModel::dataChanged, this, &AnaglyphListViewMediator::dataChanged);
    connect(listView, &AnaglyphListView::leftIndexChanged, this, &AnaglyphListViewMediator::itemLeftSelectionChanged);
    connect(listView, &AnaglyphListView::rightIndexChanged, this,
            &AnaglyphListViewMediator::itemRightSelectionChanged);
}

void AnaglyphListViewMediator::itemLeftSelectionChanged(const QModelIndex& index) {
    // An invalid index on either side resets the whole preview, the left and the right image
    // alike.
    if (!index.isValid()) {
        imageContainer->reset();
        return;
    }
    const std::shared_ptr<FileData> item = listModel->itemFromIndex(index);
    // The id is kept even when no image exists yet. A later ImageRole change for the same file
    // then fills in the preview.
    leftFileId = item->id();
    // Not generated yet: the image arrives through dataChanged.
    if (item->isThumbnailGenerated())
        imageContainer->setLeftImageBlob(item->image());
}

void AnaglyphListViewMediator::itemRightSelectionChanged(const QModelIndex& index) {
    if (!index.isValid()) {
        imageContainer->reset();
        return;
    }
    const std::shared_ptr<FileData> item = listModel->itemFromIndex(index);
    rightFileId = item->id();
    if (item->isThumbnailGenerated())
        imageContainer->setRightImageBlob(item->image());
}

void AnaglyphListViewMediator::dataChanged(const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
    // Only changes naming ImageRole matter. Other roles, and an empty role list, leave the preview
    // as it is.
    if (!topLeft.isValid() || !roles.contains(FileData::ImageRole))
        return;
    // Only the file at topLeft is looked at. It is matched by id rather than row, so reordering
    // the list does not break the match.
    const std::shared_ptr<FileData> item = listModel->itemFromIndex(topLeft);
    // The two checks are independent: a file chosen both left and right updates both sides.
    if (item->id() == leftFileId)
        imageContainer->setLeftImageBlob(item->image());
    if (item->id() == rightFileId)
        imageContainer->setRightImageBlob(item->image());
}

} // namespace tavrimond
