// Runs one optical pitch-test job on the calling thread: canvas at the printer's resolution, the
// chart drawn into it, the PNG file written, with progress and cancellation on one channel.
#pragma once

#include "interlacer/ColorImageType.h"
#include "interlacer/OpticalPitchTestWorkerPayload.h"
#include "interlacer/PitchTestWorker.h"

namespace tavrimond {

class OpticalPitchTestWorker : public PitchTestWorker {
    Q_OBJECT
public:
    explicit OpticalPitchTestWorker(const OpticalPitchTestWorkerPayload& payload);

private:
    std::expected<void, QString> draw(Canvas& canvas, std::shared_ptr<StatusController> channel) const override;

    ColorImageType type;
};

} // namespace tavrimond
