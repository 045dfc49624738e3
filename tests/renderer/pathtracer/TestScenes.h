// Scene building blocks for the path tracer's tests and benchmark: emissive and glass shaders,
// quads, a recording display driver and the lenticular print (frame, image panel, lens sheet).
#pragma once

#include "renderer/pathtracer/DisplayDriver.h"
#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QString>

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace TestScenes {

using namespace ccl;

// Looks the input up by name in the node's type and sets it through the node's typed set overload,
// so the name must be one of that type's inputs and the value's type must suit that socket.
template <typename N>
void setSocket(N* node, const char* name, const auto& value) {
    node->set(*node->type->find_input(ustring(name)), value);
}

// Last step of every shader builder here: the scene creates the shader node, the graph's ownership
// moves into it, and tag_update marks it for the scene's next update.
inline Shader* finishShader(Scene* scene, std::unique_ptr<ShaderGraph> graph, const char* name) {
    Shader* shader = scene->create_node<Shader>();
    shader->name = ustring(name);
    shader->set_graph(std::move(graph));
    shader->tag_update(scene);
    return shader;
}

// A surface that only emits color at the given strength and has no reflection.
inline Shader* emissionShader(Scene* scene, float3 color, float strength = 1.0f) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* emission = graph->add_node(std::make_unique<EmissionNode>());
    setSocket(emission, "color", color);
    setSocket(emission, "strength", strength);
    graph->connect(emission->output("Emission"), graph->output()->input("Surface"));
    return finishShader(scene, std::move(graph), "emission");
}

// Image on UV, magnified about its centre by `scale` as the print scene does.
inline Shader* imageShader(Scene* scene, const QString& path, double scale = 1.0) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* coords = graph->add_node(std::make_unique<TextureCoordinateNode>());
    auto* mapping = graph->add_node(std::make_unique<MappingNode>());
    // The mapping computes location + inv * uv, and c is chosen so that uv (0.5, 0.5) maps to
    // itself. With scale 2, inv = 0.5 and c = 0.25, so u from 0 to 1 reads the texture from 0.25
    // to 0.75, which stretches its middle half over the quad. scale must not be zero.
    const double inv = 1.0 / scale;
    const float c = float((1.0 - inv) * 0.5);
    setSocket(mapping, "scale", make_float3(float(inv), float(inv), 1.0f));
    setSocket(mapping, "location", make_float3(c, c, 0.0f));
    auto* image = graph->add_node(std::make_unique<ImageTextureNode>());
    setSocket(image, "filename", ustring(path.toUtf8().toStdString()));
    // Pixel values are read as sRGB.
    setSocket(image, "colorspace", u_colorspace_srgb);
    // Unit emission shows the texture's colours unchanged, whatever the lighting.
    auto* emission = graph->add_node(std::make_unique<EmissionNode>());
    setSocket(emission, "strength", 1.0f);
    graph->connect(coords->output("UV"), mapping->input("Vector"));
    graph->connect(mapping->output("Vector"), image->input("Vector"));
    graph->connect(image->output("Color"), emission->input("Color"));
    graph->connect(emission->output("Emission"), graph->output()->input("Surface"));
    return finishShader(scene, std::move(graph), "image");
}

// Clear glass with no tint and zero roughness, so the lens sheet refracts sharply at the given
// index.
inline Shader* glassShader(Scene* scene, float ior) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* glass = graph->add_node(std::make_unique<GlassBsdfNode>());
    setSocket(glass, "distribution", 22);
    setSocket(glass, "color", make_float3(1.0f, 1.0f, 1.0f));
    setSocket(glass, "IOR", ior);
    setSocket(glass, "roughness", 0.0f);
    graph->connect(glass->output("BSDF"), graph->output()->input("Surface"));
    return finishShader(scene, std::move(graph), "glass");
}

// Replaces the graph of the scene's default background, so this colour is what rays that hit
// nothing return.
inline void setBackground(Scene* scene, float3 color) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* background = graph->add_node(std::make_unique<BackgroundNode>());
    setSocket(background, "color", color);
    setSocket(background, "strength", 1.0f);
    graph->connect(background->output("Background"), graph->output()->input("Surface"));
    scene->default_background->set_graph(std::move(graph));
    scene->default_background->tag_update(scene);
}

// Builds one triangle mesh with a single shader and wraps it in an object placed by tfm. triangles
// holds three vertex indices per triangle, and uvs, when given, holds one value per triangle
// corner in the same order.
inline Object* addMesh(Scene* scene, Shader* shader, array<float3> verts, const std::vector<int>& triangles,
                       const std::vector<float2>& uvs = {}, const Transform& tfm = transform_identity()) {
    Mesh* mesh = scene->create_node<Mesh>();
    setSocket(mesh, "subdivision_type", 0);
    // Read before the move, since verts must not be used once it has been moved into the socket.
    const int vertexCount = int(verts.size());
    setSocket(mesh, "verts", std::move(verts));
    mesh->reserve_mesh(vertexCount, int(triangles.size() / 3));
    // The test i + 2 < size drops a trailing group of fewer than three indices. Every triangle
    // uses shader slot 0 and flat shading.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        mesh->add_triangle(triangles[i], triangles[i + 1], triangles[i + 2], 0, false);
    if (!uvs.empty()) {
        Attribute* attr = mesh->attributes.add(ATTR_STD_UV, ustring("UVMap"));
        // The copy writes uvs.size() values into the attribute, so uvs must not be longer than the
        // number of triangle corners (three per triangle).
        std::copy(uvs.begin(), uvs.end(), attr->data_float2());
    }
    // The single entry matches the shader slot 0 that every triangle uses.
    setSocket(mesh, "used_shaders", array<Node*>{shader});
    Object* object = scene->create_node<Object>();
    setSocket(object, "geometry", static_cast<Node*>(mesh));
    setSocket(object, "tfm", tfm);
    object->tag_update(scene);
    return object;
}

// Rectangle in the plane z with its geometric normal along +z, u along x and v along y.
inline Object* addQuad(Scene* scene, Shader* shader, float x0, float y0, float x1, float y1, float z) {
    // With x0 < x1 and y0 < y1, both triangles wind counter-clockwise seen from +z; swapping x0
    // and x1 turns the normal to -z. The per-corner UVs give (0,0) at (x0,y0) and (1,1) at
    // (x1,y1).
    return addMesh(scene, shader, {{x1, y1, z}, {x0, y1, z}, {x0, y0, z}, {x1, y0, z}}, {0, 1, 2, 0, 2, 3},
                   {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}});
}

inline void setCamera(Scene* scene, float fov, const Transform& matrix) {
    Camera* camera = scene->camera;
    setSocket(camera, "fov", fov);
    setSocket(camera, "camera_type", 0);
    setSocket(camera, "matrix", matrix);
    // Setting need_flags_update and calling update straight away makes the camera recompute from
    // the new sockets before the caller goes on.
    camera->need_flags_update = true;
    camera->update(scene);
}

inline void setViewplane(Scene* scene, int width, int height) {
    // With aspect a = width / height, the shorter side always spans -1 to 1 and the longer side is
    // stretched by the aspect. 1920 x 1080 gives x in ±1.78 and y in ±1; 600 x 800 gives x in ±1
    // and y in ±1.33.
    const float a = float(width) / float(height);
    BoundBox2D& vp = scene->camera->viewplane;
    if (a >= 1.0f)
        vp = {-a, a, -1.0f, 1.0f};
    else
        vp = {-1.0f, 1.0f, -1.0f / a, 1.0f / a};
}

// Camera at distance d from the origin on the -z side, orbited by `angle` about +y.
inline Transform orbitCamera(float d, float angle) {
    // Translates to (0, 0, -d) first and then rotates about y, so position and view turn together.
    // At angle 0 the camera sits at (0, 0, -d) and at π/2 at (-d, 0, 0), always d from the origin.
    const float c = std::cos(angle), s = std::sin(angle);
    return make_transform(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0) * transform_translate(0, 0, -d);
}

// One cylindrical lens as the print scene describes it.
struct Lens {
    double size;       // width of one lens
    double radius;     // radius of curvature
    double thickness;  // apex to back plane
    double ior;
    // Full angle in radians, as it is used with std::tan and std::sin.
    double angleOfView;
};

// Paraxial lens focused on its back plane with the given angle of view.
inline Lens paraxialLens(double size, double ior, double angleOfView) {
    // l = (size / 2) / tan(angleOfView / 2). Example: size 1, ior 1.5 and tan(angleOfView / 2) =
    // 0.25 give l = 2, radius 1 and thickness 3. buildPrint's acos needs radius ≥ size / 2.
    const double l = 0.5 * size / std::tan(0.5 * angleOfView);
    return {size, (ior - 1.0) * l, ior * l, ior, angleOfView};
}

struct Print {
    Lens lens;
    double distance;  // camera to print plane
    double width;
    double height;
    // Path of the picture shown under the lenses.
    QString image;
    // Frame width added on each side of the image.
    double border = 0.0;
    float3 frameColor{0.0f, 0.0f, 0.0f};   // linear
    float3 background{0.0f, 0.0f, 0.0f};   // linear
};

// The lenticular print: camera, world, frame, image panel and the lens sheet (14 arc samples
// per lens, one strip of triangles over all lenses), print plane z = 0, camera at z = -distance.
inline void buildPrint(Scene* scene, const Print& p) {
    // Outer size of the print with the frame on both sides, rounded through float.
    const double bw = float(p.width + 2 * p.border), bh = float(p.height + 2 * p.border);
    const float d = float(p.distance);
    // The distance is shortened by half the outer width times sin(angleOfView / 2), which widens
    // the field when the angle of view is non-zero.
    const float denom = float(double(d) - bw / 2 * std::sin(p.lens.angleOfView / 2));
    // q is the tangent of half the field: half the larger outer side, with a 1% margin, over that
    // distance. Example: width 10, height 8, border 1, distance 100 and angle 0 give bw = 12, q =
    // 0.0606 and a field of about 0.121 rad.
    const float q = 0.5f * 1.01f * float(std::max(bw, bh)) / denom;
    // No rotation: the camera sits on the axis at z = -distance, facing the print plane z = 0.
    setCamera(scene, 2.0f * std::atan(q), make_transform(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -d));
    setBackground(scene, p.background);

    const float hw = float(p.width) * 0.5f, hh = float(p.height) * 0.5f;
    const float ow = float(hw + p.border), oh = float(hh + p.border);
    // Vertices 0-3 are the inner corners and 4-7 the outer ones in the same order. The eight
    // triangles, two per side, form a ring whose hole the image quad fills exactly.
    addMesh(scene, emissionShader(scene, p.frameColor),
            {{hw, hh, 0}, {-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0}, {ow, oh, 0}, {-ow, oh, 0}, {-ow, -oh, 0}, {ow, -oh, 0}},
            {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0});
    addQuad(scene, imageShader(scene, p.image), -hw, -hh, hw, hh, 0.0f);

    const double w = p.lens.size, r = p.lens.radius, t = p.lens.thickness;
    // At angle a, r cos(a) = w / 2, which puts each lens's first sample on its left edge.
    const double a = std::acos(w * 0.5 / r);
    // An odd number of lenses covering at least the image width: width 10 with lens size 0.3 gives
    // ceil(33.3) = 34, raised to 35.
    int count = int(std::ceil(p.width / w));
    if (count % 2 == 0)
        ++count;
    // Left edge of lens 0, chosen so that the middle lens (index count / 2) is centred on x = 0.
    // With the numbers above, start = -(17 + 0.5) * 0.3 = -5.25, and lens k is centred at 0.3 k -
    // 5.1.
    const double start = -(std::ceil((p.width - w) * 0.5 / w) + 0.5) * w;
    array<float3> verts;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 14; ++i) {
            // z = (1 - sin angle) r - t is lowest, at -t, when angle is π/2 and rises on both
            // sides, so the curved face points towards the camera.
            const double angle = a + i * (std::numbers::pi - 2 * a) / 15;
            const float x = float(w * (k + 0.5) + start - r * std::cos(angle));
            const float z = float((1 - std::sin(angle)) * r - t);
            // Each sample gives a bottom vertex (even index) and a top one (odd index), so every
            // lens runs along y over the image height.
            verts.push_back({x, float(-0.5 * p.height), z});
            verts.push_back({x, float(0.5 * p.height), z});
        }
    std::vector<int> triangles;
    // Each step joins pair k-2, k-1 to pair k, k+1 with two triangles, carrying on across lens
    // boundaries so the whole sheet is one strip.
    for (int k = 2; k < int(verts.size()); k += 2)
        triangles.insert(triangles.end(), {k + 1, k, k - 2, k - 1, k + 1, k - 2});
    addMesh(scene, glassShader(scene, float(p.lens.ior)), std::move(verts), triangles);
}

// Display driver that keeps the last frame and a log of the calls it received.
class RecordingDriver : public DisplayDriver {
public:
    // State shared with the test through the shared_ptr; the driver touches every field only while
    // holding mutex.
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> calls;
        std::vector<half4> frame;
        int2 size;
        // Counts update_end calls.
        int updates = 0;
    };

    explicit RecordingDriver(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void next_tile_begin() override { log("next_tile_begin"); }
    bool update_begin(const Params& params, int, int) override {
        // Logged before the lock is taken: log locks the same std::mutex, which is not recursive,
        // so calling it under the lock would deadlock.
        log("update_begin");
        std::lock_guard lock(m_shared->mutex);
        // One half4 per pixel of the full frame; the product is computed in std::size_t.
        m_back.resize(std::size_t(params.full_size.x) * std::size_t(params.full_size.y));
        m_backSize = params.full_size;
        return true;
    }
    half4* map_texture_buffer() override {
        log("map_texture_buffer");
        // Null until update_begin has sized the buffer, or when the frame has no pixels.
        return m_back.empty() ? nullptr : m_back.data();
    }
    void unmap_texture_buffer() override { log("unmap_texture_buffer"); }
    void update_end() override {
        log("update_end");
        std::lock_guard lock(m_shared->mutex);
        // Publishes a copy of the back buffer together with its size, so the shared frame changes
        // only here, once per update.
        m_shared->frame = m_back;
        m_shared->size = m_backSize;
        ++m_shared->updates;
    }
    void zero() override { log("zero"); }
    void draw(const Params& params) override {
        log("draw " + std::to_string(params.full_size.x) + "x" + std::to_string(params.full_size.y));
    }

private:
    // Appends under the mutex, so the log keeps the calls in the order in which they took the
    // lock.
    void log(std::string call) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->calls.push_back(std::move(call));
    }

    std::shared_ptr<Shared> m_shared;
    // Written through the pointer that map_texture_buffer returns, outside the mutex.
    std::vector<half4> m_back;
    int2 m_backSize;
};

}  // namespace TestScenes
