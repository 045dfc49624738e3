// Per-corner mesh attributes (texture coordinates) and the set a geometry keeps them in.
#pragma once

#include "renderer/pathtracer/UString.h"
#include "renderer/pathtracer/VectorTypes.h"

#include <memory>
#include <vector>

namespace ccl {

class Geometry;

enum AttributeStandard { ATTR_STD_NONE = 0, ATTR_STD_UV };

// One float2 per triangle corner, corners in triangle order.
class Attribute {
public:
    Attribute(ustring name, AttributeStandard std) : name(std::move(name)), std(std) {}

    float2* data_float2() { return m_data.data(); }
    const float2* data_float2() const { return m_data.data(); }
    std::size_t size() const { return m_data.size(); }
    void resize(std::size_t corners) { m_data.resize(corners); }

    ustring name;
    AttributeStandard std;

private:
    std::vector<float2> m_data;
};

class AttributeSet {
public:
    explicit AttributeSet(Geometry* geometry) : m_geometry(geometry) {}

    // Adds (or returns the existing) attribute, sized to the geometry's current corners; an empty
    // name takes the standard's own ("uv").
    Attribute* add(AttributeStandard std, ustring name = ustring());
    Attribute* find(AttributeStandard std) const;
    // Keeps every attribute one value per corner as triangles are added.
    void resize();

private:
    Geometry* m_geometry;
    std::vector<std::unique_ptr<Attribute>> m_attributes;
};

}  // namespace ccl
