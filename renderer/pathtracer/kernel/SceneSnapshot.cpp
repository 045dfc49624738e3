// Reduction of the scene's shader graphs and meshes to render data.
#include "renderer/pathtracer/kernel/SceneSnapshot.h"

#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <map>
#include <set>

namespace ccl::kernel {

namespace {

const SocketType& socket(const Node* node, const char* name) { return *node->type->find_input(ustring(name)); }

float3 f3(const Node* node, const char* name) { return node->get_float3(socket(node, name)); }
float f1(const Node* node, const char* name) { return node->get_float(socket(node, name)); }

// Returns the node driving the named input, or null when `node` is null, when it has no such input
// or when the input is unlinked, so calls can be chained from the graph output down without
// checks.
ShaderNode* linkedNode(ShaderNode* node, const char* input) {
    ShaderInput* in = node ? node->input(input) : nullptr;
    return in && in->link ? in->link->parent : nullptr;
}

// An image texture's lookup: the mesh UV, optionally through a point mapping.
void describeTexture(ShaderNode* image, MaterialDesc& desc) {
    desc.textured = true;
    desc.filename = QString::fromStdString(image->get_string(socket(image, "filename")).string());
    const ustring colorspace = image->get_string(socket(image, "colorspace"));
    // A colour space of sRGB, or none at all, marks the texture as sRGB; any other colour space is
    // read as linear.
    desc.srgb = colorspace == u_colorspace_srgb || colorspace.empty();
    // Only a Mapping node linked straight into the image's Vector input changes the lookup, and
    // only the x and y of its scale and location are kept; without one the defaults (scale 1, 1
    // and location 0, 0) leave the lookup at the plain mesh UV.
    if (ShaderNode* mapping = linkedNode(image, "Vector"); mapping && mapping->type == MappingNode::node_type()) {
        const float3 scale = f3(mapping, "scale");
        const float3 location = f3(mapping, "location");
        desc.mapScale = {scale.x, scale.y};
        desc.mapLocation = {location.x, location.y};
    }
}

// A missing shader, graph or Surface link, or a closure of any type other than the three below,
// all give the default BLACK material.
MaterialDesc describeSurface(const Shader* shader) {
    MaterialDesc desc;
    const ShaderGraph* graph = shader ? shader->graph() : nullptr;
    if (!graph)
        return desc;
    ShaderNode* closure = linkedNode(const_cast<ShaderGraph*>(graph)->output(), "Surface");
    if (!closure)
        return desc;
    if (closure->type == EmissionNode::node_type()) {
        desc.kind = MaterialDesc::EMISSION;
        desc.strength = f1(closure, "strength");
        desc.color = f3(closure, "color");
        // A texture is used only when an Image Texture node is linked directly into the emission
        // Color input.
        if (ShaderNode* image = linkedNode(closure, "Color"); image && image->type == ImageTextureNode::node_type())
            describeTexture(image, desc);
    } else if (closure->type == GlassBsdfNode::node_type()) {
        desc.kind = MaterialDesc::GLASS;
        desc.color = f3(closure, "color");
        desc.ior = f1(closure, "IOR");
    } else if (closure->type == BackgroundNode::node_type()) {
        // A background closure becomes emission with its strength already folded into the colour,
        // leaving strength at its default of 1.
        desc.kind = MaterialDesc::EMISSION;
        desc.color = f3(closure, "color") * f1(closure, "strength");
    }
    return desc;
}

}  // namespace

SceneSnapshot snapshotScene(Scene& scene) {
    SceneSnapshot snap;
    snap.revision = scene.revision();
    const MaterialDesc world = describeSurface(scene.default_background);
    // The world colour is emission colour times strength; a textured or non-emitting world gives
    // the zero vector.
    snap.background = world.kind == MaterialDesc::EMISSION && !world.textured ? world.color * world.strength : float3{};

    // Sockets may still name nodes that were deleted since (a shader removed by Scene::reset, a
    // mesh by delete_node): only nodes the scene still owns are followed.
    const std::set<const Node*> liveShaders(scene.shaders.begin(), scene.shaders.end());
    const std::set<const Node*> liveGeometry(scene.geometry.begin(), scene.geometry.end());

    std::map<const Node*, std::uint16_t> materialIndex;
    // Index 0 stays the default BLACK material, returned for faces whose shader slot is out of
    // range or whose shader is no longer live.
    snap.materials.push_back(MaterialDesc{});  // index 0: faces without a usable shader
    const auto materialOf = [&](const Node* node) -> std::uint16_t {
        if (!liveShaders.contains(node))
            return 0;
        const auto* shader = static_cast<const Shader*>(node);
        // Each live shader is described once; later faces using it reuse the same index.
        if (auto it = materialIndex.find(shader); it != materialIndex.end())
            return it->second;
        snap.materials.push_back(describeSurface(shader));
        const auto index = std::uint16_t(snap.materials.size() - 1);
        materialIndex[shader] = index;
        return index;
    };

    for (const Object* object : scene.objects) {
        const Node* geometry = object->get_node(socket(object, "geometry"));
        if (!liveGeometry.contains(geometry))
            continue;
        const auto* mesh = dynamic_cast<const Mesh*>(geometry);
        if (!mesh || mesh->num_triangles() == 0)
            continue;
        const Transform tfm = object->get_transform(socket(object, "tfm"));
        const array<float3>& verts = mesh->get_float3_array(socket(mesh, "verts"));
        const array<Node*>& shaders = mesh->get_node_array(socket(mesh, "used_shaders"));
        const array<int>& triangles = mesh->triangles();
        const Attribute* uv = mesh->attributes.find(ATTR_STD_UV);

        MeshDesc desc;
        desc.verts.reserve(verts.size());
        // Vertices are moved into world space here, so a mesh used by two objects is copied once
        // for each object.
        for (const float3& v : verts)
            desc.verts.push_back(transform_point(&tfm, v));
        desc.triangles.reserve(triangles.size());
        for (std::size_t t = 0; t < mesh->num_triangles(); ++t) {
            const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
            const int n = int(verts.size());
            // A skipped face adds no index, material or UV, which keeps the three per-triangle
            // arrays in step.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
                continue;  // a face with a missing vertex cannot be rendered
            desc.triangles.insert(desc.triangles.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
            const int shaderIndex = mesh->shader()[t];
            desc.material.push_back(shaderIndex >= 0 && std::size_t(shaderIndex) < shaders.size()
                                        ? materialOf(shaders[std::size_t(shaderIndex)]) : 0);
            // The UV attribute is read as three values per triangle at corner 3t, so a triangle
            // gets UVs only when the attribute holds all three of its corners.
            if (uv && uv->size() >= 3 * (t + 1))
                desc.uvs.insert(desc.uvs.end(), uv->data_float2() + 3 * t, uv->data_float2() + 3 * t + 3);
        }
        // A short UV attribute drops UVs for the whole mesh: four kept triangles with only nine UV
        // corners give 9 UVs against 12 indices, so all UVs are cleared.
        if (desc.uvs.size() != desc.triangles.size())
            desc.uvs.clear();
        // An object whose faces were all skipped adds no mesh.
        if (!desc.triangles.empty())
            snap.meshes.push_back(std::move(desc));
    }
    return snap;
}

CameraSnapshot snapshotCamera(Scene& scene) {
    CameraSnapshot cam;
    const Camera* camera = scene.camera;
    cam.matrix = camera->get_transform(socket(camera, "matrix"));
    cam.fov = camera->get_float(socket(camera, "fov"));
    // The viewplane is read from the camera member directly, while matrix and fov go through their
    // sockets.
    cam.viewplane = camera->viewplane;
    return cam;
}

}  // namespace ccl::kernel
