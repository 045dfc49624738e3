// Shader graphs: nodes with named inputs and outputs linked into the graph's output node.
#pragma once

#include "renderer/pathtracer/Node.h"

#include <memory>
#include <vector>

namespace ccl {

class ShaderNode;
class ShaderOutput;

class ShaderInput {
public:
    ShaderInput(const SocketType* socket, ShaderNode* parent) : socket(socket), parent(parent) {}
    ustring name() const { return socket->ui_name; }

    const SocketType* socket;
    ShaderNode* parent;
    ShaderOutput* link = nullptr;
};

class ShaderOutput {
public:
    ShaderOutput(ustring name, ShaderNode* parent) : name(std::move(name)), parent(parent) {}

    ustring name;
    ShaderNode* parent;
    std::vector<ShaderInput*> links;
};

class ShaderNode : public Node {
public:
    explicit ShaderNode(const NodeType* type);

    // Linkable input or output by its link name ("Color", "Vector"); null when there is none.
    ShaderInput* input(const char* name);
    ShaderOutput* output(const char* name);

    std::vector<std::unique_ptr<ShaderInput>> inputs;
    std::vector<std::unique_ptr<ShaderOutput>> outputs;
};

// The graph's end: its "Surface" input receives the shader's closure.
class OutputNode : public ShaderNode {
public:
    OutputNode();
    static const NodeType* node_type();
};

class ShaderGraph {
public:
    ShaderGraph();
    ~ShaderGraph();
    ShaderGraph(const ShaderGraph&) = delete;
    ShaderGraph& operator=(const ShaderGraph&) = delete;

    template <typename T>
    T* add_node(std::unique_ptr<T> node) {
        T* raw = node.get();
        m_nodes.push_back(std::move(node));
        return raw;
    }

    OutputNode* output();

    // Links an output to an input, replacing the input's previous link; null ends do nothing.
    void connect(ShaderOutput* from, ShaderInput* to);

private:
    std::vector<std::unique_ptr<ShaderNode>> m_nodes;
};

}  // namespace ccl
