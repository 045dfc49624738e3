// Pitch-test sections to chart jobs.
#include "tavrimond/actions/PitchTestPayloadBuilder.h"

namespace tavrimond {

MechanicalPitchTestWorkerPayload::Data PitchTestPayloadBuilder::mechanical(const MechanicalPitchTestData& record,
                                                                           const QString& outputFile) {
    MechanicalPitchTestWorkerPayload::Data data;
    data.outputFile = outputFile;
    // Pitch is taken as a count per unit length, so each lens size is its reciprocal: a start
    // pitch text of "40" gives lensSizeStart 0.025, an end pitch of "50" gives 0.02.
    data.lensSizeStart = 1.0 / record.startPitch().toDouble();
    data.lensSizeEnd = 1.0 / record.endPitch().toDouble();
    // Resolutions and sizes are passed through as parsed, with no conversion.
    data.horizontalResolution = record.horizontalResolution().toDouble();
    data.verticalResolution = record.verticalResolution().toDouble();
    data.width = record.width().toDouble();
    data.height = record.height().toDouble();
    return data;
}

OpticalPitchTestWorkerPayload::Data PitchTestPayloadBuilder::optical(const OpticalPitchTestData& record,
                                                                     const QString& outputFile) {
    OpticalPitchTestWorkerPayload::Data data;
    data.outputFile = outputFile;
    // The compare is exact and case-sensitive, so "black_and_white" still gives a colour chart.
    data.type = record.type() == QStringLiteral("BLACK_AND_WHITE") ? ColorImageType::BLACK_AND_WHITE
                                                                     : ColorImageType::COLOR;
    // Same reciprocal rule as the mechanical chart: a start pitch of "20" gives a cell size of
    // 0.05, with the output file, resolutions and sizes copied as they are.
    data.cellSizeStart = 1.0 / record.startPitch().toDouble();
    data.cellSizeEnd = 1.0 / record.endPitch().toDouble();
    data.horizontalResolution = record.horizontalResolution().toDouble();
    data.verticalResolution = record.verticalResolution().toDouble();
    data.width = record.width().toDouble();
    data.height = record.height().toDouble();
    return data;
}

} // namespace tavrimond
