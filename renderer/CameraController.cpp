// Zoom limits, pan scaled to the view and the orbit matrix of the simulation camera.
#include "renderer/CameraController.h"

#include "renderer/pathtracer/Camera.h"

#include <cmath>

namespace tavrimond {

namespace {

constexpr float ONE_DEGREE = 0.017453292f;
constexpr float TAN_HALF_DEGREE = 0.008726868f;
constexpr float ZOOM_STEP = 1.2f;

// The socket the camera's node type declares under that name, for reading or writing it by name.
const ccl::SocketType& socket(const ccl::Camera* camera, const char* name) {
    return *camera->type->find_input(ccl::ustring(name));
}

}  // namespace

CameraController::CameraController(QObject* parent) : QObject(parent) {}

ccl::Camera* CameraController::camera() const {
    // The weak lifetime expires with the scene, so the camera of a deleted scene is forgotten
    // here, through the mutable pointer, before it is used.
    if (m_camera && m_cameraLifetime.expired())
        m_camera = nullptr;
    return m_camera;
}

void CameraController::setCamera(ccl::Camera* camera) {
    m_camera = camera;
    m_cameraLifetime = camera ? camera->lifetime() : std::weak_ptr<const void>();
    m_zoom = 1.0f;
    // The field of view at zoom 1. It is 0 without a camera, which leaves maxZoom at 1.
    m_initialFov = camera ? camera->get_float(socket(camera, "fov")) : 0.0f;
    m_base = camera ? camera->get_transform(socket(camera, "matrix")) : ccl::transform_identity();
    m_rotation = ccl::transform_identity();
    m_pan = ccl::transform_identity();
}

void CameraController::zoomTo(float zoom) {
    ccl::Camera* cam = camera();
    if (!cam)
        return;
    const float t0 = std::tan(0.5f * m_initialFov);
    // fov = 2·atan(tan(fov0/2)/zoom). At 60° (t0 ≈ 0.577), zoom 2 gives tan(f/2) ≈ 0.289 and f ≈
    // 32.2°.
    const float candidate = 2.0f * std::atan(t0 / zoom);
    // A zoom that is not a number (or 0 on a camera without a field of view) would leave the
    // camera without one.
    if (std::isnan(candidate))
        return;
    // The field is floored at one degree and capped at the initial field. Zoom is then recomputed
    // from the field that was kept, so beyond maxZoom it stops at maxZoom and below 1 it returns
    // to 1.
    const float f = candidate < ONE_DEGREE ? ONE_DEGREE : candidate;
    float fov = f;
    if (f > m_initialFov) {
        fov = m_initialFov;
        m_zoom = 1.0f;
    } else {
        m_zoom = t0 / std::tan(0.5f * f);
    }
    cam->set(socket(cam, "fov"), fov);
    emit cameraUpdated();
}

void CameraController::zoomIn() { zoomTo(m_zoom * ZOOM_STEP); }

void CameraController::zoomOut() { zoomTo(m_zoom / ZOOM_STEP); }

void CameraController::pan(float dx, float dy) {
    ccl::Camera* cam = camera();
    if (!cam)
        return;
    const float fov = cam->get_float(socket(cam, "fov"));
    // s is the view's height at the base distance under the current field, so a drag of half the
    // view moves half of it, and less when zoomed in. Pans multiply, so successive drags add up.
    const float s = std::abs(m_base.z.w) * 2.0f * std::tan(0.5f * fov);
    m_pan = m_pan * ccl::transform_translate(-s * dx, s * dy, 0.0f);
    writeMatrix();
    emit cameraUpdated();
}

void CameraController::panTo(float x, float y) {
    if (!camera())
        return;
    // Replaces the pan rather than adding to it.
    m_pan = ccl::transform_translate(x, y, 0.0f);
    writeMatrix();
    emit cameraUpdated();
}

void CameraController::rotate(float angle, RotationAxis axis) {
    if (!camera())
        return;
    m_angle = angle;
    m_axis = axis;
    const float c = std::cos(angle), s = std::sin(angle);
    if (axis == X_AXIS)
        m_rotation = ccl::make_transform(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0);
    else if (axis == Y_AXIS)
        m_rotation = ccl::make_transform(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0);
    writeMatrix();
    emit cameraUpdated();
}

void CameraController::writeMatrix() {
    ccl::Camera* cam = camera();
    // Callers check camera() first. Points take base, then pan, then rotation, so the orbit turns
    // the panned camera about the world origin.
    cam->set(socket(cam, "matrix"), m_rotation * m_pan * m_base);
}

float CameraController::rotation() const { return m_angle; }

RotationAxis CameraController::rotationAxis() const { return m_axis; }

float CameraController::panX() const { return m_pan.x.w; }

float CameraController::panY() const { return m_pan.y.w; }

float CameraController::zoom() const { return m_zoom; }

float CameraController::minZoom() const { return 1.0f; }

float CameraController::maxZoom() const {
    if (!(m_initialFov > 0.0f))
        return 1.0f;
    // The zoom at which the field reaches one degree: at 60°, 0.577 / 0.00873 ≈ 66.
    return std::tan(0.5f * m_initialFov) / TAN_HALF_DEGREE;
}

Position CameraController::position() const {
    const ccl::Camera* cam = camera();
    if (!cam)
        return {0.0, 0.0, 0.0};
    const ccl::Transform m = cam->get_transform(socket(cam, "matrix"));
    return {m.x.w, m.y.w, m.z.w};
}

} // namespace tavrimond
