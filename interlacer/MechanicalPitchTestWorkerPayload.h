// Immutable description of one mechanical pitch-test chart: output file, lens sizes of the first
// and last strip, printer resolutions and chart size in inches.
#pragma once

#include "interlacer/PitchTestWorkerPayload.h"

#include <QString>

namespace tavrimond {

class MechanicalPitchTestWorkerPayload : public PitchTestWorkerPayload {
public:
    struct Data {
        QString outputFile;
        double lensSizeStart = 0.0;        // inch: 1 / start pitch
        double lensSizeEnd = 0.0;          // inch: 1 / end pitch
        double horizontalResolution = 0.0; // PPI across the lenses
        double verticalResolution = 0.0;   // PPI along the lenses
        double width = 0.0;                // inch
        double height = 0.0;               // inch
    };

    explicit MechanicalPitchTestWorkerPayload(Data&& data)
        : PitchTestWorkerPayload(data, data.lensSizeStart, data.lensSizeEnd) {}

    double lensSizeStart() const { return sizeStart(); }
    double lensSizeEnd() const { return sizeEnd(); }
};

} // namespace tavrimond
