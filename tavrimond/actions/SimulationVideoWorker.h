// The job behind a simulation video: turns the camera of an offline renderer frame by frame,
// renders each frame (one view, or a left and a right view combined into an anaglyph), denoises
// it when the option says so, feeds the encoder and finishes the file; then it can read the file
// back for the "Video" tab. Denoising and encoding of a frame run on a stage thread while the
// next frame renders. The primary controller counts frames, the secondary one shows the renders
// of the current frame, then encoding, then loading.
#pragma once

#include "common/StatusController.h"
#include "data/ImageRenderingType.h"
#include "renderer/FileImageRenderer.h"
#include "renderer/ImageDenoiser.h"
#include "tavrimond/actions/ProgressBand.h"
#include "tavrimond/actions/ScreenshotWorker.h"
#include "video/VideoEncoder.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace tavrimond {

class SimulationVideoWorker : public QObject {
    Q_OBJECT

public:
    // The renderer comes with its scene, camera axis and samples set; angles in radians.
    SimulationVideoWorker(std::unique_ptr<FileImageRenderer> renderer, std::unique_ptr<ImageDenoiser> denoiser,
                          std::unique_ptr<VideoEncoder> encoder, double startAngle, double angleIncrement,
                          std::uint32_t frames, double eyesAngle, std::uint16_t width, std::uint16_t height,
                          const ImageRenderingType& renderingType, bool autoLoad, const QString& path);
    ~SimulationVideoWorker() override;

    // Both are set once, before the job starts; an empty pointer keeps the current one.
    void setPrimaryStatusController(std::shared_ptr<StatusController> controller);
    void setSecondaryStatusController(std::shared_ptr<StatusController> controller);
    std::shared_ptr<StatusController> primaryStatusController() const { return primary; }
    std::shared_ptr<StatusController> secondaryStatusController() const { return secondary; }

    // A back-and-forth video reads back with its reversed run appended: twice the frames.
    void setBackAndForth(bool enabled) { backAndForth = enabled; }
    // Memory the read-back may take, in bytes; a larger video is written but not read back.
    void setReadBackBudget(qint64 bytes) { readBackBudget = bytes; }
    // A quarter of the machine's memory: the tab and the encoder's copies need room too.
    static qint64 defaultReadBackBudget();
    // Bytes held by `frames` RGB888 frames of the given size.
    static qint64 readBackSize(qint64 frames, int width, int height);

    // The whole job; run on a pool thread. Ends with exactly one terminal status on the primary
    // controller: completed, interrupted (nothing partial left under the output's names) or
    // failed (likewise, and error emitted).
    void onStarted();

    // The renders of one frame at the camera's current rotation: one view, or the left and the
    // right view of an anaglyph. Empty when the job was interrupted or the renderer gave nothing.
    struct RawFrame {
        QImage left;
        QImage right; // null for a single view
    };
    std::optional<RawFrame> generateSingleImage();
    std::optional<RawFrame> generateAnaglyph();
    // The frame as encoded: denoised when asked, a pair combined into the anaglyph.
    QImage composeFrame(const RawFrame& frame, bool denoised) const;
    // Reads the written file back and emits videoLoaded; the reason when it cannot.
    std::expected<void, QString> loadGeneratedVideo();

    // Files of an image sequence written to path, frame 1 first.
    static QStringList sequenceFiles(const QString& path, std::uint32_t frames);

signals:
    // The frames read back, in playing order.
    void videoLoaded(std::vector<QImage> frames);
    // Why the export failed; nothing was left under the output's names.
    void error(const QString& message);
    // The video was written but cannot be shown: why.
    void loadFailed(const QString& message);
    void finished();

private:
    std::optional<QImage> renderStep(const ProgressBand& band);
    void publish(const QString& message, Status::State state, unsigned char value = 0);
    // Ends the export as failed: the unfinished output goes at once.
    void fail(const QString& message);
    bool interrupted() const { return primary->isInterrupted(); }

    std::shared_ptr<StatusController> primary;
    std::shared_ptr<StatusController> secondary;
    std::shared_ptr<StatusController> renderController;
    std::unique_ptr<FileImageRenderer> renderer;
    std::unique_ptr<ImageDenoiser> denoiser;
    std::unique_ptr<VideoEncoder> encoder;
    double startAngle;
    double angleIncrement;
    std::uint32_t frames;
    double eyesAngle;
    std::uint16_t width;
    std::uint16_t height;
    ImageRenderingType renderingType;
    bool autoLoad;
    QString path;
    bool backAndForth = false;
    qint64 readBackBudget;
    bool failed = false;
};

} // namespace tavrimond
