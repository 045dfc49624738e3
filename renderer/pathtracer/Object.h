// An instance of a geometry in the world: sockets "geometry" and "tfm" (object-to-world).
#pragma once

#include "renderer/pathtracer/Node.h"

namespace ccl {

class Scene;

class Object : public Node {
public:
    Object();
    static const NodeType* node_type();

    // Marks the object changed: the session rebuilds the geometry at its next reset.
    void tag_update(Scene* scene);

private:
    Node* geometry = nullptr;
    Transform tfm = transform_identity();
};

}  // namespace ccl
