// Runs one quilt job on the calling thread: loads and scales the views one after another into
// the grid and writes the PNG file, with progress and cancellation on one channel.
#pragma once

#include "common/StatusController.h"
#include "interlacer/QuiltWorkerPayload.h"

#include <QObject>

#include <expected>
#include <memory>

namespace tavrimond {

class QuiltWorker : public QObject {
    Q_OBJECT
public:
    explicit QuiltWorker(const QuiltWorkerPayload& payload);

    void setStatusController(std::shared_ptr<StatusController> controller);

public slots:
    void onStarted();

signals:
    void finished();
    void imageSaved(const QString& path);
    // The reason of a failed job, also carried by the channel's last status.
    void error(const QString& message);

private:
    std::expected<void, QString> run();

    QuiltWorkerPayload payload;
    std::shared_ptr<StatusController> statusController;
};

} // namespace tavrimond
