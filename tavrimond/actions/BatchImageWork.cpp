/*
 * Builds the per-image work functions that batches run. Each of the four public factories chooses
 * a size (the preview size or FULL_SIZE) and whether there is a target, then hands both to
 * depthWork or refocusWork. The returned function runs a processor on the calling thread, posts
 * the results into the FileData through onGuiThread, and, when there is a target, writes the image
 * through encodeAndWrite. encodeAndWrite encodes into memory first and only then writes through a
 * SaveFile, which is committed at the end or discarded when writing fails.
 */
#include "tavrimond/actions/BatchImageWork.h"

#include "common/SaveFile.h"
#include "data/FileData.h"
#include "depth/BokehProcessor.h"
#include "depth/DepthProcessor.h"
#include "tavrimond/actions/GeneratedImages.h"

#include <QBuffer>
#include <QDir>
#include <QMetaObject>
#include <QSize>

#include <utility>

namespace tavrimond {

namespace {

// An invalid QSize; the export factories pass it where the preview factories pass
// GeneratedImages::PREVIEW_SIZE.
const QSize FULL_SIZE(-1, -1);

// File records belong to the GUI thread, which paints from them: every change is carried out
// there, in the order the worker asks for it (one receiver, one queue).
void onGuiThread(const std::shared_ptr<FileData>& file, std::function<void()> change) {
    // With AutoConnection the change runs at once when called on the record's thread, and is
    // queued to that thread otherwise; the captured shared_ptr keeps the record alive until the
    // change has run.
    QMetaObject::invokeMethod(file.get(), [file, change = std::move(change)] { change(); }, Qt::AutoConnection);
}

void storeDepth(const std::shared_ptr<FileData>& file, const QByteArray& thumbnail, const QByteArray& preview,
                bool onlyIfMissing) {
    onGuiThread(file, [file, thumbnail, preview, onlyIfMissing] {
        // The missing-map test runs on the GUI thread when the change executes, not when it is
        // queued, so a map stored in between is still kept.
        if (!onlyIfMissing || !file->isDepthThumbnailGenerated())
            GeneratedImages::storeDepthMap(*file, thumbnail, preview);
    });
}

void storeRefocused(const std::shared_ptr<FileData>& file, const QByteArray& thumbnail, const QByteArray& preview) {
    onGuiThread(file, [file, thumbnail, preview] { GeneratedImages::storeRefocusedImage(*file, thumbnail, preview); });
}

BatchImageWork::Outcome encodeAndWrite(const QImage& image, const char* format, int quality, const QString& path) {
    // A null image is reported with the path in native separators, and no file is created.
    if (image.isNull())
        return std::unexpected(QStringLiteral("No image to write to %1").arg(QDir::toNativeSeparators(path)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into memory first means an encoding failure leaves nothing on disk.
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return std::unexpected(QStringLiteral("Could not encode %1").arg(QDir::toNativeSeparators(path)));
    SaveFile file(path);
    // A failed open is returned unchanged as the outcome.
    if (auto opened = file.open(); !opened)
        return opened;
    if (auto written = file.write(bytes); !written) {
        // On a write failure the temporary file is discarded, so the target name is never taken by
        // partial data.
        file.discard();
        return written;
    }
    // The commit's own result is the outcome, so a failed rename is reported too.
    return file.commit();
}

// Runs the depth estimation of one image and stores it; with a target, also writes the map.
BatchImageWork::Function depthWork(QSize size, std::optional<BatchImageWork::Target> target) {
    return [size, target](const std::shared_ptr<FileData>& file,
                          std::shared_ptr<StatusController> controller) -> BatchImageWork::Outcome {
        // Each image gets its own processor, sharing the batch's status controller.
        auto processor = std::make_shared<DepthProcessor>(controller);
        const DepthProcessor::Result result = processor->run(file, size).result();
        if (!result)
            return std::unexpected(result.error());
        // A new estimate replaces an older one.
        storeDepth(file, result->depthThumbBlob, result->depthPreviewBlob, false);
        if (!target)
            return {};
        // The file path is the target folder joined with the name that target's fileNameOf gives
        // for this record.
        return BatchImageWork::writeDepth(result->depth,
                                          QDir(target->folder).filePath(target->fileNameOf(file)));
    };
}

BatchImageWork::Function refocusWork(QSize size, QPointF focusPoint, float blur,
                                     std::optional<BatchImageWork::Target> target) {
    return [size, focusPoint, blur, target](const std::shared_ptr<FileData>& file,
                                            std::shared_ptr<StatusController> controller) -> BatchImageWork::Outcome {
        auto processor = std::make_shared<BokehProcessor>(controller, focusPoint, blur);
        // The depth stage and the refocus stage come back as separate results and are read in that
        // order.
        auto [depthStage, refocusStage] = processor->run(file, size);
        // A depth map made on the way is kept even when the blur then fails.
        if (const BokehProcessor::Outcome depth = depthStage.result(); depth)
            storeDepth(file, depth->thumbnail, depth->preview, true);
        // A refocus failure becomes the outcome after any depth map has already been queued for
        // storing.
        const BokehProcessor::Outcome refocused = refocusStage.result();
        if (!refocused)
            return std::unexpected(refocused.error());
        // Stored before writing, so a failed file write does not lose the refocused image from the
        // record.
        storeRefocused(file, refocused->thumbnail, refocused->preview);
        if (!target)
            return {};
        return BatchImageWork::writeRefocused(refocused->image,
                                              QDir(target->folder).filePath(target->fileNameOf(file)));
    };
}

} // namespace

BatchImageWork::Function BatchImageWork::depthPreview() {
    return depthWork(GeneratedImages::PREVIEW_SIZE, std::nullopt);
}

BatchImageWork::Function BatchImageWork::depthExport(Target target) {
    return depthWork(FULL_SIZE, std::move(target));
}

BatchImageWork::Function BatchImageWork::refocusPreview(QPointF focusPoint, float blur) {
    return refocusWork(GeneratedImages::PREVIEW_SIZE, focusPoint, blur, std::nullopt);
}

BatchImageWork::Function BatchImageWork::refocusExport(Target target, QPointF focusPoint, float blur) {
    return refocusWork(FULL_SIZE, focusPoint, blur, std::move(target));
}

BatchImageWork::Outcome BatchImageWork::writeDepth(const QImage& depth, const QString& path) {
    // Already 8-bit grey from the estimation; converted in case, so the file is a grey PNG.
    const QImage grey = depth.format() == QImage::Format_Grayscale8 ? depth
                                                                    : depth.convertToFormat(QImage::Format_Grayscale8);
    // A quality of -1 leaves the PNG encoder at its default setting.
    return encodeAndWrite(grey, "PNG", -1, path);
}

BatchImageWork::Outcome BatchImageWork::writeRefocused(const QImage& image, const QString& path) {
    // JPEG at quality 90 for every refocused export.
    return encodeAndWrite(image, "JPEG", 90, path);
}

} // namespace tavrimond
