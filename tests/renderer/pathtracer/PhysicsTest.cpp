// The renderer against optics: emission colours arrive unchanged in linear light, a glass slab
// shifts and dims what lies behind it as Snell and Fresnel say, and lenses over an interlaced
// image show a different view from each side.
#include "RenderHelpers.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace TestScenes;

namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// A texture file of the given size filled by a function of the column.
QString writeTexture(const QTemporaryDir& dir, const char* name, int width, int height,
                     const std::function<QRgb(int)>& column) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, column(x));
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

}  // namespace

TEST(PathTracerPhysics, EmissiveQuadRendersItsColourInLinearLight) {
    struct Case {
        float3 color;
        float strength;
    };
    for (const Case c : {Case{{0.2f, 0.5f, 0.8f}, 1.0f}, Case{{1.0f, 0.25f, 0.0f}, 2.0f}}) {
        const Frame frame = render(
            [&](Scene* scene) {
                setCamera(scene, 20 * DEG, transform_translate(0, 0, -10));
                addQuad(scene, emissionShader(scene, c.color, c.strength), -10, -10, 10, 10, 0);
            },
            16, 12, 4);
        ASSERT_EQ(frame.width, 16);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const float3 p = frame.at(x, y);
                EXPECT_NEAR(p.x, c.color.x * c.strength, 2e-3);
                EXPECT_NEAR(p.y, c.color.y * c.strength, 2e-3);
                EXPECT_NEAR(p.z, c.color.z * c.strength, 2e-3);
            }
    }
}

TEST(PathTracerPhysics, RaysThatEscapeSeeTheBackground) {
    const Frame frame = render([](Scene* scene) {
        setCamera(scene, 20 * DEG, transform_translate(0, 0, -10));
        setBackground(scene, {0.1f, 0.3f, 0.6f});
    }, 8, 8, 1);
    const float3 p = frame.mean(0, 0, 8, 8);
    EXPECT_NEAR(p.x, 0.1f, 1e-3);
    EXPECT_NEAR(p.y, 0.3f, 1e-3);
    EXPECT_NEAR(p.z, 0.6f, 1e-3);
}

TEST(PathTracerPhysics, ImageTextureIsDecodedFromSrgbAndShownUpright) {
    QTemporaryDir dir;
    // Top half of the file sRGB 188 (linear 0.5029), bottom half sRGB 0.
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, y < 4 ? qRgb(188, 188, 188) : qRgb(0, 0, 0));
    const QString path = dir.filePath("halves.png");
    ASSERT_TRUE(image.save(path));
    const Frame frame = render([&](Scene* scene) {
        setCamera(scene, 2 * std::atan(0.5f / 10.0f) * 0.999f, transform_translate(0, 0, -10));
        addQuad(scene, imageShader(scene, path), -0.5f, -0.5f, 0.5f, 0.5f, 0);
    }, 16, 16, 8);
    // The first rows of the frame are the bottom of the picture.
    EXPECT_NEAR(frame.mean(0, 0, 16, 4).x, 0.0f, 1e-3);
    EXPECT_NEAR(frame.mean(0, 12, 16, 16).x, 0.5029f, 2e-3);  // sRGB 188 in linear light
}

TEST(PathTracerPhysics, MissingImageRendersMagenta) {
    const Frame frame = render([](Scene* scene) {
        setCamera(scene, 10 * DEG, transform_translate(0, 0, -10));
        addQuad(scene, imageShader(scene, "/nonexistent/print.png"), -5, -5, 5, 5, 0);
    }, 4, 4, 1);
    const float3 p = frame.mean(0, 0, 4, 4);
    EXPECT_NEAR(p.x, 1.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.0f, 1e-3);
    EXPECT_NEAR(p.z, 1.0f, 1e-3);
}

namespace {

// An open glass surface in the plane z = -thickness whose geometric normal faces the camera.
void addSlab(Scene* scene, float ior, float thickness) {
    addMesh(scene, glassShader(scene, ior), {{-50, -50, -thickness}, {50, -50, -thickness}, {50, 50, -thickness},
                                             {-50, 50, -thickness}},
            {0, 2, 1, 0, 3, 2});
}

}  // namespace

TEST(PathTracerPhysics, GlassSlabDimsByTheFresnelLossAtNormalIncidence) {
    for (const float ior : {1.5f, 1.57f}) {
        const float r0 = std::pow((ior - 1) / (ior + 1), 2.0f);
        const float3 background{0.0f, 0.0f, 1.0f};
        const Frame frame = render([&](Scene* scene) {
            setCamera(scene, 1 * DEG, transform_translate(0, 0, -20));
            setBackground(scene, background);
            addQuad(scene, emissionShader(scene, {1.0f, 0.0f, 0.0f}), -10, -10, 10, 10, 0);
            addSlab(scene, ior, 1.0f);
        }, 32, 32, 64);
        const float3 mean = frame.mean(0, 0, 32, 32);
        EXPECT_NEAR(mean.x, 1.0f - r0, 2e-3) << "ior " << ior;  // transmitted panel light
        EXPECT_NEAR(mean.z, r0, 2e-3) << "ior " << ior;         // reflected background
    }
}

TEST(PathTracerPhysics, GlassSlabShiftsTheImageAsSnellsLawPredicts) {
    // A vertical black-to-white edge at x = 0 on the panel, seen at an angle through a slab. The
    // edge's column in the frame must be where a ray refracted by Snell's law meets x = 0.
    QTemporaryDir dir;
    const QString path = writeTexture(dir, "edge.png", 1024, 2, [](int x) { return x < 512 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });
    const float ior = 1.5f, thickness = 1.0f, distance = 10.0f, fov = 1 * DEG;
    const int width = 96, height = 8;

    for (const float angle : {20 * DEG, -35 * DEG}) {
        const Transform matrix = orbitCamera(distance, angle);
        const auto edgeColumn = [&](bool slab) {
            const Frame frame = render([&](Scene* scene) {
                setCamera(scene, fov, matrix);
                addQuad(scene, imageShader(scene, path), -50, -50, 50, 50, 0);
                if (slab)
                    addSlab(scene, ior, thickness);
            }, width, height, 64);
            double white = 0;  // with a sharp edge, the white share of a row is its length right of the edge
            for (int x = 0; x < width; ++x)
                white += frame.mean(x, 0, x + 1, height).x / (slab ? 1.0f - std::pow((ior - 1) / (ior + 1), 2.0f) : 1.0f);
            return width - white;
        };
        // Where each pixel column's centre ray meets the panel, through the slab.
        const auto panelX = [&](double column) {
            const double a = double(width) / height, t = std::tan(fov / 2.0);
            const double sx = (-a + (column + 0.0) * 2 * a / width) * t;
            const float3 dir = normalize(transform_direction(&matrix, make_float3(float(sx), 0.0f, 1.0f)));
            const float3 org{matrix.x.w, matrix.y.w, matrix.z.w};
            const double tSlab = (-thickness - org.z) / dir.z;
            const double xSlab = org.x + tSlab * dir.x;
            const double sinI = dir.x, sinT = sinI / ior;
            return xSlab + thickness * sinT / std::sqrt(1 - sinT * sinT);
        };
        double lo = 0, hi = width;  // panelX grows with the column
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (panelX(mid) < 0 ? lo : hi) = mid;
        }
        const double predicted = lo;
        const double without = edgeColumn(false);
        const double with = edgeColumn(true);
        EXPECT_NEAR(with, predicted, 0.35) << "angle " << angle / DEG;
        // The shift is several pixels, so the test tells refraction from no refraction.
        EXPECT_GT(std::abs(with - without), 3.0) << "angle " << angle / DEG;
    }
}

TEST(PathTracerPhysics, LensesOverAnInterlacedImageShowOneViewFromEachSide) {
    // 21 lenses, each over four texel columns: two red (left half), two blue (right half).
    QTemporaryDir dir;
    const int lenses = 21;
    const QString path = writeTexture(dir, "views.png", lenses * 4, 4,
                                      [](int x) { return x % 4 < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
    Print print;
    print.lens = paraxialLens(1.0, 1.5, 30 * DEG);
    print.distance = 200;
    print.width = lenses;
    print.height = 10;
    print.image = path;
    const float viewAngle = std::atan(std::tan(15 * DEG) / 2);  // toward the centre of a half lens

    const auto colours = [&](float angle) {
        const Frame frame = render([&](Scene* scene) {
            buildPrint(scene, print);
            setSocket(scene->camera, "matrix", orbitCamera(float(print.distance), angle));
        }, 64, 32, 16);
        return frame.mean(16, 10, 48, 22);
    };
    const float3 fromLeft = colours(-viewAngle);
    const float3 fromRight = colours(viewAngle);
    // Turned one way the print is red, turned the other way blue.
    EXPECT_GT(fromLeft.x, 5 * fromLeft.z);
    EXPECT_GT(fromRight.z, 5 * fromRight.x);
    EXPECT_GT(fromLeft.x, 0.5f);
    EXPECT_GT(fromRight.z, 0.5f);
}
