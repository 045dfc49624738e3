// The preview area of the "Image" tab.
#include "tavrimond/gui/previews/CompositeImagePreviewWidget.h"

#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrimond {

CompositeImagePreviewWidget::CompositeImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second,
                                                         QWidget* parent)
    : DualImagePreviewWidget(first, second, parent) {
    setAutoFillBackground(true);
    firstPreview->setAutoFillBackground(true);
    secondPreview->setAutoFillBackground(true);

    // Both stay laid out at full size, so the hidden one keeps the geometry that the mediator's
    // mirrored zoom and scroll values refer to.
    stackedLayout = new QStackedLayout;
    stackedLayout->addWidget(secondPreview);
    stackedLayout->addWidget(firstPreview);
    stackedLayout->setCurrentWidget(firstPreview);
    stackedLayout->setStackingMode(QStackedLayout::StackAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(stackedLayout);

    buildToolBar(firstPreview, false);
    // The first preview's tools put their actions on its tool bar through the window.
    buildToolBar(secondPreview, true);
}

void CompositeImagePreviewWidget::buildToolBar(ImagePreviewWidget* preview, bool withPluginActions) {
    QToolBar* toolBar = preview->addToolBar();
    toolBar->setFocusPolicy(Qt::StrongFocus);
    toolBar->addActions(sharedActions());
    const QList<QAction*> own = preview->actions();
    if (!own.isEmpty()) {
        toolBar->addSeparator();
        toolBar->addActions(own);
    }
    if (!withPluginActions)
        return;
    for (ImageWidgetPlugin* plugin : preview->getPlugins()) {
        const QList<QAction*> pluginActions = plugin->getActions();
        if (pluginActions.isEmpty())
            continue;
        toolBar->addSeparator();
        toolBar->addActions(pluginActions);
    }
}

void CompositeImagePreviewWidget::setPreviewMode(PreviewMode mode) {
    if (mode == previewMode)
        return;
    previewMode = mode;
    ImagePreviewWidget* shown = mode == SECOND_PREVIEW ? secondPreview : firstPreview;
    stackedLayout->setCurrentWidget(shown);
    shown->updateView();
    emit previewModeChanged(mode);
}

} // namespace tavrimond
