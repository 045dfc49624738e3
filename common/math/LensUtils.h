// Lens-sheet helpers: lens placement across a sheet and the viewing angle free of the view jump.
#pragma once

#include <cstdint>
#include <utility>

namespace tavrimond {

namespace LensUtils {

// Edge of the first lens measured from the sheet centre, and the lens count: an odd number of
// lenses of the given size, centred on 0, covering at least the width. A lens size of zero or
// less (or a width or count out of range) gives no layout: start 0 and 0 lenses.
std::pair<double, std::int32_t> sheetStartAndLensCount(double width, double lensSize);

// Angle (radians) over which the views can be watched without the jump from the last view back
// to the first, with a safety margin; 0 when there is none.
double nonFlippingAngle(double angleOfView, std::uint16_t images, std::uint16_t sideImages);

} // namespace LensUtils

} // namespace tavrimond
