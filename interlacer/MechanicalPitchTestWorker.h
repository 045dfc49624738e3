// Runs one mechanical pitch-test job on the calling thread: canvas at the printer's resolution,
// the chart drawn into it, the PNG file written, with progress and cancellation on one channel.
#pragma once

#include "interlacer/MechanicalPitchTestWorkerPayload.h"
#include "interlacer/PitchTestWorker.h"

namespace tavrimond {

class MechanicalPitchTestWorker : public PitchTestWorker {
    Q_OBJECT
public:
    explicit MechanicalPitchTestWorker(const MechanicalPitchTestWorkerPayload& payload);

private:
    std::expected<void, QString> draw(Canvas& canvas, std::shared_ptr<StatusController> channel) const override;
};

} // namespace tavrimond
