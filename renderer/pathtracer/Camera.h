// The scene camera: a pinhole with its field of view on the shorter side of the view plane and a
// camera-to-world matrix (camera space looks along +z with y up).
#pragma once

#include "renderer/pathtracer/BoundBox2D.h"
#include "renderer/pathtracer/Node.h"

namespace ccl {

class Scene;

class Camera : public Node {
public:
    Camera();
    static const NodeType* node_type();

    // Recomputes what depends on the sockets; the session reads the camera again at every reset.
    void update(Scene* scene);

    // The values behind the sockets "viewplane.left", "viewplane.right", "viewplane.bottom" and
    // "viewplane.top"; written directly, they are taken at the next reset.
    BoundBox2D viewplane;
    bool need_flags_update = true;

private:
    float fov = 0.7853982f;
    Transform matrix = transform_identity();
    int camera_type = 0;  // 0: perspective, the only kind rendered
    int full_width = 1024;
    int full_height = 512;
};

}  // namespace ccl
