/*
 * Fills in the drawing step of PitchTestWorker for the mechanical chart: it builds a
 * MechanicalPitchTest from the payload's start and end sizes, hands it the channel for progress
 * and cancellation, and draws into the canvas it is given.
 */
#include "interlacer/MechanicalPitchTestWorker.h"

#include "interlacer/MechanicalPitchTest.h"

namespace tavrimond {

MechanicalPitchTestWorker::MechanicalPitchTestWorker(const MechanicalPitchTestWorkerPayload& payload)
    : PitchTestWorker(payload, QStringLiteral("Creating Mechanical Pitch Test with parameters"), QString()) {}

std::expected<void, QString> MechanicalPitchTestWorker::draw(Canvas& canvas,
                                                             std::shared_ptr<StatusController> channel) const {
    MechanicalPitchTest test(chart().sizeStart(), chart().sizeEnd());
    test.setStatusController(std::move(channel));
    return test.generate(canvas);
}

} // namespace tavrimond
