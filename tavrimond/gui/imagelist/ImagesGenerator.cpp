// One thumbnail-and-preview job.
#include "tavrimond/gui/imagelist/ImagesGenerator.h"

#include "common/ImageUtils.h"

namespace tavrimond {

ImagesGenerator::ImagesGenerator(const QList<int>& sizes, const std::shared_ptr<FileData>& file)
    : sizes(sizes), file(file) {
    setAutoDelete(true);
}

void ImagesGenerator::run() {
    const std::shared_ptr<FileData> held = file.lock();
    if (!held)
        return;
    const QList<QByteArray> blobs = generateImages(held->filePath(), sizes);
    emit imagesGenerated(blobs, held);
}

QList<QByteArray> ImagesGenerator::generateImages(const QString& filePath, const QList<int>& sizes) {
    QList<QByteArray> blobs;
    if (sizes.isEmpty())
        return blobs;
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    const QImage loaded = ImageUtils::loadImage(filePath, largest, Qt::KeepAspectRatio);
    for (const int size : sizes) {
        if (size == largest || loaded.isNull())
            blobs.append(ImageUtils::imageToBlob(loaded));
        else
            blobs.append(ImageUtils::imageToBlob(loaded.scaled(size, size, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
    }
    return blobs;
}

} // namespace tavrimond
