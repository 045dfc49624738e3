// Frames of a video export kept as numbered PNG files in a temporary folder until end(),
// then replayed (optionally forwards and back again) with progress and cancellation.
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

namespace tavrimond {

class VideoFrameBuffer {
public:
    // An empty (or blank) root uses Qt's default temporary location; otherwise a new folder
    // whose name starts with the root is created beside it.
    explicit VideoFrameBuffer(const QString& temporaryRoot);

    // Forgets the buffered frames; fails when the temporary folder could not be created.
    std::expected<void, QString> reset();
    std::expected<void, QString> add(const QImage& image);

    // Calls `encodeFrame` for every buffered frame, then for the same frames in reverse when
    // `backAndForth` is set; frame indices run over the whole sequence. Stops with
    // cancelledMessage() when the controller is interrupted (checked before each frame), and
    // with the first error of a read-back or of `encodeFrame`.
    using EncodeFrame = std::function<std::expected<void, QString>(const QImage& image, std::int64_t index)>;
    std::expected<void, QString> replay(bool backAndForth, const std::shared_ptr<StatusController>& controller,
                                        const EncodeFrame& encodeFrame) const;

    const QStringList& files() const { return frameFiles; }
    QString path() const { return temporaryDir->path(); }

    static QString cancelledMessage();

private:
    std::unique_ptr<QTemporaryDir> temporaryDir;
    QStringList frameFiles;
    // 32 bits so that long videos never overwrite their own buffered frames.
    std::uint32_t frameCounter = 0;
};

} // namespace tavrimond
