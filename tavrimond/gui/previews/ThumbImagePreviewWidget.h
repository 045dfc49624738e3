// The preview of the image list's current item. It receives the item's encoded image, decodes
// it on the global thread pool so that the window never waits on a decode, and shows it through
// the preview's filter, fit and zoom. One decode runs at a time; blobs that arrive meanwhile
// are coalesced into one further decode of the latest.
#pragma once

#include "tavrimond/gui/previews/ImageContainer.h"
#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include <QFutureWatcher>

namespace tavrimond {

class ThumbImagePreviewWidget : public ImagePreviewWidget, public ImageContainer {
    Q_OBJECT

public:
    explicit ThumbImagePreviewWidget(QWidget* parent = nullptr);
    ~ThumbImagePreviewWidget() override;

    // The tool actions the window adds (not owned), for the preview's tool bar.
    QList<QAction*> actions() const override;
    void setImageBlob(const QByteArray& blob) override;
    void reset() override;

    QByteArray getImageBlob() const { return imageBlob; }
    // Appends to the tool actions only; the action is not added to the widget itself.
    void addAction(QAction* action);

    // Decoding, run on a pool thread: a null image for an empty or undecodable blob.
    static QImage generatePreviewImage(const QByteArray& blob);

signals:
    void imageBlobChanged(const QByteArray& blob);

private slots:
    void imageGenerated();

private:
    void generateImage();

    QList<QAction*> toolActions;
    QByteArray imageBlob;
    QFutureWatcher<QImage> watcher;
    bool updateRequired = false;
};

} // namespace tavrimond
