// Keeps the two previews of a dual preview at the same zoom and scroll position: a wheel zoom on
// one is repeated on the other at the same point, scroll values are mirrored while no zoom is in
// progress, and the dual preview's zoom and fit commands act on both.
#pragma once

#include <QObject>

namespace tavrimond {

class ImagePreviewWidget;

class ImageSyncMediator : public QObject {
    Q_OBJECT

public:
    // Both previews are not owned; they belong to the same dual preview as the mediator.
    ImageSyncMediator(ImagePreviewWidget* first, ImagePreviewWidget* second, QObject* parent = nullptr);

    void zoomIn();
    void zoomOut();
    void fit();
    void maximize();

    bool isScrollSyncEnabled() const { return scrollSyncEnabled; }

private:
    void mirrorZoom(ImagePreviewWidget* source, ImagePreviewWidget* target);
    void mirrorScroll(ImagePreviewWidget* source, ImagePreviewWidget* target);

    ImagePreviewWidget* firstPreview;
    ImagePreviewWidget* secondPreview;
    // Off between a wheel zoom's announcement and its end, and during zoomIn and zoomOut: each
    // preview then places its own scroll bars about the zoom point.
    bool scrollSyncEnabled = true;
};

} // namespace tavrimond
