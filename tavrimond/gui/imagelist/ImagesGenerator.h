// Background job that decodes one source image once and encodes it at the wanted sizes
// (the list thumbnail and the preview image), with the reason when the file cannot be read.
#pragma once

#include "data/FileData.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <memory>

namespace tavrimond {

// What one job made of a source image: JPEG blobs in the order of the sizes asked for, and
// why the file could not be read as a whole (empty when it was).
struct GeneratedBlobs {
    QList<QByteArray> blobs;
    QString failure;
};

class ImagesGenerator : public QObject, public QRunnable {
    Q_OBJECT
public:
    // sizes: the longest sides wanted, in the order the blobs are returned.
    ImagesGenerator(const QList<int>& sizes, const std::shared_ptr<FileData>& file);

    // On a pool thread: skips a file that was released meanwhile, else emits imagesGenerated.
    void run() override;
    // The image at each size, decoded once at the largest one by the interlacing job's reader.
    // A file that cannot be read gives the error picture's blobs, or the part of it that could
    // be decoded, and the reason.
    virtual GeneratedBlobs generateImages(const QString& filePath, const QList<int>& sizes);

signals:
    // Emitted on the pool thread; the shared pointer keeps the file alive until handled.
    void imagesGenerated(const tavrimond::GeneratedBlobs& images, const std::shared_ptr<tavrimond::FileData>& file);

private:
    QList<int> sizes;
    std::weak_ptr<FileData> file;
};

} // namespace tavrimond

Q_DECLARE_METATYPE(tavrimond::GeneratedBlobs)
