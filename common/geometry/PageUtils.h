// Computes the page geometry of a print from its size, margins and margin position.
#pragma once

#include "common/geometry/MarginsPosition.h"
#include "common/geometry/PageLayout.h"

namespace tavrimond {

namespace PageUtils {

// All lengths in inches. A width or height of zero or less gives the all-zero layout.
// Outside: the margins are added around the print. Inside (any other value): the page keeps
// the print size and the content is the largest rectangle of the print's aspect that fits
// within the margins, centred.
PageLayout convert(double width, double height, double marginWidth, double marginHeight,
                   MarginsPosition position);

} // namespace PageUtils

} // namespace tavrimond
