// A point given as two texts (x and y), such as the refocus point in fractions of the picture.
#pragma once

#include <QString>

namespace tavrimond {

class Position2DData {
public:
    Position2DData() = default;
    Position2DData(const QString& x, const QString& y) : m_x(x), m_y(y) {}

    QString x() const { return m_x; }
    QString y() const { return m_y; }
    void setX(const QString& x) { m_x = x; }
    void setY(const QString& y) { m_y = y; }

    bool operator==(const Position2DData& other) const { return m_x == other.m_x && m_y == other.m_y; }
    bool operator!=(const Position2DData& other) const { return !(*this == other); }

private:
    QString m_x;
    QString m_y;
};

} // namespace tavrimond
