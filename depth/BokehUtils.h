// Depth-driven synthetic refocus: blurs each pixel of a photograph by how far its depth lies
// behind the focus, interpolating between ten box-blurred copies (the blur pyramid).
#pragma once

#include "common/StatusController.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

namespace BokehUtils {

struct Settings {
    // 1 minus the focus value (a depth-map value / 255).
    float focusDepth = 0.0f;
    // The user's blur amount; 0 means no blur.
    float blurAmount = 0.0f;
    // Largest radius as a fraction of the longer image side, for a blur amount of 1.
    float radiusScale = 0.0f;
    // Number of chained blur passes.
    int passes = 1;
};

// Refocuses synchronously, reporting progress on `status` and stopping when it is interrupted.
// The result has the photograph's pixel format; a null image means failure or cancellation.
QImage blur(const std::shared_ptr<StatusController>& status, const QImage& image, const QImage& depth,
            const Settings& settings);

// Runs blur() as one task of the global thread pool. Its error is "Cancelled" when the
// controller was interrupted, "Blur failed" otherwise.
QFuture<std::expected<QImage, QString>> blurAsync(const std::shared_ptr<StatusController>& status, QImage image,
                                                  QImage depth, const Settings& settings);

} // namespace BokehUtils

} // namespace tavrimond
