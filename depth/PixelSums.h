// Running channel sums of ARGB32 pixels, shared by the box blurs: each 32-bit word is split into
// its four 8-bit channels (blue, green, red, alpha in memory order) so all four sum the same way.
#pragma once

#include <cstdint>

namespace tavrimond {

namespace PixelSums {

inline void addPixel(std::uint32_t* sums, std::uint32_t pixel) {
    sums[0] += pixel & 0xffu;
    sums[1] += (pixel >> 8) & 0xffu;
    sums[2] += (pixel >> 16) & 0xffu;
    sums[3] += pixel >> 24;
}

inline void subtractPixel(std::uint32_t* sums, std::uint32_t pixel) {
    sums[0] -= pixel & 0xffu;
    sums[1] -= (pixel >> 8) & 0xffu;
    sums[2] -= (pixel >> 16) & 0xffu;
    sums[3] -= pixel >> 24;
}

} // namespace PixelSums

} // namespace tavrimond
