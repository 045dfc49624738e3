// Offscreen frames: size and format, a fresh frame per call, and interruption.
#include "renderer/FileImageRenderer.h"

#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

template <typename N, typename V>
void setSocket(N* node, const char* name, const V& value) {
    node->set(*node->type->find_input(ccl::ustring(name)), value);
}

// A green emissive square in front of the camera.
class SquareFactory : public SceneFactory {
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

TEST(FileImageRendererTest, RendersFramesOfTheRequestedSize) {
    FileImageRenderer renderer;
    renderer.setSamples(2);
    renderer.setupScene(std::make_unique<SquareFactory>());
    for (const QSize size : {QSize(40, 30), QSize(40, 30), QSize(16, 48)}) {
        const std::optional<QImage> frame = renderer.render(size.width(), size.height());
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->size(), size);
        EXPECT_EQ(frame->format(), QImage::Format_RGB888);
        EXPECT_EQ(frame->pixel(size.width() / 2, size.height() / 2), qRgb(0, 254, 0));
    }
}

TEST(FileImageRendererTest, InterruptionEndsTheFramePromptly) {
    FileImageRenderer renderer;
    renderer.setSamples(60000);
    renderer.setupScene(std::make_unique<SquareFactory>());
    const auto begin = std::chrono::steady_clock::now();
    QFuture<std::optional<QImage>> frame = QtConcurrent::run([&] { return renderer.render(200, 200); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    renderer.statusController()->interrupt();
    frame.waitForFinished();
    EXPECT_FALSE(frame.result().has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));

    // Still interrupted: the next frame is rendered but not returned.
    renderer.setSamples(1);
    EXPECT_FALSE(renderer.render(8, 8).has_value());
    renderer.statusController()->reset();
    EXPECT_TRUE(renderer.render(8, 8).has_value());
}

TEST(FileImageRendererTest, ReplacedStatusControllerNoLongerStopsRendering) {
    FileImageRenderer renderer;
    renderer.setSamples(1);
    renderer.setupScene(std::make_unique<SquareFactory>());
    const auto old = renderer.statusController();
    renderer.setStatusController(old);
    EXPECT_EQ(renderer.statusController(), old);
    renderer.setStatusController(std::make_shared<StatusController>());
    old->interrupt();
    EXPECT_TRUE(renderer.render(8, 8).has_value());
}
