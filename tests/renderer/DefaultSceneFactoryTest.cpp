// The print scene: its nodes, camera, colours and lens sheet, and, rendered end to end, the
// lenticular effect of a two-view image behind a 60 lenses per inch sheet.
#include "renderer/DefaultSceneFactory.h"

#include "common/math/LensUtils.h"

#include "renderer/FileImageDriver.h"
#include "renderer/Renderer.h"
#include "renderer/pathtracer/Session.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

using namespace tavrimond;

namespace {

// A 30 degree angle of view in radians, used for the lens and for the expected camera angles.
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

// `session` is declared first, so it exists before `scene` is read from it. The Built owns the
// session, and the session holds the scene.
struct Built {
    std::unique_ptr<ccl::Session> session = std::make_unique<ccl::Session>(ccl::SessionParams{}, ccl::SceneParams{});
    ccl::Scene* scene = session->scene;
};

// A lens of index 1.57 (read back as the glass IOR below), 1/60 inch wide, focused for a viewer at
// distance 20.
SphericalLens lens60() { return SphericalLens::lensWithOptimalFocusOnBackPlane(1.57, AOV, 1.0 / 60.0, 20.0); }

// A 4 by 6 print at distance 20 with a 0.25 border, a grey frame and a red world colour.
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
    // The frame is a ring between an inner and an outer rectangle, with two triangles per side.
    EXPECT_EQ(frame->num_triangles(), 8u);
    EXPECT_EQ(panel->num_triangles(), 2u);
    ASSERT_NE(panel->attributes.find(ccl::ATTR_STD_UV), nullptr);
    EXPECT_EQ(panel->attributes.find(ccl::ATTR_STD_UV)->data_float2()[5], ccl::make_float2(1, 0));

    // 4 inches at 60 lenses per inch: 241 lenses (odd), each sampled from edge to edge.
    const std::size_t lenses = 241, samples = DefaultSceneFactory::SAMPLES_PER_LENS;
    const auto& verts = sheet->get_float3_array(socket(sheet, "verts"));
    EXPECT_EQ(verts.size(), 2 * samples * lenses);
    // A single strip over n vertices has n - 2 triangles.
    EXPECT_EQ(sheet->num_triangles(), 2 * samples * lenses - 2);
    const SphericalLens lens = lens60();
    const double r = lens.radiusOfCurvature(), t = lens.thickness(), w = lens.lensSize();
    // A sample at angle θ has z = (1 - sin θ) r - t. At the arc's end, where cos θ = w / (2r),
    // this is r - sqrt(r² - w²/4) - t. At the apex, θ = π/2, it is -t. So every vertex lies
    // between the two.
    const double edge = r - std::sqrt(r * r - w * w / 4) - t;
    for (const ccl::float3& v : verts) {
        EXPECT_GE(v.z, -t - 1e-6);
        EXPECT_LE(v.z, edge + 1e-6);
    }
    // 241 lenses span 241w, so with the row centred the ends lie at ±120.5w.
    EXPECT_NEAR(verts.front().x, -w * 120.5, 1e-5);  // the row is centred on x = 0
    EXPECT_NEAR(verts.back().x, w * 120.5, 1e-5);
}

// Vertices and triangles of the three meshes, in their order, for a print whose half sizes and
// border do not add up exactly in single precision.
TEST(DefaultSceneFactoryTest, MeshesHaveTheirVerticesAndTrianglesInOrder) {
    const double W = 4.3, H = 6.1, border = 0.37;
    Built b;
    DefaultSceneFactory(lens60(), 20.0, W, H, "/tmp/none.png", 1.0, border, Qt::white, Qt::black,
                        DefaultSceneFactory::VERTICAL)
        .populateScene(b.scene);
    const auto verts = [&](const char* name) {
        const ccl::Geometry* mesh = named(b.scene->geometry, name);
        return mesh->get_float3_array(socket(mesh, "verts"));
    };
    const auto triangles = [&](const char* name) {
        const auto* mesh = static_cast<const ccl::Mesh*>(named(b.scene->geometry, name));
        return std::vector<int>(mesh->triangles().begin(), mesh->triangles().end());
    };

    // The expected values follow the factory's rounding order: halve in float, add the border in
    // double, then round to float. With these sizes that differs from adding in float.
    const float hw = float(W) * 0.5f, hh = float(H) * 0.5f;
    const float ow = float(double(hw) + border), oh = float(double(hh) + border);
    // The inner rectangle comes first, then the outer one, each starting at (+x, +y) and going
    // counter-clockwise.
    const std::vector<ccl::float3> frame = {{hw, hh, 0},   {-hw, hh, 0},  {-hw, -hh, 0}, {hw, -hh, 0},
                                            {ow, oh, 0},   {-ow, oh, 0},  {-ow, -oh, 0}, {ow, -oh, 0}};
    const auto& frameVerts = verts("frameMesh");
    ASSERT_EQ(frameVerts.size(), frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        EXPECT_EQ(frameVerts[i], frame[i]) << "frame vertex " << i;
    // For each side i, the triangles (i, i+4, i+5) and (i, i+5, i+1) join the inner and outer
    // corners; the last side wraps to 4 and 0.
    EXPECT_EQ(triangles("frameMesh"),
              (std::vector<int>{0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0}));

    const auto& panelVerts = verts("backpanelMesh");
    ASSERT_EQ(panelVerts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(panelVerts[i], frame[i]) << "panel vertex " << i;
    EXPECT_EQ(triangles("backpanelMesh"), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    const auto* panel = static_cast<const ccl::Mesh*>(named(b.scene->geometry, "backpanelMesh"));
    const ccl::Attribute* uv = panel->attributes.find(ccl::ATTR_STD_UV);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->name, ccl::ustring("UVMap"));
    // One UV per triangle corner, six in all, matching vertices 0,1,2 and 0,2,3. For example,
    // vertex 3 at (+x, -y) gets (1, 0).
    const ccl::float2 corners[6] = {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(uv->data_float2()[i], corners[i]) << "corner " << i;

    // The strip: two vertices (bottom, top) per arc sample, every arc from edge to edge.
    const SphericalLens lens = lens60();
    const double w = lens.lensSize(), r = lens.radiusOfCurvature(), t = lens.thickness();
    // cos a = w / (2r), so r cos a = w / 2 and the arc at angle a starts exactly at the lens's
    // left edge.
    const double a = std::acos(w * 0.5 / r);
    const auto [start, count] = LensUtils::sheetStartAndLensCount(W, w);
    const int m = DefaultSceneFactory::SAMPLES_PER_LENS;
    const auto& sheet = verts("lenticularSheetMesh");
    ASSERT_EQ(sheet.size(), std::size_t(2 * m * count));
    for (const int k : {0, 1, count / 2, count - 1})
        for (int i = 0; i < m; ++i) {
            const double angle = a + i * (std::numbers::pi - 2 * a) / 15;
            // Lens k is centred at start + w(k + 0.5). Subtracting r cos(angle) gives its left
            // edge at angle a, its centre at π/2 and its right edge at π - a.
            const float x = float(w * (k + 0.5) + start - r * std::cos(angle));
            const float z = float((1 - std::sin(angle)) * r - t);
            // Two vertices per sample: the bottom one at y = -H/2, then the top one at +H/2.
            const std::size_t v = std::size_t(2 * (k * m + i));
            EXPECT_EQ(sheet[v], ccl::make_float3(x, float(-0.5 * H), z)) << k << " " << i;
            EXPECT_EQ(sheet[v + 1], ccl::make_float3(x, float(0.5 * H), z)) << k << " " << i;
        }
    EXPECT_NEAR(sheet[2 * (m - 1)].x, start + w, 1e-6);  // the first arc ends at its right edge
    const std::vector<int> strip = triangles("lenticularSheetMesh");
    ASSERT_EQ(strip.size(), std::size_t(3 * (2 * m * count - 2)));
    // Vertex pair k/2 is joined to pair k/2 - 1 by two triangles. For k = 2 these are (3, 2, 0)
    // and (1, 3, 0).
    for (int k = 2, j = 0; k < 2 * m * count; k += 2, j += 6) {
        const std::vector<int> pair(strip.begin() + j, strip.begin() + j + 6);
        ASSERT_EQ(pair, (std::vector<int>{k + 1, k, k - 2, k - 1, k + 1, k - 2})) << k;
    }
}

// Shader nodes of the three shaders and the world, with their names and settings.
TEST(DefaultSceneFactoryTest, ShadersHaveTheirNamedNodesAndSettings) {
    Built b;
    // The file name has a non-ASCII character so that the test can check it is stored as UTF-8.
    DefaultSceneFactory(lens60(), 20.0, 4.0, 6.0, "/tmp/pr\u00efnt.png", 1.0, 0.25, Qt::white, Qt::black,
                        DefaultSceneFactory::VERTICAL)
        .populateScene(b.scene);
    // Follows the link into the graph output's Surface input. output() is not const, hence the
    // const_cast.
    const auto surface = [](const ccl::Shader* shader) {
        return const_cast<ccl::ShaderGraph*>(shader->graph())->output()->input("Surface")->link;
    };

    ccl::ShaderOutput* world = surface(b.scene->default_background);
    EXPECT_EQ(world->name, ccl::ustring("Background"));
    EXPECT_EQ(world->parent->name, ccl::ustring("backgroundNode"));
    EXPECT_EQ(world->parent->get_float(socket(world->parent, "strength")), 1.0f);

    ccl::ShaderOutput* frame = surface(named(b.scene->shaders, "frameShader"));
    EXPECT_EQ(frame->name, ccl::ustring("Emission"));
    EXPECT_EQ(frame->parent->name, ccl::ustring("emissionNode"));
    EXPECT_EQ(frame->parent->get_float(socket(frame->parent, "strength")), 1.0f);
    EXPECT_EQ(frame->parent->get_float3(socket(frame->parent, "color")), ccl::make_float3(1, 1, 1));

    ccl::ShaderOutput* panel = surface(named(b.scene->shaders, "backPanelShader"));
    EXPECT_EQ(panel->parent->name, ccl::ustring("emissionNode"));
    EXPECT_EQ(panel->parent->get_float(socket(panel->parent, "strength")), 1.0f);
    ccl::ShaderOutput* image = panel->parent->input("Color")->link;
    EXPECT_EQ(image->name, ccl::ustring("Color"));
    EXPECT_EQ(image->parent->name, ccl::ustring("imageTextureNode"));
    EXPECT_EQ(image->parent->get_string(socket(image->parent, "filename")),
              ccl::ustring(QString("/tmp/pr\u00efnt.png").toUtf8().toStdString()));
    EXPECT_EQ(image->parent->get_string(socket(image->parent, "colorspace")), ccl::ustring("sRGB"));
    ccl::ShaderOutput* mapping = image->parent->input("Vector")->link;
    EXPECT_EQ(mapping->name, ccl::ustring("Vector"));
    EXPECT_EQ(mapping->parent->name, ccl::ustring("mappingNode"));
    EXPECT_EQ(mapping->parent->get_float3(socket(mapping->parent, "scale")), ccl::make_float3(1, 1, 1));
    EXPECT_EQ(mapping->parent->get_float3(socket(mapping->parent, "location")), ccl::make_float3(0, 0, 0));
    ccl::ShaderOutput* coordinates = mapping->parent->input("Vector")->link;
    EXPECT_EQ(coordinates->name, ccl::ustring("UV"));
    EXPECT_EQ(coordinates->parent->name, ccl::ustring("textureCoordinateNode"));

    ccl::ShaderOutput* glass = surface(named(b.scene->shaders, "lenticularSheetShader"));
    EXPECT_EQ(glass->name, ccl::ustring("BSDF"));
    EXPECT_EQ(glass->parent->name, ccl::ustring("glassNode"));
    EXPECT_EQ(glass->parent->get_int(socket(glass->parent, "distribution")), 22);
    EXPECT_EQ(glass->parent->get_float(socket(glass->parent, "IOR")), 1.57f);
    EXPECT_EQ(glass->parent->get_float(socket(glass->parent, "roughness")), 0.0f);
    EXPECT_EQ(glass->parent->get_float3(socket(glass->parent, "color")), ccl::make_float3(1, 1, 1));

    for (const auto& [mesh, shader] : {std::pair{"frameMesh", "frameShader"}, std::pair{"backpanelMesh", "backPanelShader"},
                                       std::pair{"lenticularSheetMesh", "lenticularSheetShader"}}) {
        const ccl::Geometry* geometry = named(b.scene->geometry, mesh);
        const auto& used = geometry->get_node_array(socket(geometry, "used_shaders"));
        ASSERT_EQ(used.size(), 1u) << mesh;
        EXPECT_EQ(used[0], named(b.scene->shaders, shader)) << mesh;
    }
    for (const auto& [object, mesh] : {std::pair{"frame", "frameMesh"}, std::pair{"backPanel", "backpanelMesh"},
                                       std::pair{"lenticularSheet", "lenticularSheetMesh"}}) {
        const ccl::Object* node = named(b.scene->objects, object);
        EXPECT_EQ(node->get_node(socket(node, "geometry")), named(b.scene->geometry, mesh)) << object;
    }

    const ccl::Camera* camera = b.scene->camera;
    EXPECT_EQ(camera->get_int(socket(camera, "camera_type")), 0);
    EXPECT_EQ(camera->get_int(socket(camera, "full_width")), 100);
    EXPECT_EQ(camera->get_int(socket(camera, "full_height")), 100);
}

TEST(DefaultSceneFactoryTest, CameraFramesTheBorderedPrintTurnedByHalfTheAngleOfView) {
    Built b = build();
    // The 6.5 bordered height is the larger side. The 4.5 bordered width, turned by 15 degrees,
    // brings its near edge 2.25 * sin(15 degrees), about 0.58, closer, so about 19.42 away. The
    // angle covers 1.01 times the larger side.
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
    // The last two cases are tall, narrow prints seen from close by. For distance 1 the near edge
    // is about 0.91 away, and the expected angle is close to, but below, π.
    for (const Case c : {Case{20.0, 4.0, 6.0, 0.25}, Case{30.0, 13.0, 19.0, 0.0}, Case{50.0, 19.0, 13.0, 1.0},
                         Case{2.0, 1.0, 100.0, 0.0}, Case{1.0, 0.5, 60.0, 0.1}}) {
        Built b;
        DefaultSceneFactory(lens60(), c.distance, c.width, c.height, "", 1.0, c.border, Qt::white, Qt::black,
                            DefaultSceneFactory::VERTICAL)
            .populateScene(b.scene);
        const float bw = float(c.width + 2 * c.border), bh = float(c.height + 2 * c.border);
        // The distance is rounded to float, the subtraction is done in double and the result is
        // rounded to float, so EXPECT_FLOAT_EQ can match the factory.
        const float denominator = float(double(float(c.distance)) - double(bw) / 2 * std::sin(AOV / 2));
        const float expected = 2.0f * std::atan(0.5f * 1.01f * std::max(bw, bh) / denominator);
        EXPECT_FLOAT_EQ(b.scene->camera->get_float(socket(b.scene->camera, "fov")), expected) << c.distance;
    }
}

TEST(DefaultSceneFactoryTest, CameraNearerThanThePrintGetsAUsableFieldOfView) {
    Built b;
    // At distance 0.5, 0.5 - 2 * sin(15 degrees) is about -0.018. The formula of the previous test
    // would then give a negative angle, yet the factory must still produce one inside (0, π).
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
    // Image scale 2 samples the middle half of the image: the mapping scale is 1/2 and the
    // location is (1 - 1/2) / 2 = 0.25.
    EXPECT_EQ(mapping->get_float3(socket(mapping, "scale")), ccl::make_float3(0.5f, 0.5f, 1.0f));
    EXPECT_EQ(mapping->get_float3(socket(mapping, "location")), ccl::make_float3(0.25f, 0.25f, 0.0f));
}

// A content area cut from a page with margins of other proportions: each direction of the image
// is enlarged by its own factor, about the centre.
TEST(DefaultSceneFactoryTest, TheVerticalImageScaleMagnifiesAlongTheHeightOnly) {
    Built b;
    DefaultSceneFactory factory(lens60(), 20.0, 4.0, 6.0, "/tmp/none.png", 2.0, 0.25, QColor(128, 128, 128),
                                QColor(255, 0, 0), DefaultSceneFactory::VERTICAL);
    // Vertically the scale is 1/4 with location (1 - 1/4) / 2 = 0.375; horizontally the scale of 2
    // still applies.
    factory.setVerticalImageScale(4.0);
    factory.populateScene(b.scene);
    ccl::Shader* panelShader = named(b.scene->shaders, "backPanelShader");
    ccl::ShaderNode* image = panelShader->graph()->output()->input("Surface")->link->parent->input("Color")->link->parent;
    ccl::ShaderNode* mapping = image->input("Vector")->link->parent;
    EXPECT_EQ(mapping->get_float3(socket(mapping, "scale")), ccl::make_float3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(mapping->get_float3(socket(mapping, "location")), ccl::make_float3(0.25f, 0.375f, 0.0f));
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
    // The corner (2.25, 3.25) maps to (3.25, -2.25), which is a quarter turn about z that takes
    // (x, y) to (y, -x).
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
    // The print is 61 / 60 inch wide, so each 1/60 inch cell holds one even, red column and one
    // odd, blue column.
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
    // The factory hands ownership of the driver to the renderer but keeps a raw pointer, so the
    // test can read the finished frame.
    Renderer offscreen([&driver] {
        auto d = std::make_unique<FileImageDriver>();
        driver = d.get();
        return d;
    });
    offscreen.setInteractiveMode(false);
    offscreen.setSamples(8);
    offscreen.setupScene(std::make_unique<DefaultSceneFactory>(lens, 20.0, width, width, path, 1.0, 0.0, Qt::white,
                                                               Qt::black, DefaultSceneFactory::VERTICAL));
    // The camera is turned to an absolute angle, and a 32 by 32 frame is rendered and drawn. The
    // function sums the central 16 by 16 pixels and returns the mean red and blue per pixel.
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
    // AOV / 4 is 7.5 degrees to either side. Red must dominate on one side and blue on the other,
    // each more than three times the other colour and above 150 of 255.
    const float view = float(AOV / 4);
    const auto [redLeft, blueLeft] = colourAt(-view);
    const auto [redRight, blueRight] = colourAt(view);
    EXPECT_GT(redLeft, 3 * blueLeft);
    EXPECT_GT(blueRight, 3 * redRight);
    EXPECT_GT(redLeft, 150);
    EXPECT_GT(blueRight, 150);
}

TEST(DefaultSceneFactoryTest, ImpossibleLensesAndCamerasAreRefusedBeforeAnySceneIsBuilt) {
    const SphericalLens good = lens60();
    // The radius is 0.49 lens widths, less than half a width, so no arc can span the lens.
    const SphericalLens flatArc(good.lensSize(), good.lensSize() * 0.49, good.thickness(), good.refractiveIndex(),
                                good.angleOfView());
    struct Case {
        const char* name;
        SphericalLens lens;
        double distance;
        bool valid;
    } cases[] = {
        {"default print", good, 20.0, true},
        {"radius below half the lens width", flatArc, 20.0, false},
        {"camera at the turned print's near edge", good, (4.0 + 0.5) / 2 * std::sin(AOV / 2), false},
        {"camera behind the print", good, -1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultSceneFactory factory(c.lens, c.distance, 4.0, 6.0, "/tmp/none.png", 1.0, 0.25, QColor(128, 128, 128),
                                    QColor(255, 0, 0), DefaultSceneFactory::VERTICAL);
        // validate returns either a value or a non-empty error text, and the test only checks
        // which one it got.
        const auto valid = factory.validate();
        EXPECT_EQ(valid.has_value(), c.valid);
        if (!valid) {
            EXPECT_FALSE(valid.error().isEmpty());
        }
        Built b;
        // populateScene is called even when validation failed, and for those cases the scene must
        // end up with no objects.
        factory.populateScene(b.scene);
        EXPECT_EQ(b.scene->objects.empty(), !c.valid);
    }
}
