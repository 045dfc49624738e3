// Immutable description of one mechanical pitch-test chart: output file, lens sizes of the first
// and last strip, printer resolutions and chart size in inches.
#pragma once

#include <QString>

namespace tavrimond {

class MechanicalPitchTestWorkerPayload {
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

    explicit MechanicalPitchTestWorkerPayload(Data&& data) : d(std::move(data)) {}

    const QString& outputFile() const { return d.outputFile; }
    double lensSizeStart() const { return d.lensSizeStart; }
    double lensSizeEnd() const { return d.lensSizeEnd; }
    double horizontalResolution() const { return d.horizontalResolution; }
    double verticalResolution() const { return d.verticalResolution; }
    double width() const { return d.width; }
    double height() const { return d.height; }

private:
    Data d;
};

} // namespace tavrimond
