// The 4096-entry table from linear light (0..1) to 8-bit sRGB shared by the image display drivers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace tavrimond {

namespace SrgbTable {

// Entry i is the sRGB byte of i / 4095, computed in single precision and truncated (the last
// entries are 254).
inline std::array<std::uint8_t, 4096> build() {
    std::array<std::uint8_t, 4096> table{};
    for (int i = 0; i < 4096; ++i) {
        const float v = float(i) / 4095.0f;
        const float out = v <= 0.0031308f ? v * 12.92f * 255.0f : (std::pow(v, 0.41666666f) * 1.055f - 0.055f) * 255.0f;
        table[std::size_t(i)] = std::uint8_t(out);
    }
    return table;
}

}  // namespace SrgbTable

} // namespace tavrimond
