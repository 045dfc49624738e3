// Frame buffering and failure handling shared by the video encoders.
#include "video/BufferedVideoEncoder.h"

#include "common/StatusBuilder.h"

#include <QCoreApplication>

namespace tavrimond {

// The frame buffer keeps its files under temporaryRoot.
BufferedVideoEncoder::BufferedVideoEncoder(const QString& outputPath, unsigned short width, unsigned short height,
                                           unsigned short fps, bool backAndForth, const QString& temporaryRoot)
    : outputPath(outputPath), width(width), height(height), fps(fps), backAndForth(backAndForth),
      frames(temporaryRoot) {}

// Before begin() or after a failure, the call is refused without touching the buffer. A buffer
// error goes through fail(), so every later call is refused too.
std::expected<void, QString> BufferedVideoEncoder::addFrame(const QImage& image) {
    if (auto error = blockingError())
        return std::unexpected(*error);
    if (auto result = frames.add(normalised(image)); !result)
        return fail(result.error());
    return {};
}

// The recorded failure wins over "not started", since fail() also clears started.
std::optional<QString> BufferedVideoEncoder::blockingError() const {
    if (failure)
        return failure;
    if (!started)
        return QStringLiteral("The video encoder of %1 has not been started").arg(outputPath);
    return std::nullopt;
}

// The frame is stretched to the encoder's size, ignoring the aspect ratio. A null image stays null
// and is left to the frame buffer.
QImage BufferedVideoEncoder::normalised(const QImage& image) const {
    QImage frame = image.convertToFormat(QImage::Format_RGB888);
    if (!frame.isNull() && frame.size() != QSize(width, height))
        frame = frame.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return frame;
}

// Clearing started and recording the failure makes blockingError() refuse all later frames. A
// cancellation is only logged as info and sends no FAILED status.
std::unexpected<QString> BufferedVideoEncoder::fail(const QString& message) {
    failure = message;
    started = false;
    release();
    const bool cancelled = message == VideoFrameBuffer::cancelledMessage();
    if (cancelled) {
        qInfo().noquote() << "Video export cancelled:" << outputPath;
    } else {
        qCritical().noquote() << message;
        statusController->setStatus(StatusBuilder::builder()
                                        ->setMessage(message)
                                        ->setDescription(QCoreApplication::translate("VideoEncoder", "Encoding"))
                                        ->setIndeterminate(false)
                                        ->setState(Status::FAILED)
                                        ->build());
    }
    return std::unexpected(message);
}

} // namespace tavrimond
