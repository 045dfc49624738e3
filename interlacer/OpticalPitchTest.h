// Optical pitch-test chart: ten strips each interlaced from flat colour views at one cell size,
// the cell size stepping evenly from the start to the end value, each strip labelled with its
// pitch, over a background of soft vertical alignment bars.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Canvas.h"
#include "interlacer/ColorImageType.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>

namespace tavrimond {

class OpticalPitchTest {
public:
    static constexpr std::uint16_t ALIGNMENT_VIEWS = 100;

    OpticalPitchTest(double cellSizeStart, double cellSizeEnd, ColorImageType type);

    void setStatusController(std::shared_ptr<StatusController> controller);

    // Draws the whole chart into the canvas, at its size and resolutions. An interruption, seen
    // before the background and before each strip, is reported on the channel and ends the
    // drawing without an error; the error is a strip that could not be interlaced.
    std::expected<void, QString> generate(Canvas& canvas);

    // The alignment bars over the whole one-row strip.
    std::expected<void, QString> generateAlignmentFrame(Canvas& strip) const;
    // One pitch strip over the whole one-row strip: the palette's views at this cell size.
    std::expected<void, QString> genetatePitchBar(Canvas& strip, double cellSize) const;

    double getCellSizeStart() const { return cellSizeStart; }
    double getCellSizeEnd() const { return cellSizeEnd; }
    ColorImageType getType() const { return type; }

private:
    std::shared_ptr<StatusController> statusController;
    std::uint16_t alignmentViews = ALIGNMENT_VIEWS;
    double cellSizeStart;
    double cellSizeEnd;
    ColorImageType type;
};

} // namespace tavrimond
