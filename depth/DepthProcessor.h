// Turns one source image of the sequence into its depth result: the working photograph, its depth
// map and the map's JPEG blobs for the thumbnail list and the preview.
#pragma once

#include "common/StatusController.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class FileData;

class DepthProcessor {
public:
    struct DepthResult {
        QImage image;                // the photograph, fitted into the requested box
        QImage depth;                // its depth map: 8-bit grey, same size
        QByteArray depthThumbBlob;   // depth fitted into 80 × 80, JPEG
        QByteArray depthPreviewBlob; // depth fitted into 2000 × 2000, JPEG
    };
    using Result = std::expected<DepthResult, QString>;

    explicit DepthProcessor(const std::shared_ptr<StatusController>& status);

    // Starts the job and returns at once. `size` is the box to fit the photograph into; a size
    // with a negative side keeps its full resolution. The processor may go before the job ends.
    QFuture<Result> run(const std::shared_ptr<FileData>& file, QSize size);

    // The photograph at the record's path, read on the global thread pool.
    QFuture<std::expected<QImage, QString>> loadImage(const std::shared_ptr<FileData>& file);

private:
    std::shared_ptr<StatusController> status;
};

} // namespace tavrimond
