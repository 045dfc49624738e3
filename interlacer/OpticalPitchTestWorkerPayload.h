// Immutable description of one optical pitch-test chart: output file, palette, cell sizes of the
// first and last strip, printer resolutions and chart size in inches.
#pragma once

#include "interlacer/ColorImageType.h"

#include <QString>

namespace tavrimond {

class OpticalPitchTestWorkerPayload {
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

    explicit OpticalPitchTestWorkerPayload(Data&& data) : d(std::move(data)) {}

    const QString& outputFile() const { return d.outputFile; }
    ColorImageType type() const { return d.type; }
    double cellSizeStart() const { return d.cellSizeStart; }
    double cellSizeEnd() const { return d.cellSizeEnd; }
    double horizontalResolution() const { return d.horizontalResolution; }
    double verticalResolution() const { return d.verticalResolution; }
    double width() const { return d.width; }
    double height() const { return d.height; }

private:
    Data d;
};

} // namespace tavrimond
