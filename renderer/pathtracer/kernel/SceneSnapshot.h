// Copies of the scene taken at a session reset, under the scene lock: the render thread works
// only from these, never from the scene's nodes.
#pragma once

#include "renderer/pathtracer/BoundBox2D.h"
#include "renderer/pathtracer/Transform.h"
#include "renderer/pathtracer/VectorTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ccl {
class Scene;
}

namespace ccl::kernel {

// What a shader graph does, reduced to the closures this renderer knows.
struct MaterialDesc {
    enum Kind { BLACK, EMISSION, GLASS };
    Kind kind = BLACK;
    float3 color;            // emission colour or glass tint
    float strength = 1.0f;   // emission strength
    bool textured = false;   // emission colour from an image
    QString filename;
    bool srgb = true;
    float2 mapScale{1.0f, 1.0f};     // texture lookup at uv x scale + location
    float2 mapLocation{0.0f, 0.0f};
    float ior = 1.5f;
};

// One object's triangles in world space.
struct MeshDesc {
    std::vector<float3> verts;
    std::vector<std::uint32_t> triangles;  // three vertex indices per triangle
    std::vector<float2> uvs;               // three per triangle, or none
    std::vector<std::uint16_t> material;   // one per triangle
};

struct SceneSnapshot {
    std::vector<MaterialDesc> materials;
    std::vector<MeshDesc> meshes;
    float3 background;
    std::uint64_t revision = 0;
};

struct CameraSnapshot {
    Transform matrix = transform_identity();
    float fov = 0.7853982f;
    BoundBox2D viewplane;
};

// Both expect the caller to hold the scene's mutex.
SceneSnapshot snapshotScene(Scene& scene);
CameraSnapshot snapshotCamera(Scene& scene);

}  // namespace ccl::kernel
