// How a split preview divides its area: first pane left of a vertical divider, or on top of a
// horizontal one.
#pragma once

namespace tavrimond {

enum SplitOrientation { VERTICAL_SPLIT = 0, HORIZONTAL_SPLIT = 1 };

} // namespace tavrimond
