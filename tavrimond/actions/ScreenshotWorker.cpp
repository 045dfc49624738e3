// The screenshot job.
#include "tavrimond/actions/ScreenshotWorker.h"

#include "common/ImageUtils.h"
#include "common/SaveFile.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/StatusBuilder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <expected>

namespace tavrimond {

// jobController is the bar the user sees and can interrupt; stageController receives the
// renderer's and denoiser's own progress, which each ProgressBand maps into the job bar.
ScreenshotWorker::ScreenshotWorker(std::unique_ptr<FileImageRenderer> renderer,
                                   std::unique_ptr<ImageDenoiser> denoiser, const QString& outputPath,
                                   std::uint16_t width, std::uint16_t height,
                                   const ImageRenderingType& renderingType)
    : jobController(std::make_shared<StatusController>()), stageController(std::make_shared<StatusController>()),
      renderer(std::move(renderer)), denoiser(std::move(denoiser)), outputPath(outputPath), width(width),
      height(height), renderingType(renderingType) {}

ScreenshotWorker::~ScreenshotWorker() = default;

void ScreenshotWorker::setStatusController(std::shared_ptr<StatusController> controller) {
    // A null controller is ignored and the worker keeps its own.
    if (controller)
        jobController = std::move(controller);
}

std::pair<float, float> ScreenshotWorker::stereoAngles(float rotation, double cameraDistance) {
    // A positive turn about the vertical axis moves the camera toward -x, the side the print's
    // left edge is on, so the left eye is the positive one.
    return eyeAngles(rotation, 2.0 * std::atan(HALF_STEREO_BASE / std::abs(cameraDistance)));
}

std::pair<float, float> ScreenshotWorker::eyeAngles(float rotation, double eyesAngle) {
    const double half = 0.5 * eyesAngle;
    // Rotation 10 with an eyes angle of 4 gives left 12 and right 8.
    return {float(rotation + half), float(rotation - half)};
}

void ScreenshotWorker::publish(const QString& message, Status::State state, unsigned char value) {
    jobController->setStatus(StatusBuilder::builder()->setMessage(message)->setState(state)->setValue(value)->build());
}

std::optional<QImage> ScreenshotWorker::renderStep(const ProgressBand& band) {
    std::optional<QImage> image = band.render(*renderer, width, height, *stageController, jobController);
    // An interruption wins even when a frame came back, so a cancelled render never yields an
    // image.
    if (!image || jobController->isInterrupted())
        return std::nullopt;
    return image;
}

QImage ScreenshotWorker::denoiseStep(const QImage& image, const ProgressBand& band) {
    // The relay covers only the denoise call; there is no interruption check here, so callers
    // check the job controller afterwards.
    const QMetaObject::Connection connection = band.relay(*stageController, jobController);
    QImage result = denoiser->denoise(image);
    disconnect(connection);
    return result;
}

std::optional<QImage> ScreenshotWorker::generateSingleImage() {
    // Without denoising the render fills the whole bar from 0 to 100; with it, the render fills 0
    // to 50 and the denoise 50 to 100 (offset 50, factor 0.5, so stage 100 maps to 100).
    const double f = denoise ? 0.5 : 1.0;
    std::optional<QImage> image = renderStep({tr("Generating image..."), 0, f});
    if (!image)
        return std::nullopt;
    if (denoise)
        image = denoiseStep(*image, {tr("Denoising image..."), 50, 0.5});
    return image;
}

std::optional<QImage> ScreenshotWorker::generateAnaglyph() {
    // With denoising there are four bands: left render 0–25, right render 25–50, left denoise
    // 50–75 and right denoise 75–100; without it, the two renders take 0–50 and 50–100.
    const double f = denoise ? 0.25 : 0.5;
    const auto camera = renderer->cameraController();
    const RotationAxis axis = camera->rotationAxis();
    // Both eye angles are spread about the current rotation, for the camera's z distance from the
    // print.
    const auto [leftAngle, rightAngle] = stereoAngles(camera->rotation(), camera->position().z());

    camera->rotate(leftAngle, axis);
    std::optional<QImage> left = renderStep({tr("Generating left image..."), 0, f});
    if (!left)
        return std::nullopt;
    camera->rotate(rightAngle, axis);
    // The offset 100·f starts the right render where the left one ended: 25 with denoising, 50
    // without.
    std::optional<QImage> right = renderStep({tr("Generating right image..."), 100 * f, f});
    if (!right)
        return std::nullopt;
    if (denoise) {
        left = denoiseStep(*left, {tr("Denoising left image..."), 50, 0.25});
        // Checked between the two denoises, so a cancel skips the second one.
        if (jobController->isInterrupted())
            return std::nullopt;
        right = denoiseStep(*right, {tr("Denoising right image..."), 75, 0.25});
    }
    if (jobController->isInterrupted())
        return std::nullopt;
    // The left image goes to the red channel, seen by the eye behind the red filter.
    const QImage l = left->convertToFormat(QImage::Format_RGB32);
    // Both images are converted to RGB32 so the anaglyph helpers get one format; any type other
    // than COLOR_ANAGLYPH gets the gray mix.
    const QImage r = right->convertToFormat(QImage::Format_RGB32);
    return renderingType == ImageRenderingType::COLOR_ANAGLYPH ? ImageUtils::balancedAnaglyph(l, r)
                                                               : ImageUtils::grayAnaglyph(l, r);
}

std::expected<void, QString> ScreenshotWorker::write(const QImage& image) const {
    // The absolute path is used both for writing and in the error message.
    const QString path = QFileInfo(outputPath).absoluteFilePath();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory first, so a failed encoding creates no file; the lower-cased
    // suffix picks the format, as "Shot.PNG" gives "png".
    QImageWriter writer(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(image))
        return std::unexpected(tr("Failed to write the screenshot %1: %2").arg(path, writer.errorString()));
    SaveFile file(path);
    // Open, write and commit each return their own error, and the first failure ends the write.
    if (auto opened = file.open(); !opened)
        return opened;
    if (auto written = file.write(bytes); !written)
        return written;
    return file.commit();
}

void ScreenshotWorker::onStarted() {
    // The denoiser option is read when the job starts, not when the worker is built.
    denoise = SessionSettings::instance()->value(SessionProperties::Options::DENOISER_ENABLED).toBool();
    // Renderer and denoiser both report on the stage controller, which the bands relay.
    renderer->setStatusController(stageController);
    denoiser->setStatusController(stageController);
    // The Cancel button interrupts the job; the renderer listens to the stage controller.
    const QMetaObject::Connection interruption = connect(
        jobController.get(), &StatusController::interrupted, stageController.get(), &StatusController::interrupt,
        Qt::DirectConnection);
    // A cancel that came before this connection was made would otherwise be missed, so it is
    // passed on by hand.
    if (jobController->isInterrupted())
        stageController->interrupt();

    const std::optional<QImage> image =
        renderingType == ImageRenderingType::SINGLE_IMAGE ? generateSingleImage() : generateAnaglyph();
    // The connection is cut once both images are done, so a later Cancel no longer reaches the
    // stage controller.
    disconnect(interruption);

    // An interrupt that comes after the image is ready still skips the write.
    if (image && !jobController->isInterrupted()) {
        publish(tr("Writing image to disk"), Status::NONE, 100);
        // On a failed write, the error is both shown as the failed status and emitted for the
        // window.
        if (const auto written = write(*image); written) {
            publish(tr("Process completed"), Status::COMPLETED);
        } else {
            publish(written.error(), Status::FAILED);
            emit error(written.error());
        }
    } else {
        publish(tr("Interrupted"), Status::INTERRUPTED);
    }
    // finished is emitted on every path, after the job's last status.
    emit finished();
}

} // namespace tavrimond
