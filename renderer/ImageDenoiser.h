// Removes the sampling noise of a finished path-traced frame on the processor, reporting
// progress on a StatusController.
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <memory>

namespace tavrimond {

class ImageDenoiser {
public:
    ImageDenoiser();

    std::shared_ptr<StatusController> getStatusController() const { return statusController; }
    // Later calls report to this controller; an empty pointer installs a fresh private one.
    void setStatusController(std::shared_ptr<StatusController> controller);

    // The denoised image in QImage::Format_RGB888 at the input's size (any input format is
    // converted first). A null image comes back unchanged; when denoising fails the RGB888
    // copy of the input is returned, so the caller goes on with the noisy frame.
    // Denoising cannot be cancelled.
    QImage denoise(const QImage& image) const;

    // Standard deviation of the pixel noise (grey levels), estimated from the image itself.
    static double estimateNoise(const QImage& image);

private:
    void reportProgress(double fraction) const;

    std::shared_ptr<StatusController> statusController;
};

} // namespace tavrimond
