// Status steps shared by the chart and quilt jobs, and the final write of their image: written
// whole or not at all, and a failure ends the job with its reason instead of "Process completed".
#pragma once

#include "common/StatusController.h"
#include "interlacer/Image.h"

#include <QString>

#include <expected>
#include <functional>
#include <memory>

namespace tavrimond {

namespace ChartJob {

// {message, value}, every other field at the builder's defaults.
void report(StatusController& channel, const QString& message, unsigned char value);
// "Interrupted", state interrupted.
void interrupted(StatusController& channel);
// "Process completed", state completed.
void completed(StatusController& channel);
// The reason as message, the job as description, state failed; also logged.
void failed(StatusController& channel, const QString& description, const QString& reason);

// "Writing image to disk", then the image as an 8-bit PNG, written to a temporary file beside the
// target and renamed over it only once complete. True when written; false when the progress
// channel (which may be empty) was interrupted first, in which case nothing was written; the
// reason when the write failed.
std::expected<bool, QString> write(StatusController& channel, Image& image, const QString& path,
                                   std::shared_ptr<StatusController> progress);

// Runs the job body, turning anything thrown into an error: nothing may escape into the pool
// thread.
std::expected<void, QString> guarded(const std::function<std::expected<void, QString>()>& body);

} // namespace ChartJob

} // namespace tavrimond
