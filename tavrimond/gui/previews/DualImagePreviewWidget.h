// Two previews shown as one unit that zooms and pans as one: the pair, the mediator that keeps
// them in step, the four shared view actions and which of the two is shown.
#pragma once

#include "tavrimond/gui/previews/ImagePreviewWidget.h"
#include "tavrimond/gui/previews/ImageSyncMediator.h"
#include "tavrimond/gui/widgets/PreviewMode.h"

#include <QAction>
#include <QWidget>

namespace tavrimond {

class DualImagePreviewWidget : public QWidget {
    Q_OBJECT

public:
    DualImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second, QWidget* parent = nullptr);

    virtual void setPreviewMode(PreviewMode mode) = 0;
    PreviewMode getPreviewMode() const { return previewMode; }

    // The shared actions follow the first preview's states, whichever preview is shown.
    void updateView();
    // Fits both previews.
    void fit();

    ImagePreviewWidget* getFirstPreview() const { return firstPreview; }
    ImagePreviewWidget* getSecondPreview() const { return secondPreview; }
    ImageSyncMediator* getSyncMediator() const { return syncMediator; }
    QAction* getZoomInAction() const { return zoomInAction; }
    QAction* getZoomOutAction() const { return zoomOutAction; }
    QAction* getFitAction() const { return fitAction; }
    QAction* getActualSizeAction() const { return actualSizeAction; }
    // The four shared actions in tool-bar order.
    QList<QAction*> sharedActions() const;

signals:
    void previewModeChanged(PreviewMode mode);

protected:
    ImagePreviewWidget* firstPreview;
    ImagePreviewWidget* secondPreview;
    ImageSyncMediator* syncMediator;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* fitAction = nullptr;
    QAction* actualSizeAction = nullptr;
    PreviewMode previewMode = FIRST_PREVIEW;
};

} // namespace tavrimond
