// Construction of the print scene's nodes, shaders and meshes.
#include "renderer/DefaultSceneFactory.h"

#include "common/math/LensUtils.h"
#include "renderer/pathtracer/Scene.h"
#include "renderer/pathtracer/ShaderNodes.h"

#include <QDebug>
#include <QObject>

#include <array>
#include <cmath>
#include <numbers>

namespace tavrimond {

namespace {

using namespace ccl;

// Sets the input socket the node's type declares under that name.
template <typename N, typename V>
void setSocket(N* node, const char* name, const V& value) {
    node->set(*node->type->find_input(ustring(name)), value);
}

// Colours are picked as sRGB; the renderer works in linear light, so the chosen colour is the
// colour seen.
float linear(double srgb) {
    // The sRGB decoding curve: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214, while values up to
    // 0.04045 follow the straight segment.
    return float(srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4));
}

float3 linearColor(const QColor& color) {
    return make_float3(linear(color.redF()), linear(color.greenF()), linear(color.blueF()));
}

Shader* installShader(Scene* scene, std::unique_ptr<ShaderGraph> graph, const char* name) {
    Shader* shader = scene->create_node<Shader>();
    shader->name = ustring(name);
    shader->set_graph(std::move(graph));
    // tag_update marks the new shader for the scene's next update.
    shader->tag_update(scene);
    return shader;
}

Shader* createBackPanelShader(Scene* scene, const QString& imagePath, double horizontalScale, double verticalScale) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* coordinates = graph->add_node(std::make_unique<TextureCoordinateNode>());
    coordinates->name = ustring("textureCoordinateNode");
    auto* mapping = graph->add_node(std::make_unique<MappingNode>());
    mapping->name = ustring("mappingNode");
    // Enlarged about the panel's centre.
    const double inverseX = 1.0 / horizontalScale;
    const double inverseY = 1.0 / verticalScale;
    // The mapping uses scale 1/s and offset (1 − 1/s)/2. With s = 2, u' = 0.5u + 0.25, so the
    // panel shows the middle half of the image at twice the size.
    setSocket(mapping, "scale", make_float3(float(inverseX), float(inverseY), 1.0f));
    setSocket(mapping, "location", make_float3(float((1.0 - inverseX) * 0.5), float((1.0 - inverseY) * 0.5), 0.0f));
    auto* image = graph->add_node(std::make_unique<ImageTextureNode>());
    image->name = ustring("imageTextureNode");
    setSocket(image, "filename", ustring(imagePath.toUtf8().toStdString()));
    // Marked sRGB so that the renderer linearises the texture, as linear() does for picked
    // colours.
    setSocket(image, "colorspace", u_colorspace_srgb);
    auto* emission = graph->add_node(std::make_unique<EmissionNode>());
    emission->name = ustring("emissionNode");
    setSocket(emission, "strength", 1.0f);
    // UV goes through the mapping into the image lookup, and its colour is emitted as the panel's
    // surface, so the image shows at its own brightness whatever the lighting.
    graph->connect(coordinates->output("UV"), mapping->input("Vector"));
    graph->connect(mapping->output("Vector"), image->input("Vector"));
    graph->connect(image->output("Color"), emission->input("Color"));
    graph->connect(emission->output("Emission"), graph->output()->input("Surface"));
    return installShader(scene, std::move(graph), "backPanelShader");
}

Shader* createLenticularSheetShader(Scene* scene, double refractiveIndex) {
    auto graph = std::make_unique<ShaderGraph>();
    auto* glass = graph->add_node(std::make_unique<GlassBsdfNode>());
    glass->name = ustring("glassNode");
    setSocket(glass, "distribution", 22);
    setSocket(glass, "color", make_float3(1.0f, 1.0f, 1.0f));
    // The sheet refracts with the lens's index and, with roughness 0, as a perfectly smooth
    // surface.
    setSocket(glass, "IOR", float(refractiveIndex));
    setSocket(glass, "roughness", 0.0f);
    graph->connect(glass->output("BSDF"), graph->output()->input("Surface"));
    return installShader(scene, std::move(graph), "lenticularSheetShader");
}

// Only vertices and a single shader are set here; the caller adds the triangles.
Mesh* createMesh(Scene* scene, const char* name, array<float3> verts, Shader* shader) {
    Mesh* mesh = scene->create_node<Mesh>();
    mesh->name = ustring(name);
    setSocket(mesh, "subdivision_type", 0);
    setSocket(mesh, "verts", std::move(verts));
    setSocket(mesh, "used_shaders", array<Node*>{shader});
    return mesh;
}

void createObject(Scene* scene, const char* name, Mesh* mesh, const Transform& tfm) {
    Object* object = scene->create_node<Object>();
    object->name = ustring(name);
    // Passed as a Node*, the type the geometry socket is set with.
    setSocket(object, "geometry", static_cast<Node*>(mesh));
    setSocket(object, "tfm", tfm);
    object->tag_update(scene);
}

}  // namespace

// The vertical image scale starts equal to the horizontal one until setVerticalImageScale changes
// it.
DefaultSceneFactory::DefaultSceneFactory(const SphericalLens& lens, double cameraDistance, double width, double height,
                                         const QString& imagePath, double imageScale, double borderWidth,
                                         const QColor& frameColor, const QColor& backgroundColor,
                                         LensOrientation orientation)
    : m_lens(lens), m_cameraDistance(cameraDistance), m_width(width), m_height(height), m_imagePath(imagePath),
      m_imageScale(imageScale), m_verticalImageScale(imageScale), m_borderWidth(borderWidth), m_frameColor(frameColor),
      m_backgroundColor(backgroundColor), m_orientation(orientation) {}

void DefaultSceneFactory::setVerticalImageScale(double scale) { m_verticalImageScale = scale; }

namespace {

// The distance from the camera to the print's near edge when the print is turned by half the
// lens's angle of view: the denominator of the camera's field of view.
double nearEdgeDistance(const SphericalLens& lens, double distance, double borderedWidth) {
    // At a 40° angle of view, a bordered width of 100 and a distance of 300: 300 − 50 · sin 20° ≈
    // 282.9.
    return distance - borderedWidth / 2 * std::sin(lens.angleOfView() / 2);
}

}  // namespace

std::expected<void, QString> DefaultSceneFactory::validate() const {
    const double w = m_lens.lensSize();
    const double r = m_lens.radiusOfCurvature();
    // The later acos(w / (2r)) needs r ≥ w/2. The negated tests also refuse NaN.
    if (!(w > 0.0) || !(r >= w / 2))
        return std::unexpected(QObject::tr("The lens radius of curvature (%1) must be at least half the lens width (%2).")
                                   .arg(r)
                                   .arg(w));
    if (!(nearEdgeDistance(m_lens, m_cameraDistance, m_width + 2 * m_borderWidth) > 0.0))
        return std::unexpected(
            QObject::tr("The camera distance (%1) must be greater than the distance to the turned print's near edge.")
                .arg(m_cameraDistance));
    return {};
}

void DefaultSceneFactory::populateScene(ccl::Scene* scene) {
    // A refused factory leaves the scene untouched.
    if (const auto valid = validate(); !valid) {
        qWarning().noquote() << "Simulation scene not built:" << valid.error();
        return;
    }
    scene->params.bvh_type = BVH_TYPE_DYNAMIC;

    // Camera: the bordered print fills the view (plus 1 %) even when turned by half the lens's
    // angle of view, measured to its near edge.
    const float borderedWidth = float(m_width + 2 * m_borderWidth);
    const float borderedHeight = float(m_height + 2 * m_borderWidth);
    const float distance = float(m_cameraDistance);
    const float nearEdge = float(nearEdgeDistance(m_lens, double(distance), double(borderedWidth)));
    // Take a bordered print of 110 × 80 with a near edge at 282.9. Then q = 0.5 · 1.01 · 110 /
    // 282.9 ≈ 0.196, giving a field of about 22.2°. The field is set on a square 100 × 100 film,
    // so the larger side decides.
    const float q = 0.5f * 1.01f * std::max(borderedWidth, borderedHeight) / nearEdge;
    float fov = 2.0f * std::atan(q);
    // A camera nearer than the print's edge has no meaningful field of view (such a camera is
    // refused before a scene is built): look as wide as a pinhole sensibly can rather than
    // backwards.
    constexpr float WIDEST = 170.0f * std::numbers::pi_v<float> / 180.0f;
    if (!(nearEdge > 0.0f))
        fov = WIDEST;
    Camera* camera = scene->camera;
    setSocket(camera, "fov", fov);
    setSocket(camera, "camera_type", 0);
    setSocket(camera, "full_width", 100);
    setSocket(camera, "full_height", 100);
    // The camera sits on the z axis at −distance, with axes as the world's, and faces the print in
    // the plane z = 0. CameraController reads this z translation to scale its pans.
    setSocket(camera, "matrix", make_transform(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -distance));
    camera->need_flags_update = true;
    camera->update(scene);

    // World.
    {
        auto graph = std::make_unique<ShaderGraph>();
        auto* background = graph->add_node(std::make_unique<BackgroundNode>());
        background->name = ustring("backgroundNode");
        setSocket(background, "color", linearColor(m_backgroundColor));
        setSocket(background, "strength", 1.0f);
        graph->connect(background->output("Background"), graph->output()->input("Surface"));
        // The background emits the picked colour, linearised, at strength 1.
        scene->default_background->set_graph(std::move(graph));
        scene->default_background->tag_update(scene);
    }

    // For HORIZONTAL this is a quarter turn about z: a point (x, y) goes to (y, −x). Frame, panel
    // and sheet all use it, so they stay aligned.
    const Transform orientation = m_orientation == HORIZONTAL
                                      ? make_transform(-4.371139e-8f, 1, 0, 0, -1, -4.371139e-8f, 0, 0, 0, 0, 0.99999994f, 0)
                                      : transform_identity();

    // Frame: the ring between the image rectangle and the outer rectangle.
    Shader* frameShader;
    {
        auto graph = std::make_unique<ShaderGraph>();
        auto* emission = graph->add_node(std::make_unique<EmissionNode>());
        emission->name = ustring("emissionNode");
        setSocket(emission, "strength", 1.0f);
        setSocket(emission, "color", linearColor(m_frameColor));
        graph->connect(emission->output("Emission"), graph->output()->input("Surface"));
        frameShader = installShader(scene, std::move(graph), "frameShader");
    }
    // Half the image's size; ow and oh add the border to reach the outer edge.
    const float hw = float(m_width) * 0.5f;
    const float hh = float(m_height) * 0.5f;
    const float ow = float(double(hw) + m_borderWidth);
    const float oh = float(double(hh) + m_borderWidth);
    // Inner corners are 0–3 and outer corners 4–7, both in the order (+,+), (−,+), (−,−), (+,−),
    // so corner i pairs with i + 4.
    Mesh* frame = createMesh(scene, "frameMesh",
                             {{hw, hh, 0}, {-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0},
                              {ow, oh, 0}, {-ow, oh, 0}, {-ow, -oh, 0}, {ow, -oh, 0}},
                             frameShader);
    frame->reserve_mesh(8, 8);
    // Two triangles per side close the band between inner edge i→i+1 and its outer edge. For
    // example, {0,4,5} and {0,5,1} fill the top strip from y = hh to oh.
    for (const auto& [a, b, c] : {std::array{0, 4, 5}, std::array{0, 5, 1}, std::array{1, 5, 6}, std::array{1, 6, 2},
                                  std::array{2, 6, 7}, std::array{2, 7, 3}, std::array{3, 7, 4}, std::array{3, 4, 0}})
        frame->add_triangle(a, b, c, 0, false);
    createObject(scene, "frame", frame, orientation);

    // Back panel with the image; u grows with x, v with y.
    Shader* panelShader = createBackPanelShader(scene, m_imagePath, m_imageScale, m_verticalImageScale);
    Mesh* panel = createMesh(scene, "backpanelMesh", {{hw, hh, 0}, {-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0}}, panelShader);
    panel->reserve_mesh(4, 2);
    panel->add_triangle(0, 1, 2, 0, false);
    panel->add_triangle(0, 2, 3, 0, false);
    // UVs are given per triangle corner, three per triangle in the order of add_triangle: corner
    // (hw, hh) takes (1, 1) and (−hw, −hh) takes (0, 0).
    Attribute* uv = panel->attributes.add(ATTR_STD_UV, ustring("UVMap"));
    const float2 corners[6] = {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}};
    std::copy(std::begin(corners), std::end(corners), uv->data_float2());
    createObject(scene, "backPanel", panel, orientation);

    // Lens sheet: the front surface only, one strip of triangles over all lenses, its geometric
    // normal toward the camera.
    Shader* sheetShader = createLenticularSheetShader(scene, m_lens.refractiveIndex());
    const double w = m_lens.lensSize();
    const double r = m_lens.radiusOfCurvature();
    const double t = m_lens.thickness();
    // The angle where the arc of radius r meets the lens's edges. With w = 1 and r = 1, a = 60°,
    // and the arc runs from a to π − a.
    const double a = std::acos((w * 0.5) / r);
    // From the sampled x below, lens k's centre lies at start + w(k + 0.5), so start is the left
    // edge of lens 0.
    const auto [start, count] = LensUtils::sheetStartAndLensCount(m_width, w);
    const float bottom = float(-0.5 * m_height);
    const float top = float(0.5 * m_height);
    array<float3> verts;
    // Two vertices per sample; a count below zero reserves nothing.
    verts.reserve(std::size_t(std::max(count, 0)) * SAMPLES_PER_LENS * 2);
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < SAMPLES_PER_LENS; ++i) {
            // Steps of (π − 2a)/15, so i = 15 reaches π − a, the lens's other edge.
            const double angle = a + i * (std::numbers::pi - 2 * a) / 15;
            const float x = float(w * (k + 0.5) + start - r * std::cos(angle));
            // At the edges x is the centre ∓ w/2. At π/2 the crest sits at z = −t, nearest the
            // camera; with w = r = 1 the edges sit at z ≈ 0.134 − t.
            const float z = float((1 - std::sin(angle)) * r - t);
            // Each sample becomes a line across the print's full height, with even indices at the
            // bottom and odd ones at the top.
            verts.push_back({x, bottom, z});
            verts.push_back({x, top, z});
        }
    }
    const int n = int(verts.size());
    Mesh* sheet = createMesh(scene, "lenticularSheetMesh", std::move(verts), sheetShader);
    sheet->reserve_mesh(0, n);
    // Each step joins the column at k − 2, k − 1 to the column at k, k + 1 with two triangles.
    for (int k = 2; k < n; k += 2) {
        sheet->add_triangle(k + 1, k, k - 2, 0, false);
        sheet->add_triangle(k - 1, k + 1, k - 2, 0, false);
    }
    createObject(scene, "lenticularSheet", sheet, orientation);
}

} // namespace tavrimond
