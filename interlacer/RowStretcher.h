// Stretches the rows of an image to another height on all cores, each output row the average
// of the source rows it covers weighted by how much of it each covers (a box filter), the
// columns untouched: the print's stretch to the printer's height.
#pragma once

#include "common/StatusController.h"

#include <Magick++.h>

#include <QString>

#include <expected>

namespace tavrimond {

class RowStretcher {
public:
    // A new image of the source's width and `height` rows, with the source's other attributes;
    // the caller owns it. Looks at the controller between bands of rows and answers an
    // interruption with Image::interruptedMessage(). The source must be opaque.
    static std::expected<MagickLib::Image*, QString> stretch(const MagickLib::Image* source, unsigned int height,
                                                             const StatusController* controller, int threads);
};

} // namespace tavrimond
