// Runs one optical pitch-test job on the calling thread: canvas at the printer's resolution,
// the chart drawn into it, the PNG file written, with progress and cancellation on one channel.
#pragma once

#include "common/StatusController.h"
#include "interlacer/OpticalPitchTestWorkerPayload.h"

#include <QObject>

#include <expected>
#include <memory>

namespace tavrimond {

class OpticalPitchTestWorker : public QObject {
    Q_OBJECT
public:
    explicit OpticalPitchTestWorker(const OpticalPitchTestWorkerPayload& payload);

    void setStatusController(std::shared_ptr<StatusController> controller);

    // Chart size in pixels.
    unsigned int getWidth() const { return width; }
    unsigned int getHeight() const { return height; }

public slots:
    void onStarted();

signals:
    void finished();
    // The reason of a failed job, also carried by the channel's last status.
    void error(const QString& message);

private:
    std::expected<void, QString> run();

    OpticalPitchTestWorkerPayload payload;
    unsigned int width;
    unsigned int height;
    std::shared_ptr<StatusController> statusController;
};

} // namespace tavrimond
