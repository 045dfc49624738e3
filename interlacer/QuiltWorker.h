// Runs one quilt job on the calling thread: loads and scales the views one after another into
// the grid and writes the PNG file, with progress and cancellation on one channel.
#pragma once

#include "interlacer/ChartJobWorker.h"
#include "interlacer/QuiltWorkerPayload.h"

#include <QString>

#include <expected>

namespace tavrimond {

class QuiltWorker : public ChartJobWorker {
    Q_OBJECT
public:
    explicit QuiltWorker(const QuiltWorkerPayload& payload);

signals:
    void imageSaved(const QString& path);

private:
    std::expected<void, QString> run() override;

    QuiltWorkerPayload payload;
};

} // namespace tavrimond
