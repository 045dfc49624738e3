// Triangle mesh with flat faces: vertices in the "verts" socket, shaders in "used_shaders".
#pragma once

#include "renderer/pathtracer/Geometry.h"

namespace ccl {

class Mesh : public Geometry {
public:
    Mesh();
    static const NodeType* node_type();

    void reserve_mesh(int numverts, int numtris);
    // Vertex indices a, b, c; the geometric normal is (b - a) x (c - a). shader indexes
    // "used_shaders". Only flat shading is rendered, smooth is accepted and ignored.
    void add_triangle(int a, int b, int c, int shader, bool smooth);

    std::size_t num_triangles() const { return m_shader.size(); }
    std::size_t num_corners() const override { return m_triangles.size(); }
    const array<int>& triangles() const { return m_triangles; }
    const array<int>& shader() const { return m_shader; }

private:
    array<float3> verts;
    array<Node*> used_shaders;
    int subdivision_type = 0;
    array<int> m_triangles;
    array<int> m_shader;
};

}  // namespace ccl
