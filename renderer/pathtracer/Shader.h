// A surface or world shader: a node of the scene that owns one shader graph.
#pragma once

#include "renderer/pathtracer/Node.h"
#include "renderer/pathtracer/ShaderGraph.h"

#include <memory>

namespace ccl {

class Scene;

class Shader : public Node {
public:
    Shader();
    ~Shader() override;
    static const NodeType* node_type();

    void set_graph(std::unique_ptr<ShaderGraph> graph);
    const ShaderGraph* graph() const { return m_graph.get(); }
    ShaderGraph* graph() { return m_graph.get(); }

    // Marks the shader changed: the session compiles it again at its next reset.
    void tag_update(Scene* scene);

private:
    std::unique_ptr<ShaderGraph> m_graph;
};

}  // namespace ccl
