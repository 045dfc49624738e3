// Shader graph links.
#include "renderer/pathtracer/ShaderGraph.h"

#include <algorithm>

namespace ccl {

// Only linkable input sockets get a ShaderInput, so input() finds no others; every declared output
// name gets a ShaderOutput.
ShaderNode::ShaderNode(const NodeType* type) : Node(type) {
    for (const SocketType& socket : type->inputs)
        if (socket.linkable)
            inputs.push_back(std::make_unique<ShaderInput>(&socket, this));
    for (const ustring& name : type->outputs)
        outputs.push_back(std::make_unique<ShaderOutput>(name, this));
}

// Compares against ShaderInput::name(), the socket's ui_name, in a linear scan; the first match
// wins.
ShaderInput* ShaderNode::input(const char* name) {
    const ustring wanted(name);
    for (auto& in : inputs)
        if (in->name() == wanted)
            return in.get();
    return nullptr;
}

ShaderOutput* ShaderNode::output(const char* name) {
    const ustring wanted(name);
    for (auto& out : outputs)
        if (out->name == wanted)
            return out.get();
    return nullptr;
}

const NodeType* OutputNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("output");
        t->add_closure_input("surface", "Surface");
        return t;
    }();
    return type;
}

OutputNode::OutputNode() : ShaderNode(node_type()) { name = ustring("output"); }

// The output node goes in first and nothing removes nodes, so output() can take the front.
ShaderGraph::ShaderGraph() { m_nodes.push_back(std::make_unique<OutputNode>()); }

ShaderGraph::~ShaderGraph() = default;

OutputNode* ShaderGraph::output() { return static_cast<OutputNode*>(m_nodes.front().get()); }

// The input leaves its old output's links before joining the new one, so each input appears only
// in the links of the output it points at; connecting the same pair twice leaves one entry.
void ShaderGraph::connect(ShaderOutput* from, ShaderInput* to) {
    if (!from || !to)
        return;
    if (to->link)
        std::erase(to->link->links, to);
    to->link = from;
    from->links.push_back(to);
}

}  // namespace ccl
