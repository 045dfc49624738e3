// Shader graph ownership and change tags.
#include "renderer/pathtracer/Shader.h"

#include "renderer/pathtracer/Scene.h"

#include <mutex>

namespace ccl {

// The type is built once, on first call, and kept for the program's life, so every Shader shares
// this pointer.
const NodeType* Shader::node_type() {
    static const NodeType* type = new NodeType("shader");
    return type;
}

Shader::Shader() : Node(node_type()), m_graph(std::make_unique<ShaderGraph>()) {}

Shader::~Shader() = default;

// A null graph is swapped for a fresh one holding only its output node, so graph() is never null.
void Shader::set_graph(std::unique_ptr<ShaderGraph> graph) {
    m_graph = graph ? std::move(graph) : std::make_unique<ShaderGraph>();
}

void Shader::tag_update(Scene* scene) {
    if (scene)
        scene->tag_modified(this);
}

}  // namespace ccl
