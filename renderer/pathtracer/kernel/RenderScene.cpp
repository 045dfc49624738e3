// BVH construction and the path-tracing kernel: pinhole camera rays at scrambled Sobol points of
// each pixel (pixels whose rays cannot meet the scene are not traced), emission ends a path,
// smooth glass reflects or refracts by its Fresnel share (both, at the first glass a camera ray
// meets), escaping rays see the world colour.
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

// Sample positions of a pixel: the first two dimensions of the Sobol sequence (van der Corput and
// its (0,2) partner), Owen-scrambled with a hash per pixel and dimension. Every prefix of 2^k
// samples puts one sample in each of the 2^k strata of every elementary-interval shape of the
// pixel (halves, quarters, columns, rows ...), and the scrambling keeps that while making pixels
// independent: coverage of an edge converges about as 1/N instead of 1/sqrt(N).
inline std::uint32_t reverseBits(std::uint32_t x) {
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
    x = ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
    return (x >> 16) | (x << 16);
}

// The second Sobol dimension of sample i, as a 32-bit fraction.
inline std::uint32_t sobolSecond(std::uint32_t i) {
    std::uint32_t result = 0;
    for (std::uint32_t v = 1u << 31; i != 0; i >>= 1, v ^= v >> 1)
        if (i & 1u)
            result ^= v;
    return result;
}

// A random permutation of the 32-bit fractions that maps every dyadic interval onto a dyadic
// interval of the same size (nested uniform scrambling), different for every seed: a hash that
// only lets lower bits change higher ones, applied to the reversed bits. This works on and
// returns reversed bits; owenScramble(f) = reverseBits(scrambleReversed(reverseBits(f))).
inline std::uint32_t scrambleReversed(std::uint32_t x, std::uint32_t seed) {
    x += seed;
    x ^= x * 0x6c50b47cu;
    x ^= x * 0xb82f1e52u;
    x ^= x * 0xc7afe638u;
    x ^= x * 0x8d22f6e6u;
    return x;
}

// What the samples of one pass share in every pixel, computed once a tile: the sample's bits
// reversed (its van der Corput point) and its second Sobol dimension reversed.
struct PassSample {
    std::uint32_t index;
    std::uint32_t vanDerCorput;
    std::uint32_t sobolReversed;
};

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

bool RenderScene::shade(Path& path, Path* branch, unsigned geomID, unsigned primID, float tHit, float u, float v,
                        std::uint32_t sample) const {
    const int bounce = path.bounce++;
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
    const float3 reflected = dir + n * (2.0f * cosI);
    if (sin2T < 1.0f) {
        cosT = std::sqrt(1.0f - sin2T);
        const float rs = (eta * cosI - cosT) / (eta * cosI + cosT);
        const float rp = (cosI - eta * cosT) / (cosI + eta * cosT);
        const float fresnel = 0.5f * (rs * rs + rp * rp);
        const float choice = bounce == 0 ? unit(path.firstChoice)
                                         : unit(hash(path.pixelHash ^ hash(sample * 0x9e3779b9u + std::uint32_t(bounce))));
        if (branch && bounce == 0) {
            // Both sides: the refracted path weighted by 1 - F always, the reflected one with
            // probability F and weight 1, so that the sum keeps the expected value.
            if (choice < fresnel) {
                *branch = path;
                branch->dir = reflected;
                branch->org = hit + n * m_epsilon;
                branch->throughput *= mat.color;
                branch->pixelHash = hash(path.pixelHash ^ 0x510e527fu);
            }
            path.throughput = path.throughput * (1.0f - fresnel);
            reflect = false;
        } else {
            reflect = choice < fresnel;
        }
    }
    if (reflect) {
        path.dir = reflected;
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

std::uint64_t RenderScene::trace(Path& path, Path* branch, std::uint32_t sample) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit rh;
    for (std::uint64_t rays = 1;; ++rays) {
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
        if (!shade(path, branch, rh.hit.geomID, rh.hit.primID, rh.ray.tfar, rh.hit.u, rh.hit.v, sample))
            return rays;
    }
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

    constexpr int MOST_SAMPLES = 64;  // in one go; more are done in turns
    if (sampleCount > MOST_SAMPLES) {
        const std::uint64_t rays =
            renderTile(camera, width, height, x0, y0, x1, y1, firstSample, MOST_SAMPLES, accum);
        return rays + renderTile(camera, width, height, x0, y0, x1, y1, firstSample + MOST_SAMPLES,
                                 sampleCount - MOST_SAMPLES, accum);
    }
    PassSample pass[MOST_SAMPLES];
    for (int i = 0; i < sampleCount; ++i) {
        const std::uint32_t index = std::uint32_t(firstSample + i);
        pass[i] = {index, reverseBits(index), reverseBits(sobolSecond(index))};
    }

    // Single rays, all samples of one pixel in a row: its paths cross the same lens and read the
    // same texels, which then stay in the cache.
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
            const std::uint32_t h3 = hash(h2 ^ 0xa54ff53au);
            for (int i = 0; i < sampleCount; ++i) {
                const PassSample& sample = pass[std::size_t(i)];
                const std::uint32_t s = sample.index;
                // Owen-scrambled Sobol points: reverseBits(scrambleReversed(reverseBits(point))).
                const float jx = unit(reverseBits(scrambleReversed(s, h0)));
                const float jy = unit(reverseBits(scrambleReversed(sample.sobolReversed, h1)));
                const float3 dirCamera{vp.left * t + (float(x) + jx) * sxScale,
                                       vp.bottom * t + (float(y) + jy) * syScale, 1.0f};
                Path path;
                path.org = origin;
                path.dir = normalize(transform_direction(&camera.matrix, dirCamera));
                path.throughput = {1.0f, 1.0f, 1.0f};
                path.radiance = {};
                path.pixelHash = h2;
                // A third dimension, van der Corput over the samples in a shuffled order of their
                // own (the index Owen-scrambled), scrambled in turn, decides the reflection at the
                // first glass hit.
                const std::uint32_t shuffled = reverseBits(scrambleReversed(sample.vanDerCorput, h3));
                path.firstChoice = reverseBits(scrambleReversed(shuffled, h2));
                Path reflected;
                reflected.bounce = -1;  // none unless the first glass hit samples one
                rays += trace(path, &reflected, s);
                if (reflected.bounce >= 0) {
                    rays += trace(reflected, nullptr, s);
                    path.radiance += reflected.radiance;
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
