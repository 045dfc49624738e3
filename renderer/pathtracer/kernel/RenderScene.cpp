// BVH construction and the path-tracing kernel: pinhole camera rays with pixel jitter, emission
// ends a path, smooth glass reflects or refracts by its Fresnel share, escaping rays see the
// world colour.
#include "renderer/pathtracer/kernel/RenderScene.h"

#include <embree3/rtcore.h>

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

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
        for (std::uint32_t index : mesh.triangles) {
            const float3& p = mesh.verts[index];
            if (m_boundsMin.x > m_boundsMax.x) {
                m_boundsMin = m_boundsMax = p;
                continue;
            }
            m_boundsMin = {std::min(m_boundsMin.x, p.x), std::min(m_boundsMin.y, p.y), std::min(m_boundsMin.z, p.z)};
            m_boundsMax = {std::max(m_boundsMax.x, p.x), std::max(m_boundsMax.y, p.y), std::max(m_boundsMax.z, p.z)};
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

RenderScene::PixelWindow RenderScene::visibleWindow(const CameraSnapshot& camera, int width, int height) const {
    const PixelWindow whole{0, 0, width, height};
    if (m_boundsMin.x > m_boundsMax.x)
        return {};
    // A pixel's rays leave the eye along M (sx, sy, 1), M the camera matrix's 3 x 3 part, so a point
    // p in front of the camera is met by the ray of sx = c.x / c.z, sy = c.y / c.z with
    // c = M^-1 (p - eye). The scene's box projects inside the rectangle of its corners' projections
    // when all eight lie in front of the eye.
    const Transform& m = camera.matrix;
    const float a = m.x.x, b = m.x.y, c = m.x.z, d = m.y.x, e = m.y.y, f = m.y.z, g = m.z.x, h = m.z.y, k = m.z.z;
    const float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    const float t = std::tan(0.5f * camera.fov);
    const BoundBox2D& vp = camera.viewplane;
    const float sxScale = (vp.right - vp.left) / float(width) * t;
    const float syScale = (vp.top - vp.bottom) / float(height) * t;
    if (!(std::abs(det) > 1e-20f) || !(std::abs(sxScale) > 0.0f) || !(std::abs(syScale) > 0.0f))
        return whole;
    const float inverse[9] = {(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det,
                              (f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det,
                              (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float3 eye{m.x.w, m.y.w, m.z.w};
    float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    for (int corner = 0; corner < 8; ++corner) {
        const float3 v = float3{corner & 1 ? m_boundsMax.x : m_boundsMin.x, corner & 2 ? m_boundsMax.y : m_boundsMin.y,
                                corner & 4 ? m_boundsMax.z : m_boundsMin.z} -
                         eye;
        const float cx = inverse[0] * v.x + inverse[1] * v.y + inverse[2] * v.z;
        const float cy = inverse[3] * v.x + inverse[4] * v.y + inverse[5] * v.z;
        const float cz = inverse[6] * v.x + inverse[7] * v.y + inverse[8] * v.z;
        if (!(cz > 1e-3f * (std::abs(cx) + std::abs(cy))))
            return whole;  // beside or behind the eye, or nearly so: no useful bound
        const float px = (cx / cz - vp.left * t) / sxScale;
        const float py = (cy / cz - vp.bottom * t) / syScale;
        xMin = std::min(xMin, px);
        xMax = std::max(xMax, px);
        yMin = std::min(yMin, py);
        yMax = std::max(yMax, py);
    }
    // Pixel x shoots through x + [0, 1); one pixel of margin on each side absorbs the rounding of
    // the rays and of this projection.
    const auto lower = [](float v, int n) { return int(std::clamp(std::floor(v) - 1.0f, 0.0f, float(n))); };
    const auto upper = [](float v, int n) { return int(std::clamp(std::floor(v) + 2.0f, 0.0f, float(n))); };
    return {lower(xMin, width), lower(yMin, height), upper(xMax, width), upper(yMax, height)};
}

std::uint64_t RenderScene::renderTile(const CameraSnapshot& camera, int width, int height, int x0, int y0, int x1,
                                      int y1, int firstSample, int sampleCount, float* accum) const {
    std::uint64_t rays = 0;
    const float t = std::tan(0.5f * camera.fov);
    const BoundBox2D& vp = camera.viewplane;
    const float sxScale = (vp.right - vp.left) / float(width) * t;
    const float syScale = (vp.top - vp.bottom) / float(height) * t;
    const float3 origin{camera.matrix.x.w, camera.matrix.y.w, camera.matrix.z.w};
    const PixelWindow seen = visibleWindow(camera, width, height);

    // Single rays, all samples of one pixel in a row: its paths cross the same lens and read the
    // same texels, which then stay in the cache.
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
            float* out = accum + 3 * index;
            if (!seen.contains(x, y)) {
                for (int i = 0; i < sampleCount; ++i) {
                    out[0] += m_background.x;
                    out[1] += m_background.y;
                    out[2] += m_background.z;
                }
                continue;
            }
            const std::uint32_t h0 = hash(std::uint32_t(index) * 0x9e3779b9u + 0x6a09e667u);
            const std::uint32_t h1 = hash(h0 ^ 0xbb67ae85u);
            const std::uint32_t h2 = hash(h1 ^ 0x3c6ef372u);
            for (int i = 0; i < sampleCount; ++i) {
                const std::uint32_t s = std::uint32_t(firstSample + i);
                const float jx = unit(h0 + s * R3_A);
                const float jy = unit(h1 + s * R3_B);
                const float3 dirCamera{vp.left * t + (float(x) + jx) * sxScale,
                                       vp.bottom * t + (float(y) + jy) * syScale, 1.0f};
                Path path;
                path.org = origin;
                path.dir = normalize(transform_direction(&camera.matrix, dirCamera));
                path.throughput = {1.0f, 1.0f, 1.0f};
                path.radiance = {};
                path.pixelHash = h2;
                path.firstChoice = h2 + s * R3_C;
                for (int bounce = 0;; ++bounce) {
                    rh.ray.org_x = path.org.x;
                    rh.ray.org_y = path.org.y;
                    rh.ray.org_z = path.org.z;
                    rh.ray.dir_x = path.dir.x;
                    rh.ray.dir_y = path.dir.y;
                    rh.ray.dir_z = path.dir.z;
                    rh.ray.tnear = 0.0f;
                    rh.ray.tfar = std::numeric_limits<float>::infinity();
                    rh.ray.time = 0.0f;
                    rh.ray.mask = ~0u;
                    rh.ray.id = 0;
                    rh.ray.flags = 0;
                    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
                    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
                    rtcIntersect1(m_scene, &context, &rh);
                    ++rays;
                    if (!shade(path, rh.hit.geomID, rh.hit.primID, rh.ray.tfar, rh.hit.u, rh.hit.v, bounce, s))
                        break;
                }
                out[0] += path.radiance.x;
                out[1] += path.radiance.y;
                out[2] += path.radiance.z;
            }
        }
    }
    return rays;
}

}  // namespace ccl::kernel
