// Refocuses one source image of the sequence around a focus point: takes the stored depth map or
// computes one, measures the depth at the focus and blurs what lies behind it.
#pragma once

#include "common/StatusController.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <expected>
#include <memory>
#include <utility>

namespace tavrimond {

class FileData;

class BokehProcessor {
public:
    struct Params {
        QPointF focusPoint; // normalised: 0..1 across the width and down the height; clamped
        float blurAmount = 0.0f;
    };

    struct Result {
        QByteArray thumbnail; // fitted into 80 × 80, JPEG
        QByteArray preview;   // fitted into 2000 × 2000, JPEG
        QImage image;         // the refocused image; null in a depth-stage result
    };
    using Outcome = std::expected<Result, QString>;

    BokehProcessor(const std::shared_ptr<StatusController>& status, QPointF focusPoint, float blurAmount);

    // Returns at once: first the depth stage's future (the stored depth blobs, or those of a
    // freshly computed depth map), then the refocus stage's. `size` is the box to fit the
    // photograph into; a negative side keeps its full size. Both futures always finish with a
    // value or a message. The processor may go before the job ends.
    std::pair<QFuture<Outcome>, QFuture<Outcome>> run(const std::shared_ptr<FileData>& file, QSize size);

    // Depth value (0..1) at the focus point: the mean of the 5 × 5 pixels around it, indices
    // clamped to the map (so border pixels count several times). The map must not be empty.
    static float focusValue(const QImage& depth, QPointF focusPoint);

private:
    std::shared_ptr<StatusController> status;
    Params params;
};

} // namespace tavrimond
