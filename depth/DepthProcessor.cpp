// Depth result of one source image: load, fit, estimate, encode.
#include "depth/DepthProcessor.h"

#include "common/ImageUtils.h"
#include "common/ThreadUtils.h"
#include "data/FileData.h"
#include "depth/DepthUtils.h"

namespace tavrimond {

namespace {

using Result = DepthProcessor::Result;

// The continuation captures the image by value. The result then carries exactly the fitted
// photograph whose depth was estimated.
QFuture<Result> runDepthStage(const QImage& image, std::shared_ptr<StatusController> status) {
    return DepthUtils::estimateDepthAsync(status, image)
        .then([image](const std::expected<QImage, QString>& depth) -> Result {
            // An estimation error is passed through unchanged as the job's error.
            if (!depth)
                return std::unexpected(depth.error());
            DepthProcessor::DepthResult result;
            result.image = image;
            result.depth = *depth;
            // Both encodings are scaled copies that keep the aspect ratio. A 4000 × 3000 map gives
            // an 80 × 60 thumbnail and a 2000 × 1500 preview, and a smaller map is scaled up to
            // fill the box.
            result.depthThumbBlob =
                ImageUtils::imageToBlob(depth->scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            result.depthPreviewBlob =
                ImageUtils::imageToBlob(depth->scaled(2000, 2000, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            return result;
        });
}

} // namespace

DepthProcessor::DepthProcessor(const std::shared_ptr<StatusController>& status) : status(status) {}

// The continuation itself returns a future, so unwrap turns the nested future into one Result
// future. The status is captured by value, so the processor may go first.
QFuture<Result> DepthProcessor::run(const std::shared_ptr<FileData>& file, QSize size) {
    return loadImage(file)
        .then([status = status, size](const std::expected<QImage, QString>& loaded) -> QFuture<Result> {
            if (!loaded)
                return QtFuture::makeReadyFuture(Result(std::unexpected(loaded.error())));
            QImage image = *loaded;
            // A zero side passes this test. Qt then returns a null image for the empty size, which
            // the estimator refuses as null.
            if (size.width() >= 0 && size.height() >= 0)
                image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            return runDepthStage(image, status);
        })
        .unwrap();
}

QFuture<std::expected<QImage, QString>> DepthProcessor::loadImage(const std::shared_ptr<FileData>& file) {
    // The record belongs to the GUI thread (and may be its last holder): the pool gets its path.
    const QString path = file->filePath();
    return ThreadUtils::run(status, [path](std::shared_ptr<StatusController>) -> std::expected<QImage, QString> {
        // Any failure to read or decode the file yields a null image, which becomes the error
        // below.
        QImage image(path);
        if (image.isNull())
            return std::unexpected(QString("Failed to load image: %1").arg(path));
        return image;
    });
}

} // namespace tavrimond
