// Rectangle in inches in the canvas frame (x right, y up); (m_x, m_y) is the lower-left corner.
#pragma once

#include <utility>

namespace tavrimond {

class Rectangle {
public:
    Rectangle() = default;
    Rectangle(double x, double y, double width, double height) : m_x(x), m_y(y), m_width(width), m_height(height) {}
    virtual ~Rectangle() = default;
    Rectangle(const Rectangle&) = default;
    Rectangle& operator=(const Rectangle&) = default;

    virtual double getArea() const { return m_width * m_height; }
    virtual std::pair<double, double> getCenter() const { return {m_x + m_width / 2, m_y + m_height / 2}; }

    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
};

} // namespace tavrimond
