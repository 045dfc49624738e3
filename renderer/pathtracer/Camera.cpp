// Socket table of the scene camera.
#include "renderer/pathtracer/Camera.h"

namespace ccl {

// Built once on the first call and shared by every Camera; it is never freed. Each socket reaches
// a private member through a member pointer, so the name-based set and get calls can read and
// write these members.
const NodeType* Camera::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("camera");
        t->add_input("fov", "FOV", SocketType::FLOAT, &Camera::fov);
        t->add_input("matrix", "Matrix", SocketType::TRANSFORM, &Camera::matrix);
        t->add_input("camera_type", "Type", SocketType::INT, &Camera::camera_type);
        t->add_input("full_width", "Full Width", SocketType::INT, &Camera::full_width);
        t->add_input("full_height", "Full Height", SocketType::INT, &Camera::full_height);
        // The viewplane sides are fields of a nested struct, which add_input's member-pointer form
        // cannot reach, so each side gets a hand-made, non-linkable storage lambda that steps into
        // viewplane and then into that side.
        const auto plane = [t](const char* name, float BoundBox2D::*side) {
            t->inputs.push_back({ustring(name), ustring(name), SocketType::FLOAT, false,
                                 [side](Node* n) -> void* { return &(static_cast<Camera*>(n)->viewplane.*side); }});
        };
        plane("viewplane.left", &BoundBox2D::left);
        plane("viewplane.right", &BoundBox2D::right);
        plane("viewplane.bottom", &BoundBox2D::bottom);
        plane("viewplane.top", &BoundBox2D::top);
        return t;
    }();
    return type;
}

Camera::Camera() : Node(node_type()) {}

// Only clears need_flags_update; the scene argument is not used.
void Camera::update(Scene*) { need_flags_update = false; }

}  // namespace ccl
