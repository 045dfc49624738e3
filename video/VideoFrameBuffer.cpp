// Buffered frames of the video encoders.
#include "video/VideoFrameBuffer.h"

#include "common/StatusBuilder.h"

#include <QCoreApplication>
#include <QImageReader>

namespace tavrimond {

// A blank root uses Qt's default temporary location. Creation failure is not reported here;
// reset() and add() report it through isValid(). The folder and its frames go away with
// temporaryDir.
VideoFrameBuffer::VideoFrameBuffer(const QString& temporaryRoot)
    : temporaryDir(temporaryRoot.trimmed().isEmpty() ? std::make_unique<QTemporaryDir>()
                                                     : std::make_unique<QTemporaryDir>(temporaryRoot)) {}

QString VideoFrameBuffer::cancelledMessage() {
    return QCoreApplication::translate("VideoEncoder", "Cancelled");
}

// Files already on disk are not deleted. Because the counter restarts at 0, new frames overwrite
// them under the same names.
std::expected<void, QString> VideoFrameBuffer::reset() {
    frameFiles.clear();
    frameCounter = 0;
    if (!temporaryDir->isValid())
        return std::unexpected(QStringLiteral("Cannot create a temporary folder for the video frames: %1")
                                   .arg(temporaryDir->errorString()));
    return {};
}

std::expected<void, QString> VideoFrameBuffer::add(const QImage& image) {
    if (!temporaryDir->isValid())
        return std::unexpected(QStringLiteral("Cannot create a temporary folder for the video frames: %1")
                                   .arg(temporaryDir->errorString()));
    // The counter is padded to three digits, so 7 gives tmp_007.png and 1234 gives tmp_1234.png.
    // Order comes from frameFiles, not from sorting these names.
    const QString file = temporaryDir->path() + "/tmp_" + QString("%1").arg(frameCounter, 3, 10, QChar('0')) + ".png";
    // Buffered frames are read back once and deleted: trade file size for speed.
    if (image.isNull() || !image.save(file, "PNG", 85))
        return std::unexpected(QStringLiteral("Cannot buffer video frame %1 in %2").arg(frameCounter).arg(file));
    frameFiles.append(file);
    ++frameCounter;
    return {};
}

std::expected<void, QString> VideoFrameBuffer::replay(bool backAndForth,
                                                      const std::shared_ptr<StatusController>& controller,
                                                      const EncodeFrame& encodeFrame) const {
    // With back-and-forth, frames a b c become a b c c b a, so the last frame appears twice at the
    // turn.
    QStringList sequence = frameFiles;
    if (backAndForth)
        sequence.append(QStringList(frameFiles.rbegin(), frameFiles.rend()));

    const qsizetype total = sequence.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (controller && controller->isInterrupted())
            return std::unexpected(cancelledMessage());
        if (controller) {
            // The percentage counts the frame about to be encoded. With 6 frames, i = 2 gives 50,
            // and the last frame gives 100.
            const auto value = static_cast<unsigned char>(100.0 * double(i + 1) / double(total));
            controller->setStatus(StatusBuilder::builder()
                                      ->setValue(value)
                                      ->setDescription(QCoreApplication::translate("VideoEncoder", "Encoding"))
                                      ->setMessage(QCoreApplication::translate("VideoEncoder", "Encoding image %1 of %2")
                                                       .arg(i + 1)
                                                       .arg(total))
                                      ->setInterruptible(true)
                                      ->setState(Status::RUNNING)
                                      ->build());
        }
        // Each frame is read back just before it is encoded, so only one decoded image is held at
        // a time.
        QImageReader reader(sequence[i]);
        const QImage image = reader.read();
        if (image.isNull())
            return std::unexpected(
                QStringLiteral("Cannot read back video frame %1: %2").arg(sequence[i], reader.errorString()));
        if (auto result = encodeFrame(image, i); !result)
            return result;
    }
    return {};
}

} // namespace tavrimond
