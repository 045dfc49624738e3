// One bar of a registration mark: colour, width and position from the strip's centre in inches;
// over the views its centre travels from -shift/2 to +shift/2 around the position.
#pragma once

#include "interlacer/Color.h"

namespace tavrimond {

struct RegistrationBar {
    Color color;
    double width = 0.0;
    double position = 0.0;
    double shift = 0.0;
};

} // namespace tavrimond
