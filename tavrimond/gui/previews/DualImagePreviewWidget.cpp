// Two previews shown as one unit.
#include "tavrimond/gui/previews/DualImagePreviewWidget.h"

#include <QIcon>
#include <QKeySequence>

namespace tavrimond {

namespace {

// The action has a theme icon and empty text, so tool bars show only the icon, with the tool tip.
// The parent owns the action.
QAction* makeViewAction(QObject* parent, const char* iconName, const QString& toolTip) {
    auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(iconName)), QString(), parent);
    action->setToolTip(toolTip);
    return action;
}

} // namespace

DualImagePreviewWidget::DualImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second, QWidget* parent)
    : QWidget(parent), firstPreview(first), secondPreview(second) {
    previewMode = FIRST_PREVIEW;
    // The mediator must exist before the actions, because their triggered signals are connected to
    // it.
    syncMediator = new ImageSyncMediator(firstPreview, secondPreview, this);
    // Only the first preview's updates refresh the shared actions; updates from the second change
    // nothing here.
    connect(firstPreview, &ImagePreviewWidget::viewUpdated, this, &DualImagePreviewWidget::updateView);

    zoomInAction = makeViewAction(this, "zoom-in", tr("Zoom in"));
    zoomInAction->setShortcut(QKeySequence::ZoomIn);
    connect(zoomInAction, &QAction::triggered, syncMediator, &ImageSyncMediator::zoomIn);
    zoomOutAction = makeViewAction(this, "zoom-out", tr("Zoom out"));
    zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOutAction, &QAction::triggered, syncMediator, &ImageSyncMediator::zoomOut);
    fitAction = makeViewAction(this, "zoom-fit-best", tr("Fit"));
    connect(fitAction, &QAction::triggered, syncMediator, &ImageSyncMediator::fit);
    actualSizeAction = makeViewAction(this, "zoom-original", tr("Actual size"));
    // Actual size maps to the previews' maximize, which sets the scale to 1 and centres the image.
    connect(actualSizeAction, &QAction::triggered, syncMediator, &ImageSyncMediator::maximize);
    // Until the first preview shows an image, its action flags are all false, so the four actions
    // start disabled.
    updateView();
}

QList<QAction*> DualImagePreviewWidget::sharedActions() const {
    return {zoomInAction, zoomOutAction, fitAction, actualSizeAction};
}

void DualImagePreviewWidget::updateView() {
    zoomInAction->setEnabled(firstPreview->isZoomInActionEnabled());
    zoomOutAction->setEnabled(firstPreview->isZoomOutActionEnabled());
    fitAction->setEnabled(firstPreview->isFitActionEnabled());
    actualSizeAction->setEnabled(firstPreview->isMaximizeActionEnabled());
}

// Each preview's fit does nothing while its own fit action is disabled, for example when it is
// already fitted.
void DualImagePreviewWidget::fit() { syncMediator->fit(); }

} // namespace tavrimond
