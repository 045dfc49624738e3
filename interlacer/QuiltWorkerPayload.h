// Immutable description of one quilt: the views in order, the output file, the layout, the grid
// and the block size in pixels.
#pragma once

#include "interlacer/Quilt.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrimond {

class QuiltWorkerPayload {
public:
    struct Data {
        QStringList inputFiles;
        QString outputFile;
        Quilt::Layout layout = Quilt::Layout::TopDown;
        std::uint8_t rows = 0;
        std::uint8_t cols = 0;
        std::uint16_t blockWidth = 0;  // pixels
        std::uint16_t blockHeight = 0; // pixels
    };

    explicit QuiltWorkerPayload(Data&& data) : d(std::move(data)) {}

    const QStringList& inputFiles() const { return d.inputFiles; }
    const QString& outputFile() const { return d.outputFile; }
    Quilt::Layout layout() const { return d.layout; }
    std::uint8_t rows() const { return d.rows; }
    std::uint8_t cols() const { return d.cols; }
    std::uint16_t blockWidth() const { return d.blockWidth; }
    std::uint16_t blockHeight() const { return d.blockHeight; }

private:
    Data d;
};

} // namespace tavrimond
