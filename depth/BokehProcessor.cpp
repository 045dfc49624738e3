// Refocus of one source image from its depth map, focus point and blur amount.
#include "depth/BokehProcessor.h"

#include "common/Config.h"
#include "common/ImageUtils.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "data/FileData.h"
#include "depth/BokehUtils.h"
#include "depth/DepthProcessor.h"

namespace tavrimond {

namespace {

using Outcome = BokehProcessor::Outcome;

// The same text that BokehUtils::blurAsync returns on interruption, so a cancelled refocus shows
// one message whichever stage stopped it.
const QString CANCELLED = QStringLiteral("Cancelled");

QFuture<Outcome> ready(Outcome outcome) {
    return QtFuture::makeReadyFuture(std::move(outcome));
}

// The image is fitted into a side × side box, keeping its aspect ratio, and enlarged when smaller:
// 4000 × 3000 at side 80 becomes 80 × 60, and 1000 × 500 at 2000 becomes 2000 × 1000.
QByteArray fittedBlob(const QImage& image, int side) {
    return ImageUtils::imageToBlob(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Example: on a 100 × 50 map, the focus (0.5, 1.0) gives cx 50 and cy min(49, 50) = 49, so the
// sampled rows 47…51 clamp to 47, 48, 49, 49, 49.
float BokehProcessor::focusValue(const QImage& depth, QPointF focusPoint) {
    const QImage grey = depth.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    const float fx = std::clamp(float(focusPoint.x()), 0.0f, 1.0f);
    const float fy = std::clamp(float(focusPoint.y()), 0.0f, 1.0f);
    const int cx = std::min(width - 1, std::max(0, static_cast<int>(float(width) * fx)));
    const int cy = std::min(height - 1, std::max(0, static_cast<int>(float(height) * fy)));
    float sum = 0.0f;
    for (int dy = -2; dy <= 2; ++dy) {
        const uchar* line = grey.constScanLine(std::clamp(cy + dy, 0, height - 1));
        for (int dx = -2; dx <= 2; ++dx)
            sum += float(line[std::clamp(cx + dx, 0, width - 1)]) / 255.0f;
    }
    // There are always 25 samples, each in 0…1, so the mean stays in 0…1.
    return sum / 25.0f;
}

namespace {

int qualityPasses() {
    // Read anew each time, so that a change in the options applies to the next refocus.
    SessionSettings settings(Config::getSettingsFile());
    // toInt gives 0 for a missing or non-numeric setting, and the max keeps at least one pass.
    return std::max(1, settings.value(SessionProperties::Options::BOKEH_QUALITY).toInt());
}

QFuture<Outcome> runBokehStage(const QImage& image, const QImage& depth, const BokehProcessor::Params& params,
                               const std::shared_ptr<StatusController>& status) {
    // This keeps the non-empty precondition of focusValue.
    if (depth.isNull() || depth.width() < 1 || depth.height() < 1)
        return ready(std::unexpected(QString("The depth map is empty")));

    BokehUtils::Settings settings;
    // The blur takes focus = 1 − focusDepth, which is the measured value again; pixels whose depth
    // value lies below it are blurred in proportion to the gap, and those at or above it stay
    // sharp.
    settings.focusDepth = 1.0f - BokehProcessor::focusValue(depth, params.focusPoint);
    settings.blurAmount = params.blurAmount;
    // Radius of the top pyramid level = longest side × blurAmount × 0.02 / √passes; for example,
    // 4000 px, amount 1 and one pass give 80 px.
    settings.radiusScale = 0.02f;
    settings.passes = qualityPasses();

    return BokehUtils::blurAsync(status, image, depth, settings)
        .then([](const std::expected<QImage, QString>& blurred) -> Outcome {
            if (!blurred)
                return std::unexpected(blurred.error());
            return BokehProcessor::Result{fittedBlob(*blurred, 80), fittedBlob(*blurred, 2000), *blurred};
        });
}

// Finishes the depth stage's promise exactly once; if the chain drops it unfinished (a stage
// ended cancelled and its continuation never ran), it finishes with "Cancelled" so that nobody
// waiting on the depth future waits forever.
class DepthStagePromise {
public:
    // The promise is started here, so its future reports itself as running before any result
    // arrives.
    DepthStagePromise() { promise.start(); }
    // This call is a no-op when finish already ran, so a finished depth stage is never
    // overwritten.
    ~DepthStagePromise() { finish(std::unexpected(CANCELLED)); }
    DepthStagePromise(const DepthStagePromise&) = delete;
    DepthStagePromise& operator=(const DepthStagePromise&) = delete;

    QFuture<Outcome> future() { return promise.future(); }

    // The mutex is needed because the continuation and the destructor can call this from different
    // threads; the flag lets only the first call add a result.
    void finish(Outcome outcome) {
        std::lock_guard lock(mutex);
        if (finished)
            return;
        finished = true;
        promise.addResult(std::move(outcome));
        promise.finish();
    }

private:
    std::mutex mutex;
    bool finished = false;
    QPromise<Outcome> promise;
};

// The refocus future always ends with a value or a message: a stage that ended cancelled (no
// global thread pool left) or threw becomes an error the caller can show.
QFuture<Outcome> settled(QFuture<Outcome> future) {
    // The first handler turns a std::exception into its what() text, the second catches any other
    // exception, and onCanceled turns a cancelled stage into CANCELLED.
    return future
        .onFailed([](const std::exception& e) {
            return Outcome(std::unexpected(QString("Refocus failed: %1").arg(QString::fromUtf8(e.what()))));
        })
        .onFailed([] { return Outcome(std::unexpected(QString("Refocus failed"))); })
        .onCanceled([] { return Outcome(std::unexpected(CANCELLED)); });
}

} // namespace

BokehProcessor::BokehProcessor(const std::shared_ptr<StatusController>& status, QPointF focusPoint,
                               float blurAmount)
    : status(status), params{focusPoint, blurAmount} {}

std::pair<QFuture<Outcome>, QFuture<Outcome>> BokehProcessor::run(const std::shared_ptr<FileData>& file,
                                                                 QSize size) {
    // A negative width or height alone is enough to keep the photograph unscaled.
    const bool fullSize = size.width() < 0 || size.height() < 0;

    if (file->isDepthThumbnailGenerated()) {
        // The blobs are taken here, on the caller's thread, not read later from a pool thread
        // while the record may be changing.
        const QByteArray depthThumbnail = file->depthThumbnail();
        const QByteArray depthBlob = file->depthImage();
        // This future is ready at once; its preview is the stored full depth blob, whereas a
        // computed depth map supplies depthPreviewBlob instead.
        QFuture<Outcome> depthFuture = ready(Result{depthThumbnail, depthBlob, QImage()});

        QFuture<Outcome> refocus =
            DepthProcessor(status)
                .loadImage(file)
                .then([params = params, status = status, size, fullSize, depthBlob,
                       path = file->filePath()](const std::expected<QImage, QString>& loaded) -> QFuture<Outcome> {
                    if (!loaded)
                        return ready(std::unexpected(loaded.error()));
                    QImage image = *loaded;
                    if (!fullSize)
                        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    QImage depth = ImageUtils::blobToImage(depthBlob);
                    if (depth.isNull())
                        return ready(std::unexpected(QString("Failed to decode the stored depth map of %1").arg(path)));
                    // The depth map is stretched to the photograph's exact size, ignoring aspect
                    // ratio, so each pixel pairs with one depth sample.
                    depth = depth.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    return runBokehStage(image, depth, params, status);
                })
                .unwrap();
        return {depthFuture, settled(refocus)};
    }

    // The promise is shared with the continuation so it outlives run(); if the continuation never
    // runs, dropping the last copy finishes it with CANCELLED.
    auto depthStage = std::make_shared<DepthStagePromise>();
    QFuture<Outcome> depthFuture = depthStage->future();
    QFuture<Outcome> refocus =
        DepthProcessor(status)
            .run(file, size)
            .then([depthStage, params = params, status = status](
                      const DepthProcessor::Result& depth) mutable -> QFuture<Outcome> {
                if (!depth) {
                    depthStage->finish(std::unexpected(depth.error()));
                    return ready(std::unexpected(depth.error()));
                }
                depthStage->finish(Result{depth->depthThumbBlob, depth->depthPreviewBlob, QImage()});
                // The promise is already finished, so this copy is released now rather than held
                // for the length of the blur.
                depthStage.reset();
                return runBokehStage(depth->image, depth->depth, params, status);
            })
            .unwrap();
    return {depthFuture, settled(refocus)};
}

} // namespace tavrimond
