// Render data of one scene snapshot: the Embree BVH of all triangles in world space, flat
// normals, corner UVs and materials with their textures, and the path-tracing kernel over it.
#pragma once

#include "renderer/pathtracer/kernel/SceneSnapshot.h"
#include "renderer/pathtracer/kernel/SrgbTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

struct RTCSceneTy;

namespace ccl::kernel {

class RenderScene {
public:
    // Builds the BVH and loads the textures (the slow part of a new scene).
    explicit RenderScene(const SceneSnapshot& snapshot);
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    std::uint64_t revision() const { return m_revision; }

    // Adds samples firstSample .. firstSample + sampleCount - 1 of every pixel of the block
    // [x0, x1) x [y0, y1) of a width x height frame to `accum` (three floats per pixel, bottom row
    // first), one pixel after the other. Returns the rays cast.
    std::uint64_t renderTile(const CameraSnapshot& camera, int width, int height, int x0, int y0, int x1, int y1,
                             int firstSample, int sampleCount, float* accum) const;

    // Pixels [x0, x1) x [y0, y1) of a width x height frame: no ray of a pixel outside can meet any
    // triangle, so those pixels see the world colour without a ray being traced.
    struct PixelWindow {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    PixelWindow visibleWindow(const CameraSnapshot& camera, int width, int height) const;

private:
    struct Material {
        MaterialDesc::Kind kind = MaterialDesc::BLACK;
        float3 color;  // emission x strength, or glass tint
        float strength = 1.0f;
        std::shared_ptr<const SrgbTexture> texture;
        bool textured = false;
        float2 mapScale{1.0f, 1.0f};
        float2 mapLocation{0.0f, 0.0f};
        float ior = 1.5f;
    };
    struct Geometry {
        std::vector<float3> normals;  // unit geometric normal per triangle
        std::vector<float2> uvs;      // three per triangle, or none
        std::vector<std::uint16_t> material;
    };

    // One path vertex: adds what the hit emits to `radiance` and returns false when the path
    // ends, or sets the next ray and returns true. At the first glass surface a camera ray meets,
    // `branch` (when given) receives the reflected path whenever the reflection is sampled, and
    // the path itself goes on refracted, weighted by the transmitted share, instead of choosing
    // one of the two: the picture then carries no reflect-or-refract noise where the reflection
    // sees nothing.
    struct Path {
        float3 org;
        float3 dir;
        float3 throughput;
        float3 radiance;
        std::uint32_t pixelHash;
        std::uint32_t firstChoice;
        int bounce = 0;
    };
    bool shade(Path& path, Path* branch, unsigned geomID, unsigned primID, float t, float u, float v,
               std::uint32_t sample) const;
    // Follows a path to its end and returns the rays cast.
    std::uint64_t trace(Path& path, Path* branch, std::uint32_t sample) const;

    RTCSceneTy* m_scene = nullptr;
    std::vector<Geometry> m_geometry;
    std::vector<Material> m_materials;
    float3 m_background;
    float3 m_boundsMin{0.0f, 0.0f, 0.0f};  // of all triangles; none when min.x > max.x
    float3 m_boundsMax{-1.0f, -1.0f, -1.0f};
    float m_epsilon = 1e-5f;
    std::uint64_t m_revision = 0;
};

}  // namespace ccl::kernel
