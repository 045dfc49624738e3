// Node ownership of the scene.
#include "renderer/pathtracer/Scene.h"

#include "renderer/pathtracer/ShaderNodes.h"

#include <algorithm>

namespace ccl {

// The camera is owned by m_camera and exposed as a raw pointer. Setting its owner makes its socket
// writes take the scene lock. Every scene starts with a default background shader.
Scene::Scene(const SceneParams& params) : params(params), m_camera(std::make_unique<Camera>()) {
    camera = m_camera.get();
    camera->m_owner = this;
    addDefaultBackground();
}

// The camera is not in these lists; m_camera frees it after this body runs.
Scene::~Scene() {
    std::lock_guard lock(mutex);
    for (Object* o : objects)
        delete o;
    for (Geometry* g : geometry)
        delete g;
    for (Shader* s : shaders)
        delete s;
}

// Each adopt overload takes ownership, sets the owner so later writes lock, and bumps the
// revision, since the node is never the camera.
void Scene::adopt(Shader* node) {
    std::lock_guard lock(mutex);
    node->m_owner = this;
    shaders.push_back(node);
    tag_modified(node);
}

void Scene::adopt(Mesh* node) {
    std::lock_guard lock(mutex);
    node->m_owner = this;
    geometry.push_back(node);
    tag_modified(node);
}

void Scene::adopt(Object* node) {
    std::lock_guard lock(mutex);
    node->m_owner = this;
    objects.push_back(node);
    tag_modified(node);
}

void Scene::delete_node(Object* node) {
    std::lock_guard lock(mutex);
    // A node the scene does not hold is left alone. Otherwise the sockets that name it are cleared
    // before it is deleted, and the null tag bumps the revision.
    if (std::erase(objects, node)) {
        forget({node});
        delete node;
        tag_modified(nullptr);
    }
}

void Scene::delete_node(Geometry* node) {
    std::lock_guard lock(mutex);
    if (std::erase(geometry, node)) {
        forget({node});
        delete node;
        tag_modified(nullptr);
    }
}

void Scene::forget(const std::set<const Node*>& gone) {
    // A later node can be allocated where a deleted one was: a stale pointer would then name it.
    const auto scrub = [&](Node* node) {
        // Array entries become null in place rather than being removed, so indices into
        // used_shaders, such as a triangle's shader, keep their meaning.
        for (const SocketType& socket : node->type->inputs) {
            if (socket.type == SocketType::NODE) {
                auto* value = static_cast<Node**>(socket.storage(node));
                if (gone.contains(*value))
                    *value = nullptr;
            } else if (socket.type == SocketType::NODE_ARRAY) {
                for (Node*& value : *static_cast<array<Node*>*>(socket.storage(node)))
                    if (gone.contains(value))
                        value = nullptr;
            }
        }
    };
    // Only objects and geometry are scrubbed; shader nodes are not.
    for (Object* o : objects)
        scrub(o);
    for (Geometry* g : geometry)
        scrub(g);
}

void Scene::reset() {
    std::lock_guard lock(mutex);
    // Forgetting before deleting nulls every used_shaders entry, which is how faces end up with no
    // shader.
    forget(std::set<const Node*>(shaders.begin(), shaders.end()));
    for (Shader* s : shaders)
        delete s;
    shaders.clear();
    // Cleared because the old background was just deleted with the other shaders.
    default_background = nullptr;
    addDefaultBackground();
    tag_modified(nullptr);
}

void Scene::addDefaultBackground() {
    auto* shader = new Shader();
    shader->name = ustring("default_background");
    auto graph = std::make_unique<ShaderGraph>();
    auto* background = graph->add_node(std::make_unique<BackgroundNode>());
    background->set(*background->type->find_input(ustring("color")), make_float3(0.0f, 0.0f, 0.0f));
    graph->connect(background->output("Background"), graph->output()->input("Surface"));
    shader->set_graph(std::move(graph));
    // Adopting re-locks the mutex, which a reset already holds; the recursive mutex allows this.
    adopt(shader);
    default_background = shader;
}

// Camera edits do not bump the revision, so a camera move restarts the render without recompiling
// the scene. A null node always counts.
void Scene::tag_modified(const Node* node) {
    if (node == nullptr || node != camera)
        ++m_revision;
}

}  // namespace ccl
