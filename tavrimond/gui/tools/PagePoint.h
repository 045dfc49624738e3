// A point of the print page as the focus tool and the depth ruler keep it: inches from the centre
// of the whole page (margins included), x to the right and y downwards.
#pragma once

namespace tavrimond {

struct PagePoint {
    double x = 0;
    double y = 0;
    bool operator==(const PagePoint&) const = default;
};

} // namespace tavrimond
