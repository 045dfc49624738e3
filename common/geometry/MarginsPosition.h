// Where the margins of a print lie: taken from the print size or added around it.
#pragma once

namespace tavrimond {

// Numbered like the ids of the project's margins-position enumeration, so an id converts
// with static_cast<MarginsPosition>(id).
enum class MarginsPosition : int {
    INSIDE = 0,
    OUTSIDE = 1,
};

} // namespace tavrimond
