// List panel and dual preview in step. Both setters ignore an unchanged mode, which ends the echo.
#include "tavrimond/gui/mediators/CompositeImageListViewMediator.h"

#include "tavrimond/gui/imagelist/CompositeImageListViewWidget.h"
#include "tavrimond/gui/previews/DualImagePreviewWidget.h"

namespace tavrimond {

CompositeImageListViewMediator::CompositeImageListViewMediator(CompositeImageListViewWidget* listPanel,
                                                               DualImagePreviewWidget* dualPreview, QObject* parent)
    : QObject(parent), listPanel(listPanel), dualPreview(dualPreview) {
    connect(listPanel, &CompositeImageListViewWidget::previewModeChanged, dualPreview,
            [dualPreview](PreviewMode mode) { dualPreview->setPreviewMode(mode); });
    connect(dualPreview, &DualImagePreviewWidget::previewModeChanged, listPanel,
            &CompositeImageListViewWidget::setPreviewMode);
}

} // namespace tavrimond
