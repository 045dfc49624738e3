/*
 * Drives the optical chart for one pitch-test job. The constructor logs the payload's palette and
 * keeps it, and each draw builds a fresh chart from the payload's start and end cell sizes, hands
 * it the job's channel and lets it fill the canvas.
 */
#include "interlacer/OpticalPitchTestWorker.h"

#include "interlacer/OpticalPitchTest.h"

namespace tavrimond {

namespace {

// Any palette other than black and white is logged as colour.
QString typeText(ColorImageType type) {
    return type == ColorImageType::BLACK_AND_WHITE ? QStringLiteral("black & white") : QStringLiteral("color");
}

} // namespace

OpticalPitchTestWorker::OpticalPitchTestWorker(const OpticalPitchTestWorkerPayload& payload)
    : PitchTestWorker(payload, QStringLiteral("Creating Optical Pitch Test with parameters"),
                      typeText(payload.type())),
      type(payload.type()) {}

std::expected<void, QString> OpticalPitchTestWorker::draw(Canvas& canvas,
                                                          std::shared_ptr<StatusController> channel) const {
    OpticalPitchTest test(chart().sizeStart(), chart().sizeEnd(), type);
    test.setStatusController(std::move(channel));
    return test.generate(canvas);
}

} // namespace tavrimond
