// Turns the pitch-test sections of a project into the descriptions of the chart jobs. The texts
// were validated by the form before it accepted its dialog.
#pragma once

#include "data/MechanicalPitchTestData.h"
#include "data/OpticalPitchTestData.h"
#include "interlacer/MechanicalPitchTestWorkerPayload.h"
#include "interlacer/OpticalPitchTestWorkerPayload.h"

#include <QString>

namespace tavrimond {

class PitchTestPayloadBuilder {
public:
    static MechanicalPitchTestWorkerPayload::Data mechanical(const MechanicalPitchTestData& record,
                                                             const QString& outputFile);
    // Black and white only for the exact text "BLACK_AND_WHITE"; anything else is a colour chart.
    static OpticalPitchTestWorkerPayload::Data optical(const OpticalPitchTestData& record, const QString& outputFile);
};

} // namespace tavrimond
