// The work a batch does on one image, on a worker thread: the depth map or the refocused image at
// preview size (stored in the image's record) or at full size (stored, and written to a file).
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace tavrimond {

class FileData;

class BatchImageWork {
public:
    // Nothing on success; else why the image has no result.
    using Outcome = std::expected<void, QString>;
    using Function = std::function<Outcome(const std::shared_ptr<FileData>&, std::shared_ptr<StatusController>)>;

    // Where an export writes: the folder, and the file name of each source record.
    struct Target {
        QString folder;
        std::function<QString(const std::shared_ptr<FileData>&)> fileNameOf;
    };

    static Function depthPreview();
    static Function depthExport(Target target);
    static Function refocusPreview(QPointF focusPoint, float blur);
    static Function refocusExport(Target target, QPointF focusPoint, float blur);

    // Writes a depth map as a grey PNG or a refocused image as a JPEG of quality 90, through a
    // temporary file that only takes the name once complete.
    static Outcome writeDepth(const QImage& depth, const QString& path);
    static Outcome writeRefocused(const QImage& image, const QString& path);
};

} // namespace tavrimond
