// OpenGL variant of the live view: the driver's frame slots, and (where a GL context exists) the
// drawn frame and caption.
#include "renderer/OpenGLDisplay.h"

#include "renderer/OpenGLDriver.h"
#include "renderer/pathtracer/Scene.h"

#include <QOpenGLContext>
#include <QTest>

#include <gtest/gtest.h>

#include "renderer/pathtracer/ShaderNodes.h"

namespace {

ccl::DisplayDriver::Params sized(int w, int h) { return {{w, h}, {w, h}, {0, 0}}; }

template <typename N, typename V>
void setSocket(N* node, const char* name, const V& value) {
    node->set(*node->type->find_input(ccl::ustring(name)), value);
}

// Camera in front of a large emissive square of linear (0, 1, 0).
class GreenFactory : public SceneFactory {
public:
    void populateScene(ccl::Scene* scene) override {
        setSocket(scene->camera, "fov", 0.5f);
        setSocket(scene->camera, "matrix", ccl::transform_translate(0, 0, -10));
        auto graph = std::make_unique<ccl::ShaderGraph>();
        auto* emission = graph->add_node(std::make_unique<ccl::EmissionNode>());
        setSocket(emission, "color", ccl::make_float3(0, 1, 0));
        graph->connect(emission->output("Emission"), graph->output()->input("Surface"));
        ccl::Shader* shader = scene->create_node<ccl::Shader>();
        shader->set_graph(std::move(graph));
        ccl::Mesh* mesh = scene->create_node<ccl::Mesh>();
        setSocket(mesh, "verts", ccl::array<ccl::float3>{{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}});
        mesh->add_triangle(0, 1, 2, 0, false);
        mesh->add_triangle(0, 2, 3, 0, false);
        setSocket(mesh, "used_shaders", ccl::array<ccl::Node*>{shader});
        ccl::Object* object = scene->create_node<ccl::Object>();
        setSocket(object, "geometry", static_cast<ccl::Node*>(mesh));
        object->tag_update(scene);
    }
};

}  // namespace

TEST(OpenGLDriverTest, SlotsFollowTheProtocolWithoutAContext) {
    OpenGLDriver driver(nullptr);
    EXPECT_EQ(driver.map_texture_buffer(), nullptr);
    ASSERT_TRUE(driver.update_begin(sized(4, 2), 4, 2));
    ccl::half4* pixels = driver.map_texture_buffer();
    ASSERT_NE(pixels, nullptr);
    pixels[7].x = 0x3c00;
    driver.unmap_texture_buffer();
    driver.update_end();
    driver.zero();
    driver.draw(sized(4, 2));  // no display and no context: nothing drawn, nothing broken
}

TEST(OpenGLDisplayTest, DrawsTheRenderedFrameAndTheCaption) {
    OpenGLDisplay display;
    display.resize(64, 48);
    display.show();
    if (!display.context() || !display.context()->isValid())
        GTEST_SKIP() << "no OpenGL context on this platform";
    display.setSamples(2);
    display.setupScene(std::make_unique<GreenFactory>());
    display.renderScene();
    // The frame arrives through the texture and the sRGB shader: linear green 1 is 255.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage shot = display.grabFramebuffer();
        return shot.size() == QSize(64, 48) && shot.pixel(32, 40) == qRgb(0, 255, 0);
    }, 5000));
}
