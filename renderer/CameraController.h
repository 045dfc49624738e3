// Interactive view of the print simulation: zoom, pan and an orbit about the print, applied on
// top of the camera the scene was built with. Every change rewrites the camera and emits
// cameraUpdated, after which the renderer restarts.
#pragma once

#include "renderer/Position.h"
#include "renderer/pathtracer/Transform.h"

#include <QObject>

#include <memory>

namespace ccl {
class Camera;
}

namespace tavrimond {

// Axis of the orbit: 0 about the world X axis, 1 about the world Y axis. Other values are kept
// but leave the rotation as it was.
enum RotationAxis : int { X_AXIS = 0, Y_AXIS = 1 };

class CameraController : public QObject {
    Q_OBJECT

public:
    explicit CameraController(QObject* parent = nullptr);

    // Takes the camera of a new scene: its field of view and matrix become the base, zoom 1, no
    // pan, no rotation (the last angle and axis are still reported). Writes and emits nothing.
    // The camera is dropped when its scene goes away; until the next camera the operations
    // below change nothing.
    void setCamera(ccl::Camera* camera);

    void zoomTo(float zoom);
    void zoomIn();
    void zoomOut();
    // Drag distance as fractions of the view's width and height.
    void pan(float dx, float dy);
    // Pan translation in scene units.
    void panTo(float x, float y);
    // Absolute orbit about the world origin (the centre of the print), in radians.
    void rotate(float angle, RotationAxis axis);

    float rotation() const;
    RotationAxis rotationAxis() const;
    float panX() const;
    float panY() const;
    float zoom() const;
    float minZoom() const;
    float maxZoom() const;
    // The camera's world position; the origin while there is no camera.
    Position position() const;

signals:
    void cameraUpdated();

private:
    // The camera, or null when none was given or its scene was deleted.
    ccl::Camera* camera() const;
    void writeMatrix();

    mutable ccl::Camera* m_camera = nullptr;
    std::weak_ptr<const void> m_cameraLifetime;
    float m_initialFov = 0.0f;
    ccl::Transform m_base = ccl::transform_identity();
    ccl::Transform m_rotation = ccl::transform_identity();
    ccl::Transform m_pan = ccl::transform_identity();
    float m_zoom = 1.0f;
    float m_angle = 0.0f;
    RotationAxis m_axis = Y_AXIS;
};

} // namespace tavrimond
