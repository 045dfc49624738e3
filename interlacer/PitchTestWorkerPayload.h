// What both pitch-test payloads hold: where the chart goes, the lens or cell size of its first and
// last strip, the printer's resolutions and the chart's size. Each chart's payload names the
// sizes after what they measure and adds what only its chart needs.
#pragma once

#include <QString>

namespace tavrimond {

class PitchTestWorkerPayload {
public:
    const QString& outputFile() const { return file; }
    double horizontalResolution() const { return resolutionAcross; } // PPI across the lenses
    double verticalResolution() const { return resolutionAlong; }    // PPI along the lenses
    double width() const { return chartWidth; }                      // inch
    double height() const { return chartHeight; }                    // inch

    // Lens or cell size of the first and of the last strip, inch.
    double sizeStart() const { return firstSize; }
    double sizeEnd() const { return lastSize; }

protected:
    // Takes the fields of a chart's Data aggregate, which names the sizes after its chart.
    template <typename Data>
    PitchTestWorkerPayload(const Data& data, double sizeStart, double sizeEnd)
        : file(data.outputFile), firstSize(sizeStart), lastSize(sizeEnd),
          resolutionAcross(data.horizontalResolution), resolutionAlong(data.verticalResolution),
          chartWidth(data.width), chartHeight(data.height) {}

private:
    QString file;
    double firstSize;
    double lastSize;
    double resolutionAcross;
    double resolutionAlong;
    double chartWidth;
    double chartHeight;
};

} // namespace tavrimond
