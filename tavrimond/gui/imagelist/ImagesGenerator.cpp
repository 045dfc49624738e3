// One thumbnail-and-preview job.
#include "tavrimond/gui/imagelist/ImagesGenerator.h"

#include "common/ImageUtils.h"
#include "tavrimond/gui/imagelist/ViewImageLoader.h"

#include <algorithm>

namespace tavrimond {

// The file is held only weakly, so a job still waiting in the pool does not keep a file alive
// after it leaves the list.
ImagesGenerator::ImagesGenerator(const QList<int>& sizes, const std::shared_ptr<FileData>& file)
    : sizes(sizes), file(file) {
    // The pool deletes the job itself once run returns.
    setAutoDelete(true);
}

void ImagesGenerator::run() {
    // The file is locked once for the whole job. If it was released meanwhile, nothing is decoded
    // and no signal is emitted.
    const std::shared_ptr<FileData> held = file.lock();
    if (!held)
        return;
    const GeneratedBlobs images = generateImages(held->filePath(), sizes);
    emit imagesGenerated(images, held);
}

GeneratedBlobs ImagesGenerator::generateImages(const QString& filePath, const QList<int>& sizes) {
    GeneratedBlobs result;
    if (sizes.isEmpty())
        return result;
    // The decode happens once, at the largest size. With sizes {80, 2000}, the image is loaded at
    // 2000 and the 80 blob is scaled down from that same image.
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    ViewImageLoader::Result loaded = ViewImageLoader::load(filePath, largest);
    result.failure = loaded.failure;
    // When nothing could be decoded, the error picture stands in at the largest size, while the
    // failure text is still passed on.
    if (loaded.image.isNull())
        loaded.image = ImageUtils::errorImage(largest);
    for (const int size : sizes) {
        // The largest size reuses the decoded image as it is. Every other size is scaled to fit
        // size x size with its aspect ratio kept.
        if (size == largest || loaded.image.isNull())
            result.blobs.append(ImageUtils::imageToBlob(loaded.image));
        else
            result.blobs.append(ImageUtils::imageToBlob(
                loaded.image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    return result;
}

} // namespace tavrimond
