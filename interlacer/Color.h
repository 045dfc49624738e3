// Colour of the interlacing engine: three channels in doubles, nominally 0 (black) to 1 (full).
#pragma once

namespace tavrimond {

struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue) : r(red), g(green), b(blue) {}

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b}; }
    constexpr Color& operator+=(const Color& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    constexpr Color operator*(double s) const { return {r * s, g * s, b * s}; }
    constexpr bool operator==(const Color&) const = default;
};

// Scaling with the number first, as in "w × colour".
constexpr Color operator*(double s, const Color& c) { return {s * c.r, s * c.g, s * c.b}; }

} // namespace tavrimond
