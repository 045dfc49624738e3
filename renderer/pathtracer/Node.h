// Scene nodes with named sockets: every value the scene holds is set and read by socket name, so
// that callers need no knowledge of a node's layout and the scene can see what was changed.
#pragma once

#include "renderer/pathtracer/Transform.h"
#include "renderer/pathtracer/UString.h"
#include "renderer/pathtracer/VectorTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace ccl {

template <typename T>
using array = std::vector<T>;

class Node;
class Scene;

struct SocketType {
    enum Type { INT, FLOAT, FLOAT3, STRING, TRANSFORM, FLOAT3_ARRAY, NODE, NODE_ARRAY, CLOSURE };

    ustring name;     // socket name used by find_input ("color")
    ustring ui_name;  // shader-graph link name ("Color")
    Type type = FLOAT;
    bool linkable = false;
    std::function<void*(Node*)> storage;  // empty for closure inputs, which hold no value
};

class NodeType {
public:
    explicit NodeType(const char* name) : name(name) {}

    const SocketType* find_input(ustring name) const;

    template <typename N, typename T>
    void add_input(const char* name, const char* uiName, SocketType::Type type, T N::*member,
                   bool linkable = false) {
        inputs.push_back({ustring(name), ustring(uiName), type, linkable,
                          [member](Node* node) -> void* { return &(static_cast<N*>(node)->*member); }});
    }
    void add_closure_input(const char* name, const char* uiName) {
        inputs.push_back({ustring(name), ustring(uiName), SocketType::CLOSURE, true, {}});
    }
    void add_output(const char* uiName) { outputs.push_back(ustring(uiName)); }

    ustring name;
    std::vector<SocketType> inputs;
    std::vector<ustring> outputs;
};

class Node {
public:
    explicit Node(const NodeType* type);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Setters of a socket found with NodeType::find_input; a value of the wrong type is ignored.
    void set(const SocketType& socket, int value);
    void set(const SocketType& socket, float value);
    void set(const SocketType& socket, const float3& value);
    void set(const SocketType& socket, const ustring& value);
    void set(const SocketType& socket, const Transform& value);
    void set(const SocketType& socket, array<float3> value);
    void set(const SocketType& socket, Node* value);
    void set(const SocketType& socket, array<Node*> value);

    int get_int(const SocketType& socket) const;
    float get_float(const SocketType& socket) const;
    float3 get_float3(const SocketType& socket) const;
    ustring get_string(const SocketType& socket) const;
    Transform get_transform(const SocketType& socket) const;
    const array<float3>& get_float3_array(const SocketType& socket) const;
    Node* get_node(const SocketType& socket) const;
    const array<Node*>& get_node_array(const SocketType& socket) const;

    // Expires when the node is deleted (with its scene or by Scene::delete_node), so that holders
    // of a plain pointer can tell that it went away.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

    ustring name;
    const NodeType* type;

private:
    friend class Scene;
    template <typename T>
    void assign(const SocketType& socket, SocketType::Type expected, T&& value);
    template <typename T>
    const T* read(const SocketType& socket, SocketType::Type expected) const;

    Scene* m_owner = nullptr;  // set for nodes created by a scene; their writes take its lock
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace ccl
