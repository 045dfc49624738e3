// Pixels whose rays cannot meet the scene are given the world colour without tracing: the picture
// must be exactly the one traced ray by ray, wherever the scene lies in the frame.
#include "RenderHelpers.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

using namespace TestScenes;

namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

struct Traced {
    Frame frame;
    std::uint64_t rays = 0;
};

Traced renderCounting(const std::function<void(Scene*)>& build, int width, int height, int samples) {
    SessionParams params;
    params.samples = samples;
    params.background = true;
    Session session(params, SceneParams{});
    auto shared = std::make_shared<RecordingDriver::Shared>();
    session.set_display_driver(std::make_unique<RecordingDriver>(shared));
    build(session.scene);
    setViewplane(session.scene, width, height);
    session.reset(params, BufferParams{width, height, width, height});
    session.start();
    session.wait();
    Traced traced;
    traced.rays = session.progress.get_rays();
    std::lock_guard lock(shared->mutex);
    traced.frame.width = shared->size.x;
    traced.frame.height = shared->size.y;
    for (const half4& p : shared->frame)
        traced.frame.rgb.insert(traced.frame.rgb.end(), {half_to_float(p.x), half_to_float(p.y), half_to_float(p.z)});
    return traced;
}

// Rotation by `angle` about the camera's viewing axis, then the given placement.
Transform rolled(const Transform& placement, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return placement * make_transform(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0);
}

}  // namespace

TEST(PathTracerRenderScene, PixelsThatCannotSeeTheSceneAreNotTracedAndThePictureIsUnchanged) {
    QTemporaryDir dir;
    QImage stripes(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(240, 200, 40) : qRgb(20, 60, 220));
    const QString texture = dir.filePath("stripes.png");
    ASSERT_TRUE(stripes.save(texture));

    struct Case {
        const char* name;
        Transform camera;
        float fov;
        int width, height;
        float x0, y0, x1, y1;  // emissive quad in the plane z = 0
        bool glass;            // a glass slab in front of it
    };
    const Case cases[] = {
        {"small quad straight on", transform_translate(0, 0, -10), 30 * DEG, 48, 32, -0.6f, -0.4f, 0.5f, 0.7f, false},
        {"behind glass, orbited and rolled", rolled(orbitCamera(10, 40 * DEG), 25 * DEG), 30 * DEG, 40, 40, -1, -1, 1,
         1, true},
        {"partly outside the frame", transform_translate(-2.2f, 1.4f, -10), 30 * DEG, 48, 32, -1, -1, 1, 1, false},
        {"smaller than a pixel", transform_translate(0.37f, -0.21f, -10), 40 * DEG, 21, 17, -0.15f, -0.15f, 0.15f,
         0.15f, false},
        {"portrait frame, orbited the other way", orbitCamera(8, -55 * DEG), 45 * DEG, 24, 40, -1.5f, -0.5f, 0.5f, 1.5f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto build = [&](Scene* scene, bool behindTheEye) {
            setCamera(scene, c.fov, c.camera);
            addQuad(scene, imageShader(scene, texture), c.x0, c.y0, c.x1, c.y1, 0.0f);
            if (c.glass) {
                addQuad(scene, glassShader(scene, 1.5f), c.x0 - 0.5f, c.y0 - 0.5f, c.x1 + 0.5f, c.y1 + 0.5f, -0.2f);
                addMesh(scene, glassShader(scene, 1.5f),
                        {{c.x1 + 0.5f, c.y1 + 0.5f, -0.6f}, {c.x0 - 0.5f, c.y1 + 0.5f, -0.6f},
                         {c.x0 - 0.5f, c.y0 - 0.5f, -0.6f}, {c.x1 + 0.5f, c.y0 - 0.5f, -0.6f}},
                        {0, 2, 1, 0, 3, 2});
            }
            // A black triangle behind the camera, where no ray from the eye goes, widens the
            // scene's bounds past the eye: then every pixel is traced. Both scenes get one far
            // behind the quad, so that both have the same extent (secondary rays start a distance
            // off their surface that grows with it).
            Shader* black = finishShader(scene, std::make_unique<ShaderGraph>(), "black");
            addMesh(scene, black, {{0, 0, 30}, {0.01f, 0, 30}, {0, 0.01f, 30}}, {0, 1, 2});
            if (behindTheEye) {
                const float3 eye{c.camera.x.w, c.camera.y.w, c.camera.z.w};
                const float3 back = eye - float3{c.camera.x.z, c.camera.y.z, c.camera.z.z} * 5.0f;
                addMesh(scene, black, {back, back + float3{0.01f, 0, 0}, back + float3{0, 0.01f, 0}}, {0, 1, 2});
            }
        };
        const Traced skipping = renderCounting([&](Scene* scene) { build(scene, false); }, c.width, c.height, 6);
        const Traced everything = renderCounting([&](Scene* scene) { build(scene, true); }, c.width, c.height, 6);
        ASSERT_EQ(skipping.frame.width, c.width);
        ASSERT_EQ(everything.frame.width, c.width);
        EXPECT_EQ(skipping.frame.rgb, everything.frame.rgb);
        EXPECT_LT(skipping.rays, everything.rays);
        // The scene is in the picture at all (a blank frame would also be equal).
        float brightest = 0.0f;
        for (float v : skipping.frame.rgb)
            brightest = std::max(brightest, v);
        EXPECT_GT(brightest, 0.01f);
    }
}
