// The print scene: its nodes, camera, colours and lens sheet, and, rendered end to end, the
// lenticular effect of a two-view image behind a 60 lenses per inch sheet.
#include "renderer/DefaultSceneFactory.h"

#include "renderer/FileImageDriver.h"
#include "renderer/Renderer.h"
#include "renderer/pathtracer/Session.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double AOV = 30.0 * std::numbers::pi / 180.0;

const ccl::SocketType& socket(const ccl::Node* node, const char* name) {
    return *node->type->find_input(ccl::ustring(name));
}

template <typename T>
T* named(const std::vector<T*>& nodes, const char* name) {
    for (T* node : nodes)
        if (node->name == ccl::ustring(name))
            return node;
    return nullptr;
}

struct Built {
    std::unique_ptr<ccl::Session> session = std::make_unique<ccl::Session>(ccl::SessionParams{}, ccl::SceneParams{});
    ccl::Scene* scene = session->scene;
};

SphericalLens lens60() { return SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, AOV, 1.0 / 60.0, 20.0); }

Built build(DefaultSceneFactory::LensOrientation orientation = DefaultSceneFactory::VERTICAL, double scale = 1.0,
            double border = 0.25) {
    Built b;
    DefaultSceneFactory(lens60(), 20.0, 4.0, 6.0, "/tmp/none.png", scale, border, QColor(128, 128, 128),
                        QColor(255, 0, 0), orientation)
        .populateScene(b.scene);
    return b;
}

}  // namespace

TEST(DefaultSceneFactoryTest, BuildsTheNamedObjectsMeshesAndShaders) {
    Built b = build();
    ASSERT_EQ(b.scene->objects.size(), 3u);
    for (const char* name : {"frame", "backPanel", "lenticularSheet"})
        EXPECT_NE(named(b.scene->objects, name), nullptr) << name;
    for (const char* name : {"frameShader", "backPanelShader", "lenticularSheetShader"})
        EXPECT_NE(named(b.scene->shaders, name), nullptr) << name;

    auto* frame = static_cast<ccl::Mesh*>(named(b.scene->geometry, "frameMesh"));
    auto* panel = static_cast<ccl::Mesh*>(named(b.scene->geometry, "backpanelMesh"));
    auto* sheet = static_cast<ccl::Mesh*>(named(b.scene->geometry, "lenticularSheetMesh"));
    ASSERT_TRUE(frame && panel && sheet);
    EXPECT_EQ(frame->num_triangles(), 8u);
    EXPECT_EQ(panel->num_triangles(), 2u);
    ASSERT_NE(panel->attributes.find(ccl::ATTR_STD_UV), nullptr);
    EXPECT_EQ(panel->attributes.find(ccl::ATTR_STD_UV)->data_float2()[5], ccl::make_float2(1, 0));

    // 4 inches at 60 lenses per inch: 241 lenses (odd), each sampled from edge to edge.
    const std::size_t lenses = 241, samples = DefaultSceneFactory::SAMPLES_PER_LENS;
    const auto& verts = sheet->get_float3_array(socket(sheet, "verts"));
    EXPECT_EQ(verts.size(), 2 * samples * lenses);
    EXPECT_EQ(sheet->num_triangles(), 2 * samples * lenses - 2);
    const SphericalLens lens = lens60();
    const double r = lens.radiusOfCurvature(), t = lens.thickness(), w = lens.lensSize();
    const double edge = r - std::sqrt(r * r - w * w / 4) - t;
    for (const ccl::float3& v : verts) {
        EXPECT_GE(v.z, -t - 1e-6);
        EXPECT_LE(v.z, edge + 1e-6);
    }
    EXPECT_NEAR(verts.front().x, -w * 120.5, 1e-5);  // the row is centred on x = 0
    EXPECT_NEAR(verts.back().x, w * 120.5, 1e-5);
}

TEST(DefaultSceneFactoryTest, CameraFramesTheBorderedPrintTurnedByHalfTheAngleOfView) {
    Built b = build();
    const double bordered = 6.5, nearEdge = 20.0 - 4.5 / 2 * std::sin(AOV / 2);
    const double expected = 2 * std::atan(0.5 * 1.01 * bordered / nearEdge);
    EXPECT_NEAR(b.scene->camera->get_float(socket(b.scene->camera, "fov")), expected, 1e-6);
    EXPECT_EQ(b.scene->camera->get_transform(socket(b.scene->camera, "matrix")), ccl::transform_translate(0, 0, -20));
}

// The field of view follows the bordered print for every camera in front of its near edge, also
// a very wide one (a tall, narrow print seen from close by).
TEST(DefaultSceneFactoryTest, FieldOfViewFollowsTheLargerBorderedSide) {
    struct Case {
        double distance, width, height, border;
    };
    for (const Case c : {Case{20.0, 4.0, 6.0, 0.25}, Case{30.0, 13.0, 19.0, 0.0}, Case{50.0, 19.0, 13.0, 1.0},
                         Case{2.0, 1.0, 100.0, 0.0}, Case{1.0, 0.5, 60.0, 0.1}}) {
        Built b;
        DefaultSceneFactory(lens60(), c.distance, c.width, c.height, "", 1.0, c.border, Qt::white, Qt::black,
                            DefaultSceneFactory::VERTICAL)
            .populateScene(b.scene);
        const float bw = float(c.width + 2 * c.border), bh = float(c.height + 2 * c.border);
        const float denominator = float(double(float(c.distance)) - double(bw) / 2 * std::sin(AOV / 2));
        const float expected = 2.0f * std::atan(0.5f * 1.01f * std::max(bw, bh) / denominator);
        EXPECT_FLOAT_EQ(b.scene->camera->get_float(socket(b.scene->camera, "fov")), expected) << c.distance;
    }
}

TEST(DefaultSceneFactoryTest, CameraNearerThanThePrintGetsAUsableFieldOfView) {
    Built b;
    DefaultSceneFactory(lens60(), 0.5, 4.0, 6.0, "", 1.0, 0.0, Qt::white, Qt::black, DefaultSceneFactory::VERTICAL)
        .populateScene(b.scene);
    const float fov = b.scene->camera->get_float(socket(b.scene->camera, "fov"));
    EXPECT_GT(fov, 0.0f);
    EXPECT_LT(fov, std::numbers::pi_v<float>);
}

TEST(DefaultSceneFactoryTest, ColoursAreLinearAndImageScaleMagnifiesAboutTheCentre) {
    Built b = build(DefaultSceneFactory::VERTICAL, 2.0);
    // sRGB 128 grey is linear 0.2158; the world red stays 1, 0, 0.
    const ccl::Shader* frameShader = named(b.scene->shaders, "frameShader");
    ccl::ShaderNode* emission = const_cast<ccl::ShaderGraph*>(frameShader->graph())->output()->input("Surface")->link->parent;
    EXPECT_NEAR(emission->get_float3(socket(emission, "color")).x, 0.2158f, 1e-4f);
    ccl::ShaderNode* background =
        b.scene->default_background->graph()->output()->input("Surface")->link->parent;
    EXPECT_EQ(background->get_float3(socket(background, "color")), ccl::make_float3(1, 0, 0));

    ccl::Shader* panelShader = named(b.scene->shaders, "backPanelShader");
    ccl::ShaderNode* image = panelShader->graph()->output()->input("Surface")->link->parent->input("Color")->link->parent;
    ccl::ShaderNode* mapping = image->input("Vector")->link->parent;
    EXPECT_EQ(mapping->get_float3(socket(mapping, "scale")), ccl::make_float3(0.5f, 0.5f, 1.0f));
    EXPECT_EQ(mapping->get_float3(socket(mapping, "location")), ccl::make_float3(0.25f, 0.25f, 0.0f));
}

TEST(DefaultSceneFactoryTest, HorizontalOrientationTurnsThePrintButNotTheCamera) {
    const Built vertical = build(DefaultSceneFactory::VERTICAL);
    const Built horizontal = build(DefaultSceneFactory::HORIZONTAL);
    const auto tfm = [](const Built& b) {
        const ccl::Object* frame = named(b.scene->objects, "frame");
        return frame->get_transform(socket(frame, "tfm"));
    };
    EXPECT_EQ(tfm(vertical), ccl::transform_identity());
    const ccl::Transform turned = tfm(horizontal);
    const ccl::float3 corner = ccl::transform_point(&turned, ccl::make_float3(2.25f, 3.25f, 0.0f));
    EXPECT_NEAR(corner.x, 3.25f, 1e-5f);
    EXPECT_NEAR(corner.y, -2.25f, 1e-5f);
    const auto camera = [](const Built& b) { return b.scene->camera->get_transform(socket(b.scene->camera, "matrix")); };
    EXPECT_EQ(camera(vertical), camera(horizontal));
}

TEST(DefaultSceneFactoryTest, TurningTheCameraFlipsBetweenTheTwoInterlacedViews) {
    // 61 cells of 1/60 inch, each with one red and one blue column; the lenses are a little
    // narrower than the cells so that from the viewing distance every lens covers its own cell.
    QTemporaryDir dir;
    const SphericalLens lens = lens60();
    const int cells = 61;
    QImage image(2 * cells, 8, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString path = dir.filePath("views.png");
    ASSERT_TRUE(image.save(path));
    const double width = cells / 60.0;

    Renderer renderer([] { return std::make_unique<FileImageDriver>(); });
    FileImageDriver* driver = nullptr;
    Renderer offscreen([&driver] {
        auto d = std::make_unique<FileImageDriver>();
        driver = d.get();
        return d;
    });
    offscreen.setInteractiveMode(false);
    offscreen.setSamples(8);
    offscreen.setupScene(std::make_unique<DefaultSceneFactory>(lens, 20.0, width, width, path, 1.0, 0.0, Qt::white,
                                                               Qt::black, DefaultSceneFactory::VERTICAL));
    const auto colourAt = [&](float angle) {
        offscreen.cameraController()->rotate(angle, Y_AXIS);
        offscreen.restart(32, 32);
        offscreen.render();
        offscreen.wait();
        offscreen.draw();
        const QImage frame = driver->getImage();
        long red = 0, blue = 0;
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) {
                red += qRed(frame.pixel(x, y));
                blue += qBlue(frame.pixel(x, y));
            }
        return std::pair{red / 256.0, blue / 256.0};
    };
    const float view = float(AOV / 4);
    const auto [redLeft, blueLeft] = colourAt(-view);
    const auto [redRight, blueRight] = colourAt(view);
    EXPECT_GT(redLeft, 3 * blueLeft);
    EXPECT_GT(blueRight, 3 * redRight);
    EXPECT_GT(redLeft, 150);
    EXPECT_GT(blueRight, 150);
}
