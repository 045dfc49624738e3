// Immutable description of one interlacing job: input views, output file, lens and printer
// parameters, print geometry in inches, windows, transition, blending and stretching.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tavrimond {

class InterlacerWorkerPayload {
public:
    struct Data {
        QStringList inputFiles;
        QString outputFile;
        double cellSize = 0.0;               // inch: 1 / optical pitch
        std::optional<double> lensSize;      // inch: 1 / mechanical pitch
        double horizontalResolution = 0.0;   // PPI across the lenses
        double verticalResolution = 0.0;     // PPI along the lenses
        double totalWidth = 0.0;             // inch, margins included
        double totalHeight = 0.0;            // inch, margins included
        int lensOrientation = 0;             // 0 vertical, 1 horizontal
        std::uint8_t rows = 1;
        std::uint8_t cols = 1;
        bool stretchEnabled = false;
        double requestedMarginWidth = 0.0;   // inch, left and right
        double requestedMarginHeight = 0.0;  // inch, top and bottom
        double transitionWeight = 0.5;
        int transitionType = 0;              // 0 smooth, 1 piecewise linear
        bool autoBlendEnabled = false;
        std::uint16_t sideImagesToBlend = 0;
    };

    explicit InterlacerWorkerPayload(Data&& data) : d(std::move(data)) {}

    const QStringList& inputFiles() const { return d.inputFiles; }
    const QString& outputFile() const { return d.outputFile; }
    double cellSize() const { return d.cellSize; }
    std::optional<double> lensSize() const { return d.lensSize; }
    double horizontalResolution() const { return d.horizontalResolution; }
    double verticalResolution() const { return d.verticalResolution; }
    double totalWidth() const { return d.totalWidth; }
    double totalHeight() const { return d.totalHeight; }
    int lensOrientation() const { return d.lensOrientation; }
    std::uint8_t rows() const { return d.rows; }
    std::uint8_t cols() const { return d.cols; }
    bool stretchEnabled() const { return d.stretchEnabled; }
    double requestedMarginWidth() const { return d.requestedMarginWidth; }
    double requestedMarginHeight() const { return d.requestedMarginHeight; }
    double transitionWeight() const { return d.transitionWeight; }
    int transitionType() const { return d.transitionType; }
    bool autoBlendEnabled() const { return d.autoBlendEnabled; }
    std::uint16_t sideImagesToBlend() const { return d.sideImagesToBlend; }

private:
    Data d;
};

} // namespace tavrimond
