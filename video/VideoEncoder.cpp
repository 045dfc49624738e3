// Shared part of the frame sinks: the progress and cancellation channel.
#include "video/VideoEncoder.h"

namespace tavrimond {

VideoEncoder::VideoEncoder() : statusController(std::make_shared<StatusController>()) {}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::setStatusController(std::shared_ptr<StatusController> controller) {
    statusController = controller ? std::move(controller) : std::make_shared<StatusController>();
}

} // namespace tavrimond
