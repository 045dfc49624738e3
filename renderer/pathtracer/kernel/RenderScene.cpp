// BVH construction and the path-tracing kernel: pinhole camera rays with pixel jitter, emission
// ends a path, smooth glass reflects or refracts by its Fresnel share, escaping rays see the
// world colour.
#include "renderer/pathtracer/kernel/RenderScene.h"

#include <embree3/rtcore.h>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace ccl::kernel {

namespace {

constexpr int MAX_BOUNCES = 12;
const float3 MISSING_TEXTURE{1.0f, 0.0f, 1.0f};

RTCDevice embreeDevice() {
    static RTCDevice device = [] {
        RTCDevice d = rtcNewDevice(nullptr);
        rtcSetDeviceErrorFunction(
            d, [](void*, RTCError code, const char* message) { qWarning() << "Embree error" << code << message; },
            nullptr);
        return d;
    }();
    return device;
}

inline std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

inline float unit(std::uint32_t x) { return float(x >> 8) * (1.0f / 16777216.0f); }

// Steps of the three-dimensional Kronecker (R3) sequence in 32-bit fixed point: pixel jitter and
// the first glass choice stay evenly spread for every sample count, each pixel with its own offset.
constexpr std::uint32_t R3_A = 3518319153u;
constexpr std::uint32_t R3_B = 2882110345u;
constexpr std::uint32_t R3_C = 2360945575u;

}  // namespace

RenderScene::RenderScene(const SceneSnapshot& snapshot) : m_background(snapshot.background), m_revision(snapshot.revision) {
    for (const MaterialDesc& desc : snapshot.materials) {
        Material m;
        m.kind = desc.kind;
        m.color = desc.kind == MaterialDesc::EMISSION ? desc.color * desc.strength : desc.color;
        m.strength = desc.strength;
        m.textured = desc.textured;
        if (desc.textured)
            m.texture = SrgbTexture::load(desc.filename, desc.srgb);
        m.mapScale = desc.mapScale;
        m.mapLocation = desc.mapLocation;
        m.ior = desc.ior > 0.0f ? desc.ior : 1.0f;
        m_materials.push_back(std::move(m));
    }

    m_scene = rtcNewScene(embreeDevice());
    rtcSetSceneBuildQuality(m_scene, RTC_BUILD_QUALITY_HIGH);
    float extent = 1.0f;
    for (const MeshDesc& mesh : snapshot.meshes) {
        RTCGeometry geom = rtcNewGeometry(embreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
        rtcSetGeometryBuildQuality(geom, RTC_BUILD_QUALITY_HIGH);
        const std::size_t triangleCount = mesh.triangles.size() / 3;
        auto* verts = static_cast<float*>(rtcSetNewGeometryBuffer(geom, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                  3 * sizeof(float), mesh.verts.size()));
        for (std::size_t i = 0; i < mesh.verts.size(); ++i) {
            verts[3 * i] = mesh.verts[i].x;
            verts[3 * i + 1] = mesh.verts[i].y;
            verts[3 * i + 2] = mesh.verts[i].z;
            extent = std::max({extent, std::abs(mesh.verts[i].x), std::abs(mesh.verts[i].y), std::abs(mesh.verts[i].z)});
        }
        auto* indices = static_cast<std::uint32_t*>(rtcSetNewGeometryBuffer(
            geom, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(std::uint32_t), triangleCount));
        std::copy(mesh.triangles.begin(), mesh.triangles.end(), indices);
        rtcCommitGeometry(geom);
        rtcAttachGeometryByID(m_scene, geom, unsigned(m_geometry.size()));
        rtcReleaseGeometry(geom);

        Geometry g;
        g.normals.reserve(triangleCount);
        for (std::size_t t = 0; t < triangleCount; ++t) {
            const float3& a = mesh.verts[mesh.triangles[3 * t]];
            const float3& b = mesh.verts[mesh.triangles[3 * t + 1]];
            const float3& c = mesh.verts[mesh.triangles[3 * t + 2]];
            g.normals.push_back(normalize(cross(b - a, c - a)));
        }
        g.uvs = mesh.uvs;
        g.material = mesh.material;
        m_geometry.push_back(std::move(g));
    }
    rtcCommitScene(m_scene);
    // Secondary rays start this far off the surface, scaled to the scene so that float rounding
    // of the hit point never puts them back behind it.
    m_epsilon = 2e-6f * extent;
}

RenderScene::~RenderScene() { rtcReleaseScene(m_scene); }

float3 RenderScene::trace(float3 org, float3 dir, std::uint32_t pixelHash, std::uint32_t sample,
                          std::uint32_t firstChoice, std::uint64_t& rays) const {
    float3 throughput{1.0f, 1.0f, 1.0f};
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    context.flags = RTC_INTERSECT_CONTEXT_FLAG_COHERENT;
    for (int bounce = 0; bounce <= MAX_BOUNCES; ++bounce) {
        RTCRayHit rh;
        rh.ray.org_x = org.x;
        rh.ray.org_y = org.y;
        rh.ray.org_z = org.z;
        rh.ray.tnear = 0.0f;
        rh.ray.dir_x = dir.x;
        rh.ray.dir_y = dir.y;
        rh.ray.dir_z = dir.z;
        rh.ray.time = 0.0f;
        rh.ray.tfar = std::numeric_limits<float>::infinity();
        rh.ray.mask = ~0u;
        rh.ray.id = 0;
        rh.ray.flags = 0;
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(m_scene, &context, &rh);
        ++rays;
        if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID)
            return throughput * m_background;
        context.flags = RTC_INTERSECT_CONTEXT_FLAG_INCOHERENT;

        const Geometry& geom = m_geometry[rh.hit.geomID];
        const unsigned prim = rh.hit.primID;
        const Material& mat = m_materials[geom.material[prim]];
        if (mat.kind == MaterialDesc::EMISSION) {
            if (!mat.textured)
                return throughput * mat.color;
            if (!mat.texture)
                return throughput * MISSING_TEXTURE * mat.strength;
            float2 uv{0.0f, 0.0f};
            if (!geom.uvs.empty()) {
                const float2* c = &geom.uvs[3 * prim];
                const float w = 1.0f - rh.hit.u - rh.hit.v;
                uv.x = w * c[0].x + rh.hit.u * c[1].x + rh.hit.v * c[2].x;
                uv.y = w * c[0].y + rh.hit.u * c[1].y + rh.hit.v * c[2].y;
            }
            const float3 color = mat.texture->sample(uv.x * mat.mapScale.x + mat.mapLocation.x,
                                                     uv.y * mat.mapScale.y + mat.mapLocation.y);
            return throughput * color * mat.strength;
        }
        if (mat.kind != MaterialDesc::GLASS)
            return {};

        // Smooth dielectric. The side comes from the geometric normal: against it the ray
        // enters the glass, along it the ray leaves.
        const float3 normal = geom.normals[prim];
        const float3 hit = org + dir * rh.ray.tfar;
        const float cosDir = dot(dir, normal);
        const bool entering = cosDir < 0.0f;
        const float eta = entering ? 1.0f / mat.ior : mat.ior;  // n1 / n2
        const float3 n = entering ? normal : -normal;          // toward the incoming side
        const float cosI = std::abs(cosDir);
        const float sin2T = eta * eta * (1.0f - cosI * cosI);
        bool reflect = true;
        float cosT = 0.0f;
        if (sin2T < 1.0f) {
            cosT = std::sqrt(1.0f - sin2T);
            const float rs = (eta * cosI - cosT) / (eta * cosI + cosT);
            const float rp = (cosI - eta * cosT) / (cosI + eta * cosT);
            const float fresnel = 0.5f * (rs * rs + rp * rp);
            const float u = bounce == 0 ? unit(firstChoice)
                                        : unit(hash(pixelHash ^ hash(sample * 0x9e3779b9u + std::uint32_t(bounce))));
            reflect = u < fresnel;
        }
        if (reflect) {
            dir = dir + n * (2.0f * cosI);
            org = hit + n * m_epsilon;
        } else {
            dir = normalize(dir * eta + n * (eta * cosI - cosT));
            org = hit - n * m_epsilon;
        }
        throughput *= mat.color;
    }
    return {};
}

std::uint64_t RenderScene::renderTile(const CameraSnapshot& camera, int width, int height, int x0, int y0, int x1,
                                      int y1, int sample, float* accum) const {
    std::uint64_t rays = 0;
    const float t = std::tan(0.5f * camera.fov);
    const BoundBox2D& vp = camera.viewplane;
    const float sxScale = (vp.right - vp.left) / float(width) * t;
    const float syScale = (vp.top - vp.bottom) / float(height) * t;
    const float3 origin{camera.matrix.x.w, camera.matrix.y.w, camera.matrix.z.w};
    const std::uint32_t s = std::uint32_t(sample);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const std::uint32_t h0 = hash(std::uint32_t(index) * 0x9e3779b9u + 0x6a09e667u);
            const std::uint32_t h1 = hash(h0 ^ 0xbb67ae85u);
            const std::uint32_t h2 = hash(h1 ^ 0x3c6ef372u);
            const float jx = unit(h0 + s * R3_A);
            const float jy = unit(h1 + s * R3_B);
            const float3 dirCamera{(vp.left * t + (float(x) + jx) * sxScale), (vp.bottom * t + (float(y) + jy) * syScale),
                                   1.0f};
            const float3 dir = normalize(transform_direction(&camera.matrix, dirCamera));
            const float3 radiance = trace(origin, dir, h2, s, h2 + s * R3_C, rays);
            float* out = accum + 3 * index;
            out[0] += radiance.x;
            out[1] += radiance.y;
            out[2] += radiance.z;
        }
    }
    return rays;
}

}  // namespace ccl::kernel
