// Keeps the list panel and the dual preview of the "Image" tab on the same preview mode,
// whichever of the two changes it.
#pragma once

#include <QObject>

namespace tavrimond {

class CompositeImageListViewWidget;
class DualImagePreviewWidget;

class CompositeImageListViewMediator : public QObject {
    Q_OBJECT
public:
    CompositeImageListViewMediator(CompositeImageListViewWidget* listPanel, DualImagePreviewWidget* dualPreview,
                                   QObject* parent = nullptr);

private:
    CompositeImageListViewWidget* listPanel;
    DualImagePreviewWidget* dualPreview;
};

} // namespace tavrimond
