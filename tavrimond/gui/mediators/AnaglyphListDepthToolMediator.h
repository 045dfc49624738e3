// Feeds the left and right choices of the anaglyph list, as row numbers, into the depth ruler,
// and repaints the ruler when an image is enabled or disabled (the cameras move).
#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>

namespace tavrimond {

class AnaglyphListView;
class DepthToolPlugin;
class ImageListViewModel;

class AnaglyphListDepthToolMediator : public QObject {
    Q_OBJECT

public:
    AnaglyphListDepthToolMediator(ImageListViewModel* listModel, AnaglyphListView* listView,
                                  DepthToolPlugin* depthTool, QObject* parent = nullptr);

    void itemLeftSelectionChanged(const QModelIndex& index);
    void itemRightSelectionChanged(const QModelIndex& index);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

private:
    ImageListViewModel* listModel;
    AnaglyphListView* listView;
    DepthToolPlugin* depthTool;
};

} // namespace tavrimond
