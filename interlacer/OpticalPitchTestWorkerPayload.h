// Immutable description of one optical pitch-test chart: output file, palette, cell sizes of the
// first and last strip, printer resolutions and chart size in inches.
#pragma once

#include "interlacer/ColorImageType.h"
#include "interlacer/PitchTestWorkerPayload.h"

#include <QString>

namespace tavrimond {

class OpticalPitchTestWorkerPayload : public PitchTestWorkerPayload {
public:
    struct Data {
        QString outputFile;
        ColorImageType type = ColorImageType::COLOR;
        double cellSizeStart = 0.0;        // inch: 1 / start pitch
        double cellSizeEnd = 0.0;          // inch: 1 / end pitch
        double horizontalResolution = 0.0; // PPI across the lenses
        double verticalResolution = 0.0;   // PPI along the lenses
        double width = 0.0;                // inch
        double height = 0.0;               // inch
    };

    explicit OpticalPitchTestWorkerPayload(Data&& data)
        : PitchTestWorkerPayload(data, data.cellSizeStart, data.cellSizeEnd), palette(data.type) {}

    ColorImageType type() const { return palette; }
    double cellSizeStart() const { return sizeStart(); }
    double cellSizeEnd() const { return sizeEnd(); }

private:
    ColorImageType palette;
};

} // namespace tavrimond
