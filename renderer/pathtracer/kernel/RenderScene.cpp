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
    // Sixteen-ray packets where the processor traces them natively, else eight.
    m_wide = rtcGetDeviceProperty(embreeDevice(), RTC_DEVICE_PROPERTY_NATIVE_RAY16_SUPPORTED) != 0;
    // Secondary rays start this far off the surface, scaled to the scene so that float rounding
    // of the hit point never puts them back behind it.
    m_epsilon = 2e-6f * extent;
}

RenderScene::~RenderScene() { rtcReleaseScene(m_scene); }

bool RenderScene::shade(Path& path, unsigned geomID, unsigned primID, float tHit, float u, float v, int bounce,
                        std::uint32_t sample) const {
    if (geomID == RTC_INVALID_GEOMETRY_ID) {
        path.radiance += path.throughput * m_background;
        return false;
    }
    const Geometry& geom = m_geometry[geomID];
    const Material& mat = m_materials[geom.material[primID]];
    if (mat.kind == MaterialDesc::EMISSION) {
        if (!mat.textured) {
            path.radiance += path.throughput * mat.color;
        } else if (!mat.texture) {
            path.radiance += path.throughput * MISSING_TEXTURE * mat.strength;
        } else {
            float2 uv{0.0f, 0.0f};
            if (!geom.uvs.empty()) {
                const float2* c = &geom.uvs[3 * primID];
                const float w = 1.0f - u - v;
                uv.x = w * c[0].x + u * c[1].x + v * c[2].x;
                uv.y = w * c[0].y + u * c[1].y + v * c[2].y;
            }
            const float3 color = mat.texture->sample(uv.x * mat.mapScale.x + mat.mapLocation.x,
                                                     uv.y * mat.mapScale.y + mat.mapLocation.y);
            path.radiance += path.throughput * color * mat.strength;
        }
        return false;
    }
    if (mat.kind != MaterialDesc::GLASS || bounce >= MAX_BOUNCES)
        return false;

    // Smooth dielectric. The side comes from the geometric normal: against it the ray enters
    // the glass, along it the ray leaves.
    const float3 normal = geom.normals[primID];
    const float3 dir = path.dir;
    const float3 hit = path.org + dir * tHit;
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
        const float choice = bounce == 0 ? unit(path.firstChoice)
                                         : unit(hash(path.pixelHash ^ hash(sample * 0x9e3779b9u + std::uint32_t(bounce))));
        reflect = choice < fresnel;
    }
    if (reflect) {
        path.dir = dir + n * (2.0f * cosI);
        path.org = hit + n * m_epsilon;
    } else {
        path.dir = normalize(dir * eta + n * (eta * cosI - cosT));
        path.org = hit - n * m_epsilon;
    }
    path.throughput *= mat.color;
    return true;
}

namespace {

template <int LANES>
struct Packet;
template <>
struct Packet<8> {
    using RayHit = RTCRayHit8;
    static void intersect(const int* valid, RTCScene scene, RTCIntersectContext* context, RayHit* rh) {
        rtcIntersect8(valid, scene, context, rh);
    }
};
template <>
struct Packet<16> {
    using RayHit = RTCRayHit16;
    static void intersect(const int* valid, RTCScene scene, RTCIntersectContext* context, RayHit* rh) {
        rtcIntersect16(valid, scene, context, rh);
    }
};

}  // namespace

std::uint64_t RenderScene::renderTile(const CameraSnapshot& camera, int width, int height, int x0, int y0, int x1,
                                      int y1, int sample, float* accum) const {
    return m_wide ? renderPackets<16>(camera, width, height, x0, y0, x1, y1, sample, accum)
                  : renderPackets<8>(camera, width, height, x0, y0, x1, y1, sample, accum);
}

template <int LANES>
std::uint64_t RenderScene::renderPackets(const CameraSnapshot& camera, int width, int height, int x0, int y0, int x1,
                                         int y1, int sample, float* accum) const {
    // Rays travel in packets of neighbouring pixels (4 wide), which Embree traces together; paths
    // that end leave their lane idle until the whole packet is done.
    constexpr int ROWS = LANES / 4;
    std::uint64_t rays = 0;
    const float t = std::tan(0.5f * camera.fov);
    const BoundBox2D& vp = camera.viewplane;
    const float sxScale = (vp.right - vp.left) / float(width) * t;
    const float syScale = (vp.top - vp.bottom) / float(height) * t;
    const float3 origin{camera.matrix.x.w, camera.matrix.y.w, camera.matrix.z.w};
    const std::uint32_t s = std::uint32_t(sample);

    RTCIntersectContext context;
    alignas(64) typename Packet<LANES>::RayHit rh;
    alignas(64) int valid[LANES];
    Path paths[LANES];
    std::size_t pixel[LANES];

    for (int by = y0; by < y1; by += ROWS) {
        for (int bx = x0; bx < x1; bx += 4) {
            int live = 0;
            for (int lane = 0; lane < LANES; ++lane) {
                const int x = bx + (lane & 3);
                const int y = by + (lane >> 2);
                valid[lane] = 0;
                if (x >= x1 || y >= y1)
                    continue;
                const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                const std::uint32_t h0 = hash(std::uint32_t(index) * 0x9e3779b9u + 0x6a09e667u);
                const std::uint32_t h1 = hash(h0 ^ 0xbb67ae85u);
                const std::uint32_t h2 = hash(h1 ^ 0x3c6ef372u);
                const float jx = unit(h0 + s * R3_A);
                const float jy = unit(h1 + s * R3_B);
                const float3 dirCamera{vp.left * t + (float(x) + jx) * sxScale, vp.bottom * t + (float(y) + jy) * syScale,
                                       1.0f};
                Path& path = paths[lane];
                path.org = origin;
                path.dir = normalize(transform_direction(&camera.matrix, dirCamera));
                path.throughput = {1.0f, 1.0f, 1.0f};
                path.radiance = {};
                path.pixelHash = h2;
                path.firstChoice = h2 + s * R3_C;
                pixel[lane] = index;
                valid[lane] = -1;
                ++live;
            }
            for (int bounce = 0; live > 0; ++bounce) {
                rtcInitIntersectContext(&context);
                context.flags = bounce == 0 ? RTC_INTERSECT_CONTEXT_FLAG_COHERENT : RTC_INTERSECT_CONTEXT_FLAG_INCOHERENT;
                for (int lane = 0; lane < LANES; ++lane) {
                    const Path& path = paths[lane];
                    rh.ray.org_x[lane] = path.org.x;
                    rh.ray.org_y[lane] = path.org.y;
                    rh.ray.org_z[lane] = path.org.z;
                    rh.ray.dir_x[lane] = path.dir.x;
                    rh.ray.dir_y[lane] = path.dir.y;
                    rh.ray.dir_z[lane] = path.dir.z;
                    rh.ray.tnear[lane] = 0.0f;
                    rh.ray.tfar[lane] = std::numeric_limits<float>::infinity();
                    rh.ray.time[lane] = 0.0f;
                    rh.ray.mask[lane] = ~0u;
                    rh.ray.id[lane] = unsigned(lane);
                    rh.ray.flags[lane] = 0;
                    rh.hit.geomID[lane] = RTC_INVALID_GEOMETRY_ID;
                    rh.hit.instID[0][lane] = RTC_INVALID_GEOMETRY_ID;
                }
                Packet<LANES>::intersect(valid, m_scene, &context, &rh);
                rays += std::uint64_t(live);
                for (int lane = 0; lane < LANES; ++lane) {
                    if (!valid[lane])
                        continue;
                    if (!shade(paths[lane], rh.hit.geomID[lane], rh.hit.primID[lane], rh.ray.tfar[lane], rh.hit.u[lane],
                               rh.hit.v[lane], bounce, s)) {
                        valid[lane] = 0;
                        --live;
                    }
                }
            }
            for (int lane = 0; lane < LANES; ++lane) {
                const int x = bx + (lane & 3);
                const int y = by + (lane >> 2);
                if (x >= x1 || y >= y1)
                    continue;
                float* out = accum + 3 * pixel[lane];
                out[0] += paths[lane].radiance.x;
                out[1] += paths[lane].radiance.y;
                out[2] += paths[lane].radiance.z;
            }
        }
    }
    return rays;
}

}  // namespace ccl::kernel
