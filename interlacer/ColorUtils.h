// Palettes of the generated views and the cyclic colour gradient through a palette.
#pragma once

#include "interlacer/Color.h"

#include <vector>

namespace tavrimond {

namespace ColorUtils {

extern const std::vector<Color> RGBMCY;
extern const std::vector<Color> RYGCBM;
extern const std::vector<Color> KW;
extern const std::vector<Color> WKW;
extern const std::vector<Color> WRW;
extern const std::vector<Color> RGB;

// Colour at t along the palette, walking once round it per unit of t (only the fraction counts);
// the last colour blends back into the first.
Color gradient(double t, const std::vector<Color>& palette);

} // namespace ColorUtils

} // namespace tavrimond
