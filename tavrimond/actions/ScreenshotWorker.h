// The job behind a simulation screenshot: renders one view, or a left and a right view for an
// anaglyph, off screen from the camera the caller set up, denoises them when the option says so,
// and writes the image file, reporting each stage as a band of one progress bar.
#pragma once

#include "common/StatusController.h"
#include "data/ImageRenderingType.h"
#include "renderer/FileImageRenderer.h"
#include "renderer/ImageDenoiser.h"
#include "tavrimond/actions/ProgressBand.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <utility>

namespace tavrimond {

class ScreenshotWorker : public QObject {
    Q_OBJECT

public:
    // Half the distance between the eyes of the anaglyph pair, in inches.
    static constexpr double HALF_STEREO_BASE = 2.5;

    // The renderer comes with its scene, camera and samples set.
    ScreenshotWorker(std::unique_ptr<FileImageRenderer> renderer, std::unique_ptr<ImageDenoiser> denoiser,
                     const QString& outputPath, std::uint16_t width, std::uint16_t height,
                     const ImageRenderingType& renderingType);
    ~ScreenshotWorker() override;

    void setStatusController(std::shared_ptr<StatusController> controller);
    std::shared_ptr<StatusController> statusController() const { return jobController; }

    // The whole job; run on a pool thread. Ends with exactly one terminal status: completed
    // (file written), interrupted (nothing written) or failed (nothing written, error emitted).
    void onStarted();

    // The camera angles of the left and the right eye about the current rotation, for a camera
    // at the given distance in front of the print: the left eye stands on the viewer's left.
    static std::pair<float, float> stereoAngles(float rotation, double cameraDistance);
    // The same pair for a given angle between the two eyes: the left eye at rotation + half of
    // it, the right eye at rotation - half. Videos use it with the eye angle their sweep was
    // narrowed by, so that no view falls outside the chosen range.
    static std::pair<float, float> eyeAngles(float rotation, double eyesAngle);

    // One render at the job's size, its progress shown in the band; empty when the job was
    // interrupted or the renderer gave no frame. Shared with the video job's frames.
    std::optional<QImage> renderStep(const ProgressBand& band);
    // The denoised image, its progress shown in the band.
    QImage denoiseStep(const QImage& image, const ProgressBand& band);

signals:
    void finished();
    // Why the job failed, for the window to tell the user.
    void error(const QString& message);

private:
    std::optional<QImage> generateSingleImage();
    std::optional<QImage> generateAnaglyph();
    std::expected<void, QString> write(const QImage& image) const;
    void publish(const QString& message, Status::State state, unsigned char value = 0);

    std::shared_ptr<StatusController> jobController;
    std::shared_ptr<StatusController> stageController;
    std::unique_ptr<FileImageRenderer> renderer;
    std::unique_ptr<ImageDenoiser> denoiser;
    QString outputPath;
    std::uint16_t width;
    std::uint16_t height;
    ImageRenderingType renderingType;
    bool denoise = false;
};

} // namespace tavrimond
