// Background job that decodes one source image once and encodes it at the wanted sizes
// (the list thumbnail and the preview image).
#pragma once

#include "data/FileData.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRunnable>
#include <memory>

namespace tavrimond {

class ImagesGenerator : public QObject, public QRunnable {
    Q_OBJECT
public:
    // sizes: the longest sides wanted, in the order the blobs are returned.
    ImagesGenerator(const QList<int>& sizes, const std::shared_ptr<FileData>& file);

    // On a pool thread: skips a file that was released meanwhile, else emits imagesGenerated.
    void run() override;
    // JPEG blobs of the image at each size, decoded once at the largest one. A missing or
    // unreadable file gives the error placeholder's blobs.
    virtual QList<QByteArray> generateImages(const QString& filePath, const QList<int>& sizes);

signals:
    // Emitted on the pool thread; the shared pointer keeps the file alive until handled.
    void imagesGenerated(const QList<QByteArray>& blobs, const std::shared_ptr<FileData>& file);

private:
    QList<int> sizes;
    std::weak_ptr<FileData> file;
};

} // namespace tavrimond
