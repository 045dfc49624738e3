// Socket table and change tag of objects.
#include "renderer/pathtracer/Object.h"

#include "renderer/pathtracer/Scene.h"

namespace ccl {

// Built once and shared by every Object. "geometry" is a NODE socket, so Scene::forget nulls it
// when that geometry is deleted.
const NodeType* Object::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("object");
        t->add_input("geometry", "Geometry", SocketType::NODE, &Object::geometry);
        t->add_input("tfm", "Transform", SocketType::TRANSFORM, &Object::tfm);
        return t;
    }();
    return type;
}

Object::Object() : Node(node_type()) {}

// A null scene makes this a no-op.
void Object::tag_update(Scene* scene) {
    if (scene)
        scene->tag_modified(this);
}

}  // namespace ccl
