// The one asynchronous entry to the depth model: loads it on first use and runs the inference
// on the global thread pool.
#pragma once

#include "common/StatusController.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class DepthEstimatorService;

namespace DepthUtils {

// Returns at once; the future holds the depth map of the image or a message for the user.
// The controller must not be null. Never blocks, callable from any thread.
QFuture<std::expected<QImage, QString>> estimateDepthAsync(const std::shared_ptr<StatusController>& status,
                                                           QImage image);

// The same with a given service instead of the process-wide one.
QFuture<std::expected<QImage, QString>> estimateDepthAsync(const std::shared_ptr<DepthEstimatorService>& service,
                                                           const std::shared_ptr<StatusController>& status,
                                                           QImage image);

} // namespace DepthUtils

} // namespace tavrimond
