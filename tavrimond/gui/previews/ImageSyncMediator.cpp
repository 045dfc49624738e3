// Keeps two previews at the same zoom and scroll position.
#include "tavrimond/gui/previews/ImageSyncMediator.h"

#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include <QScrollBar>

namespace tavrimond {

// The connections run both ways. Mirrored scrolling does not loop, because QScrollBar::setValue
// emits valueChanged only when the value changes.
ImageSyncMediator::ImageSyncMediator(ImagePreviewWidget* first, ImagePreviewWidget* second, QObject* parent)
    : QObject(parent), firstPreview(first), secondPreview(second) {
    mirrorZoom(firstPreview, secondPreview);
    mirrorZoom(secondPreview, firstPreview);
    mirrorScroll(firstPreview, secondPreview);
    mirrorScroll(secondPreview, firstPreview);
}

void ImageSyncMediator::mirrorZoom(ImagePreviewWidget* source, ImagePreviewWidget* target) {
    // The announcement comes before the source zooms, so the target zooms first with the same
    // factor and point. With sync off, each preview places its own scroll bars about that point.
    connect(source, &ImagePreviewWidget::aboutToWheelZoom, this, [this, target](double factor, const QPointF& point) {
        scrollSyncEnabled = false;
        target->scaleImageAtPoint(factor, point);
    });
    // Sync resumes once the source has finished its own zoom.
    connect(source, &ImagePreviewWidget::wheelZoomed, this, [this] { scrollSyncEnabled = true; });
}

void ImageSyncMediator::mirrorScroll(ImagePreviewWidget* source, ImagePreviewWidget* target) {
    connect(source->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, target](int value) {
        if (scrollSyncEnabled)
            target->horizontalScrollBar()->setValue(value);
    });
    connect(source->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, target](int value) {
        if (scrollSyncEnabled)
            target->verticalScrollBar()->setValue(value);
    });
}

// Sync stays off while both previews zoom, so one preview's anchoring scroll values do not
// overwrite the other's.
void ImageSyncMediator::zoomIn() {
    scrollSyncEnabled = false;
    firstPreview->zoomIn();
    secondPreview->zoomIn();
    scrollSyncEnabled = true;
}

void ImageSyncMediator::zoomOut() {
    scrollSyncEnabled = false;
    firstPreview->zoomOut();
    secondPreview->zoomOut();
    scrollSyncEnabled = true;
}

// Sync stays on here, so the centring done by one preview's maximize is mirrored to the other.
void ImageSyncMediator::fit() {
    firstPreview->fit();
    secondPreview->fit();
}

void ImageSyncMediator::maximize() {
    firstPreview->maximize();
    secondPreview->maximize();
}

} // namespace tavrimond
