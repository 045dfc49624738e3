// Anaglyph list choices into the depth ruler.
#include "tavrimond/gui/mediators/AnaglyphListDepthToolMediator.h"

#include "data/FileData.h"
#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/tools/DepthToolPlugin.h"

namespace tavrimond {

// The model and the view are kept only for these connections. From then on the ruler follows the
// model's data changes and the view's left and right choices.
AnaglyphListDepthToolMediator::AnaglyphListDepthToolMediator(ImageListViewModel* listModel,
                                                             AnaglyphListView* listView, DepthToolPlugin* depthTool,
                                                             QObject* parent)
    : QObject(parent), listModel(listModel), listView(listView), depthTool(depthTool) {
    connect(listModel, &QAbstractItemModel::dataChanged, this, &AnaglyphListDepthToolMediator::dataChanged);
    connect(listView, &AnaglyphListView::leftIndexChanged, this,
            &AnaglyphListDepthToolMediator::itemLeftSelectionChanged);
    connect(listView, &AnaglyphListView::rightIndexChanged, this,
            &AnaglyphListDepthToolMediator::itemRightSelectionChanged);
}

void AnaglyphListDepthToolMediator::itemLeftSelectionChanged(const QModelIndex& index) {
    // An invalid index is ignored, so the ruler keeps the row it last had. Rows are passed as they
    // stand in the list, disabled ones included.
    if (index.isValid())
        depthTool->setLeftIndex(index.row());
}

void AnaglyphListDepthToolMediator::itemRightSelectionChanged(const QModelIndex& index) {
    // The right choice works the same way as the left.
    if (index.isValid())
        depthTool->setRightIndex(index.row());
}

void AnaglyphListDepthToolMediator::dataChanged(const QModelIndex& topLeft, const QModelIndex&,
                                                const QList<int>& roles) {
    // Only a change that names EnabledRole repaints the ruler. A change with an empty role list is
    // not acted on, and only topLeft is checked for validity.
    if (topLeft.isValid() && roles.contains(int(FileData::EnabledRole)))
        depthTool->repaint();
}

} // namespace tavrimond
