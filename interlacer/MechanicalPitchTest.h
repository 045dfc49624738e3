// Mechanical pitch-test chart: ten strips of white-black-white lenses, the lens size stepping
// evenly from the start to the end value, a red guide over the first lens at the start pitch
// through all strips, each strip labelled with its pitch.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Canvas.h"

#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class MechanicalPitchTest {
public:
    MechanicalPitchTest(double lensSizeStart, double lensSizeEnd);

    void setStatusController(std::shared_ptr<StatusController> controller);

    // Draws the whole chart into the canvas, at its size and resolutions. An interruption, seen
    // before each strip, is reported on the channel and ends the drawing without an error; the
    // error is a strip that could not be interlaced.
    std::expected<void, QString> generate(Canvas& canvas);

    // White-black-white lenses of size lensSize over the whole one-row strip, the black third of
    // the first lens centred half a start lens from the left edge.
    static std::expected<void, QString> generatePitchBar(Canvas& strip, double lensSize,
                                                         double lensSizeStart);
    // The first lens at the start size, white-red-white, over the left of the one-row strip; the
    // rest of the strip keeps its colours.
    static std::expected<void, QString> generateGuideLine(Canvas& strip, double lensSizeStart);

    double getLensSizeStart() const { return lensSizeStart; }
    double getLensSizeEnd() const { return lensSizeEnd; }

private:
    void reportStrip(unsigned int index);

    std::shared_ptr<StatusController> statusController;
    double lensSizeStart;
    double lensSizeEnd;
};

} // namespace tavrimond
