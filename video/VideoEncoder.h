// Frame sink of the simulation video export: begin(), addFrame() per rendered frame, end().
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QString>
#include <expected>
#include <memory>

namespace tavrimond {

class VideoEncoder {
public:
    VideoEncoder();
    virtual ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Progress of end() goes to this controller, and its interrupt flag cancels the export.
    // An empty pointer installs a fresh private controller.
    void setStatusController(std::shared_ptr<StatusController> controller);
    std::shared_ptr<StatusController> getStatusController() const { return statusController; }

    // Each step answers with an error text when the export cannot go on; the caller should
    // then stop and show it. The video encoders stop at their first failure: later steps do
    // nothing but repeat the error, and the file at the output path is left as it was.
    virtual std::expected<void, QString> begin() = 0;
    virtual std::expected<void, QString> addFrame(const QImage& image) = 0;
    virtual std::expected<void, QString> end() = 0;

protected:
    std::shared_ptr<StatusController> statusController;
};

} // namespace tavrimond
