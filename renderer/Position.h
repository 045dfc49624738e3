// A point in the print scene, in scene units (the camera's position for the simulation panel).
#pragma once

namespace tavrimond {

class Position {
public:
    Position(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }

private:
    double m_x;
    double m_y;
    double m_z;
};

} // namespace tavrimond
