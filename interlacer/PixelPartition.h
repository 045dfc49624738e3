// The piece of a (sub-)pixel that falls into one lens cell: its centre and area (square inches).
#pragma once

#include <glm/vec2.hpp>

#include <utility>

namespace tavrimond {

class PixelPartition {
public:
    PixelPartition() = default;
    PixelPartition(const glm::dvec2& center, double area) : center(center), area(area) {}

    std::pair<double, double> getCenter() const { return {center.x, center.y}; }
    double getArea() const { return area; }

private:
    glm::dvec2 center{0.0, 0.0};
    double area = 0.0;
};

} // namespace tavrimond
