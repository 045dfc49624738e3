// The scene a session renders: camera, world shader, shaders, geometry and objects. Writers and
// the session's reset hold its mutex, so the render thread never reads what is being written.
#pragma once

#include "renderer/pathtracer/Camera.h"
#include "renderer/pathtracer/Mesh.h"
#include "renderer/pathtracer/Object.h"
#include "renderer/pathtracer/SceneParams.h"
#include "renderer/pathtracer/Shader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

namespace ccl {

class Scene {
public:
    explicit Scene(const SceneParams& params);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates a Shader, Mesh or Object owned by the scene.
    template <typename T>
    T* create_node() {
        static_assert(std::is_same_v<T, Shader> || std::is_same_v<T, Mesh> || std::is_same_v<T, Object>);
        T* node = new T();
        adopt(node);
        return node;
    }
    void delete_node(Object* node);
    void delete_node(Geometry* node);

    // Deletes every shader and makes a fresh default background shader; camera, objects and
    // geometry stay (faces whose shader went render black). Deleting a node also clears the
    // sockets that named it.
    void reset();

    // Records a change of a node; changes other than the camera's make the session compile the
    // scene again at its next reset.
    void tag_modified(const Node* node);
    std::uint64_t revision() const { return m_revision.load(); }

    SceneParams params;
    Camera* camera;
    Shader* default_background = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Geometry*> geometry;
    std::vector<Object*> objects;
    std::recursive_mutex mutex;

private:
    void adopt(Shader* node);
    void adopt(Mesh* node);
    void adopt(Object* node);
    void addDefaultBackground();
    // Clears the sockets of the remaining nodes that name one of these.
    void forget(const std::set<const Node*>& gone);

    std::unique_ptr<Camera> m_camera;
    std::atomic<std::uint64_t> m_revision{1};
};

}  // namespace ccl
