/*
 * Builds the status messages that the chart and quilt jobs put on their channels, each from a
 * fresh StatusBuilder with only the fields it names set. The final write forces 8-bit depth and
 * tells three outcomes apart: written, interrupted through the progress channel, or failed with
 * the image's own reason. guarded wraps a job body so that any exception comes back as an error
 * value rather than propagating.
 */
#include "interlacer/ChartJob.h"

#include "common/StatusBuilder.h"

#include <QDebug>
#include <QObject>

#include <exception>

namespace tavrimond {

namespace ChartJob {

void report(StatusController& channel, const QString& message, unsigned char value) {
    channel.setStatus(StatusBuilder::builder()->setValue(value)->setMessage(message)->build());
}

void interrupted(StatusController& channel) {
    channel.setStatus(StatusBuilder::builder()
                          ->setMessage(QObject::tr("Interrupted"))
                          ->setState(Status::INTERRUPTED)
                          ->build());
}

void completed(StatusController& channel) {
    channel.setStatus(StatusBuilder::builder()
                          ->setMessage(QObject::tr("Process completed"))
                          ->setState(Status::COMPLETED)
                          ->build());
}

void failed(StatusController& channel, const QString& description, const QString& reason) {
    // The failure is logged as "description: reason" before it is put on the channel.
    qCritical().noquote() << description + QStringLiteral(": ") + reason;
    channel.setStatus(StatusBuilder::builder()
                          ->setMessage(reason)
                          ->setDescription(description)
                          ->setState(Status::FAILED)
                          ->build());
}

std::expected<bool, QString> write(StatusController& channel, Image& image, const QString& path,
                                   std::shared_ptr<StatusController> progress) {
    report(channel, QObject::tr("Writing image to disk"), 100);
    // Depth is set to 8 whatever the image held before, so every chart is written as 8-bit.
    image.setDepth(8);
    if (auto written = image.write(path, progress); !written) {
        // An interruption seen by the write leaves the target as it was.
        if (progress && progress->isInterrupted())
            return false;
        return std::unexpected(written.error());
    }
    return true;
}

std::expected<void, QString> guarded(const std::function<std::expected<void, QString>()>& body) {
    try {
        // A std::exception keeps its what() text, read as UTF-8; anything else thrown gets the
        // generic message with no detail.
        return body();
    } catch (const std::exception& e) {
        return std::unexpected(QObject::tr("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        return std::unexpected(QObject::tr("Unexpected error."));
    }
}

} // namespace ChartJob

} // namespace tavrimond
