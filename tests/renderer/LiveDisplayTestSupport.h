// Shared by the display and offscreen renderer tests: a scene that fills the view with linear green, and a check of
// the progress caption against the text it should show.
#pragma once

#include "renderer/SceneFactory.h"
#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace tavrimond {

namespace live_display_test {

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

// The pixels fully covered by the white caption text: bold widget font, centred at the top.
inline std::vector<QPoint> captionCore(const QWidget& widget, const QString& text) {
    QFont font = widget.font();
    font.setWeight(QFont::Bold);
    const QSize size = QFontMetrics(font).size(Qt::AlignCenter, text);
    QImage reference(widget.size(), QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter painter(&reference);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF((widget.width() - size.width()) / 2, 0, size.width(), size.height()), text, QTextOption());
    painter.end();
    std::vector<QPoint> core;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            if (reference.pixel(x, y) == qRgb(255, 255, 255))
                core.emplace_back(x, y);
    return core;
}

// True when every fully covered pixel of the text is white in the shot.
inline bool showsCaption(const QImage& shot, const QWidget& widget, const QString& text) {
    const std::vector<QPoint> core = captionCore(widget, text);
    for (const QPoint p : core)
        if (shot.pixel(p) != qRgb(255, 255, 255))
            return false;
    return !core.empty();
}

}  // namespace live_display_test

} // namespace tavrimond
