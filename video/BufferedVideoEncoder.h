// Common ground of the WebM and MP4 encoders: frames are buffered as PNG files while they
// arrive and encoded in end(); the first failure stops the export for good.
#pragma once

#include "video/VideoEncoder.h"
#include "video/VideoFrameBuffer.h"

#include <optional>

namespace tavrimond {

class BufferedVideoEncoder : public VideoEncoder {
public:
    std::expected<void, QString> addFrame(const QImage& image) override;

    const QString& getOutputPath() const { return outputPath; }
    // True once end() has completed the file at the output path.
    bool isFinished() const { return finished; }
    // The error that stopped the export, if any.
    std::optional<QString> getFailure() const { return failure; }

protected:
    BufferedVideoEncoder(const QString& outputPath, unsigned short width, unsigned short height, unsigned short fps,
                         bool backAndForth, const QString& temporaryRoot);

    // Records the failure, logs it, releases the encoder's resources (the output stays
    // untouched) and tells the controller unless the user cancelled; returns the error.
    std::unexpected<QString> fail(const QString& message);
    // Frees every codec and muxer object and drops the unfinished output.
    virtual void release() = 0;
    // Error to answer with before begin() has succeeded, or after a failure.
    std::optional<QString> blockingError() const;
    // The frame at the encoder's size in RGB888.
    QImage normalised(const QImage& image) const;

    QString outputPath;
    unsigned short width;
    unsigned short height;
    unsigned short fps;
    bool backAndForth;
    VideoFrameBuffer frames;
    bool started = false;
    bool finished = false;
    std::optional<QString> failure;
};

} // namespace tavrimond
