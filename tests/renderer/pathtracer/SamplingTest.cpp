// The noise that sampling leaves: a pixel's samples are spread so that its coverage of an edge is
// right to about 1/N, and the first glass surface a camera ray meets adds no reflect-or-refract
// noise when nothing is seen in the reflection.
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace TestScenes;

namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// Unpolarised Fresnel reflectance from air into glass of index `ior` at incidence `angle`.
double fresnel(double angle, double ior) {
    const double cosI = std::cos(angle), sinT = std::sin(angle) / ior, cosT = std::sqrt(1 - sinT * sinT);
    const double rs = (cosI - ior * cosT) / (cosI + ior * cosT);
    const double rp = (ior * cosI - cosT) / (ior * cosI + cosT);
    return 0.5 * (rs * rs + rp * rp);
}

}  // namespace

TEST(PathTracerSampling, EdgeCoverageIsRightToAboutOneOverTheSampleCount) {
    // A white half-plane on a black world behind a straight-on camera, its edge slanted across the
    // frame. Independent random samples leave an RMS error of 0.08 to 0.13 on the edge pixels of
    // these cases, a Kronecker sequence per pixel 0.03 to 0.1; the scrambled Sobol points 0.016
    // to 0.042.
    const int width = 48, height = 32;
    const float distance = 10.0f, fov = 30 * DEG;
    struct Case {
        float slope;  // of the edge x = slope * y + offset on the panel
        float offset;
        int samples;
        double rmsBelow;
    };
    for (const Case c : {Case{0.31f, 0.05f, 16, 0.055}, Case{-2.7f, -0.4f, 16, 0.055}, Case{0.05f, 0.3f, 32, 0.022}}) {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", " << c.samples << " samples");
        const float far = 100.0f;
        const Frame frame = render(
            [&](Scene* scene) {
                setCamera(scene, fov, transform_translate(0, 0, -distance));
                // Everything with x > slope * y + offset: a triangle far larger than the view.
                addMesh(scene, emissionShader(scene, {1.0f, 1.0f, 1.0f}),
                        {{c.slope * -far + c.offset, -far, 0}, {c.slope * far + c.offset, far, 0}, {3 * far, 0, 0}},
                        {0, 2, 1});
            },
            width, height, c.samples);
        ASSERT_EQ(frame.width, width);

        // Each pixel's true coverage, from a fine grid over its square on the panel.
        const double aspect = double(width) / height, t = std::tan(fov / 2.0);
        const double pixel = 2 * aspect * t / width * distance;
        double sum = 0;
        int edgePixels = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                constexpr int GRID = 64;
                int inside = 0;
                for (int j = 0; j < GRID; ++j)
                    for (int i = 0; i < GRID; ++i) {
                        const double px = -aspect * t * distance + (x + (i + 0.5) / GRID) * pixel;
                        const double py = -t * distance + (y + (j + 0.5) / GRID) * pixel;
                        inside += px > c.slope * py + c.offset;
                    }
                const double coverage = double(inside) / (GRID * GRID);
                if (coverage <= 0.02 || coverage >= 0.98)
                    continue;
                const double error = frame.at(x, y).x - coverage;
                sum += error * error;
                ++edgePixels;
            }
        ASSERT_GT(edgePixels, 20);
        EXPECT_LT(std::sqrt(sum / edgePixels), c.rmsBelow);
    }
}

TEST(PathTracerSampling, FirstGlassSurfaceAddsNoReflectOrRefractNoise) {
    // A light behind one glass surface, seen through a narrow camera: every sample refracts into
    // the glass and reaches the light, and what the reflection sees is black. Each pixel is then
    // exactly the transmitted share of the light, already at three samples; picking reflection or
    // refraction per sample would leave pixels at 2/3 or 1/3 of it.
    const float ior = 1.5f;
    for (const float angle : {0 * DEG, 35 * DEG, -55 * DEG}) {
        SCOPED_TRACE(testing::Message() << "camera turned " << angle / DEG << " degrees");
        const Frame frame = render(
            [&](Scene* scene) {
                setCamera(scene, 1 * DEG, orbitCamera(20, angle));
                addQuad(scene, emissionShader(scene, {1.0f, 0.5f, 0.25f}), -50, -50, 50, 50, 0);
                addMesh(scene, glassShader(scene, ior), {{-50, -50, -1}, {50, -50, -1}, {50, 50, -1}, {-50, 50, -1}},
                        {0, 2, 1, 0, 3, 2});
            },
            16, 16, 3);
        ASSERT_EQ(frame.width, 16);
        const float transmitted = float(1.0 - fresnel(std::abs(angle), ior));
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const float3 p = frame.at(x, y);
                ASSERT_NEAR(p.x, transmitted, 3e-3) << x << ", " << y;
                ASSERT_NEAR(p.y, 0.5f * transmitted, 3e-3) << x << ", " << y;
                ASSERT_NEAR(p.z, 0.25f * transmitted, 3e-3) << x << ", " << y;
            }
    }
}
