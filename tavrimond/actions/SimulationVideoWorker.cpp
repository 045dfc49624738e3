// The simulation video job.
#include "tavrimond/actions/SimulationVideoWorker.h"

#include "common/ImageUtils.h"
#include "common/SerialStageRunner.h"
#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/StatusBuilder.h"
#include "video/VideoReader.h"

#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

constexpr qint64 MEGABYTE = 1024 * 1024;

} // namespace

SimulationVideoWorker::SimulationVideoWorker(std::unique_ptr<FileImageRenderer> renderer,
                                             std::unique_ptr<ImageDenoiser> denoiser,
                                             std::unique_ptr<VideoEncoder> encoder, double startAngle,
                                             double angleIncrement, std::uint32_t frames, double eyesAngle,
                                             std::uint16_t width, std::uint16_t height,
                                             const ImageRenderingType& renderingType, bool autoLoad,
                                             const QString& path)
    : primary(std::make_shared<StatusController>()), secondary(std::make_shared<StatusController>()),
      renderController(std::make_shared<StatusController>()), renderer(std::move(renderer)),
      denoiser(std::move(denoiser)), encoder(std::move(encoder)), startAngle(startAngle),
      angleIncrement(angleIncrement), frames(frames), eyesAngle(eyesAngle), width(width), height(height),
      renderingType(renderingType), autoLoad(autoLoad), path(path), readBackBudget(defaultReadBackBudget()) {}

SimulationVideoWorker::~SimulationVideoWorker() = default;

void SimulationVideoWorker::setPrimaryStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        primary = std::move(controller);
}

void SimulationVideoWorker::setSecondaryStatusController(std::shared_ptr<StatusController> controller) {
    if (controller)
        secondary = std::move(controller);
}

qint64 SimulationVideoWorker::defaultReadBackBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 1024 * MEGABYTE;
    return qint64(pages) * pageSize / 4;
}

qint64 SimulationVideoWorker::readBackSize(qint64 frames, int width, int height) {
    // RGB888 lines are padded to four bytes.
    const qint64 line = (qint64(std::max(width, 0)) * 3 + 3) / 4 * 4;
    return std::max<qint64>(frames, 0) * line * std::max(height, 0);
}

QStringList SimulationVideoWorker::sequenceFiles(const QString& path, std::uint32_t frames) {
    const QFileInfo info(path);
    QStringList files;
    files.reserve(qsizetype(frames));
    for (std::uint32_t i = 1; i <= frames; ++i)
        files << info.absolutePath() + "/" + info.completeBaseName() + "_" + QString("%1").arg(i, 3, 10, QChar('0')) +
                     "." + info.suffix();
    return files;
}

void SimulationVideoWorker::publish(const QString& message, Status::State state, unsigned char value) {
    primary->setStatus(StatusBuilder::builder()->setMessage(message)->setState(state)->setValue(value)->build());
}

std::optional<QImage> SimulationVideoWorker::renderStep(const ProgressBand& band) {
    std::optional<QImage> image = band.render(*renderer, width, height, *renderController, secondary);
    if (!image || interrupted())
        return std::nullopt;
    return image;
}

// The denoising of a frame overlaps the next frame's renders, so the renders fill the second bar.
std::optional<SimulationVideoWorker::RawFrame> SimulationVideoWorker::generateSingleImage() {
    std::optional<QImage> image = renderStep({tr("Generating image..."), 0, 1.0});
    if (!image)
        return std::nullopt;
    return RawFrame{std::move(*image), QImage()};
}

std::optional<SimulationVideoWorker::RawFrame> SimulationVideoWorker::generateAnaglyph() {
    const auto camera = renderer->cameraController();
    const RotationAxis axis = camera->rotationAxis();
    const auto [leftAngle, rightAngle] = ScreenshotWorker::eyeAngles(camera->rotation(), eyesAngle);

    camera->rotate(leftAngle, axis);
    std::optional<QImage> left = renderStep({tr("Generating left image..."), 0, 0.5});
    if (!left)
        return std::nullopt;
    camera->rotate(rightAngle, axis);
    std::optional<QImage> right = renderStep({tr("Generating right image..."), 50, 0.5});
    if (!right)
        return std::nullopt;
    return RawFrame{std::move(*left), std::move(*right)};
}

QImage SimulationVideoWorker::composeFrame(const RawFrame& frame, bool denoised) const {
    if (frame.right.isNull())
        return denoised ? denoiser->denoise(frame.left) : frame.left;
    // The left image goes to the red channel, seen by the eye behind the red filter.
    const QImage l = (denoised ? denoiser->denoise(frame.left) : frame.left).convertToFormat(QImage::Format_RGB32);
    const QImage r = (denoised ? denoiser->denoise(frame.right) : frame.right).convertToFormat(QImage::Format_RGB32);
    return renderingType == ImageRenderingType::COLOR_ANAGLYPH ? ImageUtils::balancedAnaglyph(l, r)
                                                               : ImageUtils::grayAnaglyph(l, r);
}

void SimulationVideoWorker::fail(const QString& message) {
    failed = true;
    // Destroying an unfinished encoder drops what it wrote; the output's names stay as they were.
    encoder.reset();
    publish(message, Status::FAILED);
    emit error(message);
}

std::expected<void, QString> SimulationVideoWorker::loadGeneratedVideo() {
    publish(tr("Loading video"), Status::RUNNING, 100);
    secondary->setStatus(StatusBuilder::builder()->setMessage(QStringLiteral("%p%"))->setValue(0)->build());

    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool videoFile = suffix == QLatin1String("mp4") || suffix == QLatin1String("webm");
    const qint64 count = qint64(frames) * (videoFile && backAndForth ? 2 : 1);
    const qint64 bytes = readBackSize(count, width, height);
    if (bytes > readBackBudget)
        return std::unexpected(tr("%1 frames of %2 x %3 pixels would take %4 MB of memory, more than the %5 MB "
                                  "set aside for loading a video.")
                                   .arg(count)
                                   .arg(width)
                                   .arg(height)
                                   .arg((bytes + MEGABYTE - 1) / MEGABYTE)
                                   .arg(readBackBudget / MEGABYTE));

    auto result = videoFile ? VideoReader::readVideoFile(path, secondary)
                            : VideoReader::readImageSequence(sequenceFiles(path, frames), secondary);
    if (!result)
        return std::unexpected(result.error());
    emit videoLoaded(std::move(*result));
    return {};
}

void SimulationVideoWorker::onStarted() {
    renderer->setStatusController(renderController);
    // Denoising overlaps the next render; its progress would mix with the render's on the bar.
    denoiser->setStatusController(std::make_shared<StatusController>());
    encoder->setStatusController(secondary);
    // A Cancel of the job reaches the renderer, which listens to its own controller, and the
    // encoder and the reader, which listen to the secondary one.
    const QMetaObject::Connection interruption = connect(
        primary.get(), &StatusController::interrupted, renderController.get(),
        [render = renderController, second = secondary] {
            render->interrupt();
            if (!second->isInterrupted())
                second->interrupt();
        },
        Qt::DirectConnection);
    if (interrupted()) {
        renderController->interrupt();
        secondary->interrupt();
    }

    publish(tr("Initialization"), Status::RUNNING, 100);
    if (const auto begun = encoder->begin(); !begun)
        fail(begun.error());

    const auto camera = renderer->cameraController();
    const RotationAxis axis = camera->rotationAxis();
    QString frameFailure;
    {
        // Frame n is denoised and encoded here while frame n + 1 renders; one frame waits at most.
        SerialStageRunner stage;
        for (std::uint32_t i = 0; !failed && !interrupted() && i < frames;) {
            publish(tr("Rendering image %1 of %2").arg(i + 1).arg(frames), Status::RUNNING,
                    static_cast<unsigned char>(std::lround(100.0 * i / frames)));
            camera->rotate(float(startAngle + i * angleIncrement), axis);
            const bool denoised =
                SessionSettings::instance()->value(SessionProperties::Options::DENOISER_ENABLED).toBool();
            std::optional<RawFrame> raw =
                renderingType == ImageRenderingType::SINGLE_IMAGE ? generateSingleImage() : generateAnaglyph();
            if (interrupted())
                break; // a frame finished after the Cancel is dropped
            if (!raw) {
                // Only a Cancel may end a render without a frame; anything else would loop for ever.
                frameFailure = tr("Image %1 of %2 could not be rendered.").arg(i + 1).arg(frames);
                break;
            }
            const bool queued = stage.submit([this, frame = std::move(*raw), denoised]() -> std::expected<void, QString> {
                const QImage image = composeFrame(frame, denoised);
                // Nothing more goes in once the job is cancelled.
                if (interrupted())
                    return {};
                return encoder->addFrame(image);
            });
            if (!queued)
                break; // an earlier frame failed: finish() tells why
            ++i;
        }
        if (interrupted()) {
            stage.cancel();
        } else if (const auto staged = stage.finish(); !staged && frameFailure.isEmpty()) {
            frameFailure = staged.error();
        }
    } // the stage thread has ended: the encoder is the job's alone again
    if (!frameFailure.isEmpty() && !interrupted())
        fail(frameFailure);

    if (!failed && !interrupted()) {
        publish(tr("Final stage"), Status::RUNNING, 100);
        if (const auto ended = encoder->end(); !ended && !interrupted())
            fail(ended.error());
    }

    QString loadError;
    if (!failed && !interrupted() && autoLoad)
        if (const auto loaded = loadGeneratedVideo(); !loaded && !interrupted())
            loadError = loaded.error();
    disconnect(interruption);

    if (failed) {
        // Told by fail().
    } else if (interrupted()) {
        // An unfinished encoder drops its output; a finished one keeps it (the Cancel came
        // while the written video was read back).
        encoder.reset();
        publish(tr("Interrupted"), Status::INTERRUPTED);
    } else {
        if (!loadError.isEmpty())
            emit loadFailed(loadError);
        publish(tr("Process completed"), Status::COMPLETED);
    }
    emit finished();
}

} // namespace tavrimond
