// Socket storage and the locked writes of scene nodes.
#include "renderer/pathtracer/Node.h"

#include "renderer/pathtracer/Scene.h"

#include <mutex>
#include <utility>

namespace ccl {

// Linear search in insertion order; the first socket with the name wins, and null means there is
// none.
const SocketType* NodeType::find_input(ustring name) const {
    for (const SocketType& socket : inputs)
        if (socket.name == name)
            return &socket;
    return nullptr;
}

Node::Node(const NodeType* type) : type(type) {}

Node::~Node() = default;

// A type mismatch, or a socket without storage (closure inputs), makes the write a silent no-op.
// For a scene-owned node the write and tag_modified happen under the scene's recursive mutex, so a
// reset never sees a half-written value. Nodes without an owner are written with no lock and no
// revision change.
template <typename T>
void Node::assign(const SocketType& socket, SocketType::Type expected, T&& value) {
    if (socket.type != expected || !socket.storage)
        return;
    using V = std::decay_t<T>;
    if (m_owner) {
        std::lock_guard lock(m_owner->mutex);
        *static_cast<V*>(socket.storage(this)) = std::forward<T>(value);
        m_owner->tag_modified(this);
    } else {
        *static_cast<V*>(socket.storage(this)) = std::forward<T>(value);
    }
}

// Reads take no lock. Null marks a type mismatch or a socket without storage. The const_cast is
// needed because the storage lambda takes a mutable Node*.
template <typename T>
const T* Node::read(const SocketType& socket, SocketType::Type expected) const {
    if (socket.type != expected || !socket.storage)
        return nullptr;
    return static_cast<const T*>(socket.storage(const_cast<Node*>(this)));
}

// Each overload fixes the expected socket type, so an int passed to a FLOAT socket is ignored, not
// converted. Arrays are taken by value and moved into the socket.
void Node::set(const SocketType& s, int v) { assign(s, SocketType::INT, v); }
void Node::set(const SocketType& s, float v) { assign(s, SocketType::FLOAT, v); }
void Node::set(const SocketType& s, const float3& v) { assign(s, SocketType::FLOAT3, v); }
void Node::set(const SocketType& s, const ustring& v) { assign(s, SocketType::STRING, v); }
void Node::set(const SocketType& s, const Transform& v) { assign(s, SocketType::TRANSFORM, v); }
void Node::set(const SocketType& s, array<float3> v) { assign(s, SocketType::FLOAT3_ARRAY, std::move(v)); }
void Node::set(const SocketType& s, Node* v) { assign(s, SocketType::NODE, v); }
void Node::set(const SocketType& s, array<Node*> v) { assign(s, SocketType::NODE_ARRAY, std::move(v)); }

// A mismatched read yields a default: 0 here, 0.0f, a zero float3, an empty ustring or a
// value-initialised Transform in the others.
int Node::get_int(const SocketType& s) const {
    const int* v = read<int>(s, SocketType::INT);
    return v ? *v : 0;
}
float Node::get_float(const SocketType& s) const {
    const float* v = read<float>(s, SocketType::FLOAT);
    return v ? *v : 0.0f;
}
float3 Node::get_float3(const SocketType& s) const {
    const float3* v = read<float3>(s, SocketType::FLOAT3);
    return v ? *v : float3{};
}
ustring Node::get_string(const SocketType& s) const {
    const ustring* v = read<ustring>(s, SocketType::STRING);
    return v ? *v : ustring();
}
Transform Node::get_transform(const SocketType& s) const {
    const Transform* v = read<Transform>(s, SocketType::TRANSFORM);
    return v ? *v : Transform{};
}
const array<float3>& Node::get_float3_array(const SocketType& s) const {
    // Array getters return a reference, so on a mismatch they hand back a function-local static
    // empty array that lives for the whole program.
    static const array<float3> empty;
    const array<float3>* v = read<array<float3>>(s, SocketType::FLOAT3_ARRAY);
    return v ? *v : empty;
}
// A NODE socket cleared by Scene::forget also reads as null here.
Node* Node::get_node(const SocketType& s) const {
    Node* const* v = read<Node*>(s, SocketType::NODE);
    return v ? *v : nullptr;
}
const array<Node*>& Node::get_node_array(const SocketType& s) const {
    static const array<Node*> empty;
    const array<Node*>* v = read<array<Node*>>(s, SocketType::NODE_ARRAY);
    return v ? *v : empty;
}

}  // namespace ccl
