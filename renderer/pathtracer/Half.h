// Half-precision floats of the display pixels (RGBA, linear light).
#pragma once

#include <bit>
#include <cstdint>

namespace ccl {

using half = std::uint16_t;

struct half4 {
    half x = 0;
    half y = 0;
    half z = 0;
    half w = 0;
};

// Widening without special cases: every half maps to a finite float (infinity and NaN become
// large finite values, zero a tiny positive one), which callers clamp to their range anyway.
inline float half_to_float(half h) {
    const std::uint32_t bits = (std::uint32_t(h & 0x8000u) << 16) |
                               ((std::uint32_t(h & 0x7c00u) + 0x1c000u) << 13) |
                               (std::uint32_t(h & 0x03ffu) << 13);
    return std::bit_cast<float>(bits);
}

// Round-to-nearest narrowing; values beyond the half range saturate to the largest finite half,
// tiny values flush to zero, NaN becomes zero (the display never shows NaN).
inline half float_to_half(float f) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::uint32_t absBits = bits & 0x7fffffffu;
    if (absBits > 0x7f800000u)
        return 0;
    if (absBits >= 0x477fe000u)  // 65520 and above round beyond 65504
        return half(sign | 0x7bffu);
    if (absBits < 0x38800000u) {  // below the smallest normal half: subnormal or zero
        if (absBits < 0x33000000u)
            return half(sign);
        const std::uint32_t mantissa = (absBits & 0x007fffffu) | 0x00800000u;
        const int shift = 126 - int(absBits >> 23);  // 14..24
        const std::uint32_t value = mantissa >> shift;
        const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
        const std::uint32_t halfway = 1u << (shift - 1);
        const std::uint32_t rounded = value + ((rest > halfway || (rest == halfway && (value & 1u))) ? 1u : 0u);
        return half(sign | rounded);
    }
    const std::uint32_t rebased = absBits - 0x38000000u;  // exponent bias 127 -> 15
    const std::uint32_t value = rebased >> 13;
    const std::uint32_t rest = rebased & 0x1fffu;
    const std::uint32_t rounded = value + ((rest > 0x1000u || (rest == 0x1000u && (value & 1u))) ? 1u : 0u);
    return half(sign | rounded);
}

}  // namespace ccl
