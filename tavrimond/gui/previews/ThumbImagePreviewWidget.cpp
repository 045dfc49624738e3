// The preview of the image list's current item.
#include "tavrimond/gui/previews/ThumbImagePreviewWidget.h"

#include "common/ImageUtils.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrimond {

// The watcher's finished signal is the only path by which a decoded image reaches the widget, and
// it arrives on the widget's own thread, so imageGenerated may change the view directly.
ThumbImagePreviewWidget::ThumbImagePreviewWidget(QWidget* parent) : ImagePreviewWidget(parent) {
    connect(&watcher, &QFutureWatcher<QImage>::finished, this, &ThumbImagePreviewWidget::imageGenerated);
}

ThumbImagePreviewWidget::~ThumbImagePreviewWidget() {
    // The running decode finishes unobserved; it holds only its own copy of the blob.
    watcher.disconnect(this);
}

QList<QAction*> ThumbImagePreviewWidget::actions() const { return toolActions; }

void ThumbImagePreviewWidget::addAction(QAction* action) { toolActions.append(action); }

void ThumbImagePreviewWidget::setImageBlob(const QByteArray& blob) {
    qDebug() << "ThumbImagePreviewWidget::setImageBlob - blob size:" << blob.size()
             << "watcher running:" << watcher.isRunning();
    // The blob is stored before generateImage runs, so both a decode started now and one queued
    // behind a running decode read this blob. The signal announces the new blob before its image
    // is ready.
    imageBlob = blob;
    generateImage();
    emit imageBlobChanged(imageBlob);
}

void ThumbImagePreviewWidget::reset() {
    qDebug() << "ThumbImagePreviewWidget::reset";
    // An empty blob decodes to a null image, which imageGenerated turns into resetImage. Unlike
    // setImageBlob, this emits no imageBlobChanged.
    imageBlob.clear();
    generateImage();
}

QImage ThumbImagePreviewWidget::generatePreviewImage(const QByteArray& blob) {
    if (blob.isEmpty())
        return QImage();
    return ImageUtils::blobToImage(blob);
}

void ThumbImagePreviewWidget::generateImage() {
    // While a decode runs, only the flag is set. imageBlob already holds the newest blob, so three
    // blobs that arrive during one decode lead to a single further decode of the last one.
    if (watcher.isRunning()) {
        qDebug() << "ThumbImagePreviewWidget::generateImage - watcher running, setting updateRequired";
        updateRequired = true;
        return;
    }
    updateRequired = false;
    qDebug() << "ThumbImagePreviewWidget::generateImage - starting new generation, blob size:" << imageBlob.size();
    // QtConcurrent::run copies the blob argument, so the pool thread decodes its own copy, and
    // later assignments to imageBlob do not reach it.
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &ThumbImagePreviewWidget::generatePreviewImage,
                                        imageBlob));
}

void ThumbImagePreviewWidget::imageGenerated() {
    const QImage image = watcher.future().result();
    qDebug() << "ThumbImagePreviewWidget::imageGenerated - image size:" << image.size() << "null:" << image.isNull()
             << "updateRequired:" << updateRequired;
    // A null result, from an empty or undecodable blob, clears the preview rather than leaving the
    // previous item's image on show.
    if (image.isNull())
        resetImage();
    else
        setImage(image);
    // The image just shown may already be stale. The new decode uses the latest blob, and
    // generateImage clears the flag again.
    if (updateRequired) {
        qDebug() << "ThumbImagePreviewWidget::imageGenerated - update required, regenerating";
        generateImage();
    }
}

} // namespace tavrimond
