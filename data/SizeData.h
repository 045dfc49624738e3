// A size given as two texts (width and height), such as the screenshot size in pixels.
#pragma once

#include <QString>

namespace tavrimond {

class SizeData {
public:
    SizeData() = default;
    SizeData(const QString& width, const QString& height) : m_width(width), m_height(height) {}

    QString width() const { return m_width; }
    QString height() const { return m_height; }

    bool operator==(const SizeData& other) const {
        return m_width == other.m_width && m_height == other.m_height;
    }
    bool operator!=(const SizeData& other) const { return !(*this == other); }

private:
    QString m_width;
    QString m_height;
};

} // namespace tavrimond
