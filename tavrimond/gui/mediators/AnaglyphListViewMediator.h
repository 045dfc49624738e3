// Feeds the left and right choices of the anaglyph list into the anaglyph preview, and their
// images again whenever they are (re)generated.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>

namespace tavrimond {

class AnaglyphImageContainer;
class AnaglyphListView;
class ImageListViewModel;

class AnaglyphListViewMediator : public QObject {
    Q_OBJECT
public:
    AnaglyphListViewMediator(ImageListViewModel* listModel, const AnaglyphListView* listView,
                             AnaglyphImageContainer* imageContainer, QObject* parent = nullptr);

    void itemLeftSelectionChanged(const QModelIndex& index);
    void itemRightSelectionChanged(const QModelIndex& index);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

private:
    ImageListViewModel* listModel;
    const AnaglyphListView* listView;
    AnaglyphImageContainer* imageContainer;
    // File ids start at 1: 0 is no file.
    int leftFileId = 0;
    int rightFileId = 0;
};

} // namespace tavrimond
