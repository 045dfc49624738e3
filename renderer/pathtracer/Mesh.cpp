// Triangle storage of meshes and their corner attributes.
#include "renderer/pathtracer/Mesh.h"

namespace ccl {

// Attributes are matched by name, not by standard: adding ATTR_STD_UV twice with the default name
// returns the first "uv" attribute, while a different name makes a second one. An empty name with
// any other standard becomes "attribute".
Attribute* AttributeSet::add(AttributeStandard std, ustring name) {
    if (name.empty())
        name = ustring(std == ATTR_STD_UV ? "uv" : "attribute");
    for (auto& a : m_attributes)
        if (a->name == name)
            return a.get();
    m_attributes.push_back(std::make_unique<Attribute>(name, std));
    // A new attribute starts with one value-initialised float2 per existing corner, for example 6
    // after two triangles.
    m_attributes.back()->resize(m_geometry->num_corners());
    return m_attributes.back().get();
}

// Returns the first attribute of that standard in insertion order, or null.
Attribute* AttributeSet::find(AttributeStandard std) const {
    for (auto& a : m_attributes)
        if (a->std == std)
            return a.get();
    return nullptr;
}

void AttributeSet::resize() {
    for (auto& a : m_attributes)
        a->resize(m_geometry->num_corners());
}

const NodeType* Mesh::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("mesh");
        t->add_input("verts", "Vertices", SocketType::FLOAT3_ARRAY, &Mesh::verts);
        t->add_input("used_shaders", "Shaders", SocketType::NODE_ARRAY, &Mesh::used_shaders);
        t->add_input("subdivision_type", "Subdivision Type", SocketType::INT, &Mesh::subdivision_type);
        return t;
    }();
    return type;
}

Mesh::Mesh() : Geometry(node_type()) {}

// Negative counts reserve nothing; each triangle reserves three corner indices and one shader
// index.
void Mesh::reserve_mesh(int numverts, int numtris) {
    verts.reserve(std::size_t(std::max(numverts, 0)));
    m_triangles.reserve(std::size_t(std::max(numtris, 0)) * 3);
    m_shader.reserve(std::size_t(std::max(numtris, 0)));
}

void Mesh::add_triangle(int a, int b, int c, int shader, bool) {
    m_triangles.insert(m_triangles.end(), {a, b, c});
    m_shader.push_back(shader);
    // Grows every attribute by three, so attribute values stay aligned with corner indices.
    attributes.resize();
}

}  // namespace ccl
