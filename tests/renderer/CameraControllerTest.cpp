// Zoom limits, pan scale, absolute orbit and the camera matrix R * P * base of the simulation
// camera controller; operations without a camera, or after its scene went away, change nothing.
#include "renderer/CameraController.h"

#include "renderer/pathtracer/Session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavrimond;

namespace {

// Converts degrees to radians in single precision, like the camera's sockets.
constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
constexpr float DISTANCE = 20.0f;

// Finds the named input socket on the node's type. The pointer is dereferenced directly, so the
// name must exist there.
const ccl::SocketType& socket(ccl::Camera* camera, const char* name) {
    return *camera->type->find_input(ccl::ustring(name));
}

class CameraControllerTest : public ::testing::Test {
protected:
    // The camera starts 20 units back along -z with a 30 degree field of view. setCamera is called
    // last so that the controller takes these as its starting values.
    CameraControllerTest() : scene(ccl::SceneParams{}) {
        camera = scene.camera;
        camera->set(socket(camera, "fov"), initialFov);
        camera->set(socket(camera, "matrix"), ccl::transform_translate(0, 0, -DISTANCE));
        controller.setCamera(camera);
    }
    float fov() { return camera->get_float(socket(camera, "fov")); }
    ccl::Transform matrix() { return camera->get_transform(socket(camera, "matrix")); }

    // Declared before `scene`, so it is already set when the constructor body writes it into the
    // camera.
    const float initialFov = 30 * DEG;
    ccl::Scene scene;
    ccl::Camera* camera;
    CameraController controller;
};

// Compares the 12 floats of the 3x4 transform, read in a row starting at its first element, each
// to 1e-5.
void expectTransform(const ccl::Transform& a, const ccl::Transform& b) {
    const float* pa = &a.x.x;
    const float* pb = &b.x.x;
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(pa[i], pb[i], 1e-5f) << "element " << i;
}

}  // namespace

// Setting the same camera again puts zoom and pan back to their starting values without emitting
// cameraUpdated or writing the matrix. The rotation angle and axis given earlier are kept.
TEST_F(CameraControllerTest, SetCameraResetsZoomAndPanButKeepsTheLastRotationValues) {
    controller.rotate(0.3f, X_AXIS);
    controller.panTo(1, 2);
    controller.zoomTo(2);
    QSignalSpy spy(&controller, &CameraController::cameraUpdated);
    const ccl::Transform before = matrix();
    controller.setCamera(camera);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FLOAT_EQ(controller.zoom(), 1.0f);
    EXPECT_FLOAT_EQ(controller.panX(), 0.0f);
    EXPECT_FLOAT_EQ(controller.panY(), 0.0f);
    EXPECT_EQ(matrix(), before);  // nothing written
    EXPECT_FLOAT_EQ(controller.rotation(), 0.3f);
    EXPECT_EQ(controller.rotationAxis(), X_AXIS);
}

TEST_F(CameraControllerTest, ZoomStaysBetweenOneAndMaxZoom) {
    // tan(15 degrees) / tan(0.5 degrees) is about 30.7. Zooming that far gives a field of view of
    // 2 * 0.5 = 1 degree.
    const float maxZoom = std::tan(initialFov / 2) / std::tan(0.5f * DEG);
    EXPECT_FLOAT_EQ(controller.maxZoom(), maxZoom);
    EXPECT_FLOAT_EQ(controller.minZoom(), 1.0f);
    struct Case {
        float factor;
        float zoom;
        float fov;
    };
    // A zoom of 2 halves the tangent of the half angle: 2 * atan(tan(15 degrees) / 2). Factors
    // below 1, zero or negative fall back to 1 or to the one-degree floor, and 1e6 stops at
    // maxZoom.
    const Case cases[] = {
        {1.0f, 1.0f, initialFov},
        {2.0f, 2.0f, 2 * std::atan(std::tan(initialFov / 2) / 2)},
        {0.0f, 1.0f, initialFov},   // candidate 180 degrees: the initial view
        {0.5f, 1.0f, initialFov},   // wider than the initial view
        {-3.0f, maxZoom, 1 * DEG},  // negative candidate: the one-degree floor
        {1e6f, maxZoom, 1 * DEG},
    };
    for (const Case& c : cases) {
        controller.zoomTo(c.factor);
        EXPECT_NEAR(controller.zoom(), c.zoom, c.zoom * 1e-5f) << c.factor;
        EXPECT_NEAR(fov(), c.fov, 1e-6f) << c.factor;
    }
}

TEST_F(CameraControllerTest, ZoomInThenOutReturnsToTheSameZoom) {
    // zoomIn multiplies by 1.2 (3 to 3.6), and zoomOut divides by the same step, returning to 3.
    controller.zoomTo(3.0f);
    controller.zoomIn();
    EXPECT_NEAR(controller.zoom(), 3.6f, 1e-4f);
    controller.zoomOut();
    EXPECT_NEAR(controller.zoom(), 3.0f, 1e-4f);
    controller.zoomTo(1.0f);
    controller.zoomOut();  // the limit holds
    EXPECT_FLOAT_EQ(controller.zoom(), 1.0f);
}

TEST_F(CameraControllerTest, ZoomThatIsNotANumberChangesNothing) {
    controller.zoomTo(2.0f);
    QSignalSpy spy(&controller, &CameraController::cameraUpdated);
    // A NaN factor leaves zoom, field of view and the signal count as they were.
    controller.zoomTo(std::nanf(""));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_NEAR(controller.zoom(), 2.0f, 1e-5f);
    EXPECT_FALSE(std::isnan(fov()));

    // 0 / 0 on a camera that has no field of view.
    camera->set(socket(camera, "fov"), 0.0f);
    controller.setCamera(camera);
    controller.zoomTo(0.0f);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(fov(), 0.0f);
    EXPECT_FLOAT_EQ(controller.zoom(), 1.0f);
}

TEST_F(CameraControllerTest, PanMovesAgainstTheDragByTheViewExtentAtThePrint) {
    // The view's width at the camera distance: 2 * 20 * tan(15 degrees) is about 10.72. pan(0.25,
    // 0.1) then moves x by -2.68 (against the drag) and y by +1.07.
    const float extent = DISTANCE * 2 * std::tan(initialFov / 2);
    controller.pan(0.25f, 0.1f);
    EXPECT_NEAR(controller.panX(), -0.25f * extent, 1e-5f);
    EXPECT_NEAR(controller.panY(), 0.1f * extent, 1e-5f);
    expectTransform(matrix(), ccl::transform_translate(-0.25f * extent, 0.1f * extent, -DISTANCE));

    // Zoomed in, the same drag pans less.
    controller.panTo(0, 0);
    // At zoom 2 the visible width halves, so the same quarter drag moves only about -1.34.
    controller.zoomTo(2.0f);
    controller.pan(0.25f, 0.0f);
    EXPECT_NEAR(controller.panX(), -0.25f * extent / 2, 1e-4f);
}

TEST_F(CameraControllerTest, PositionFollowsPanAndOrbit) {
    controller.panTo(1.5f, -2.0f);
    const Position panned = controller.position();
    EXPECT_NEAR(panned.x(), 1.5, 1e-6);
    EXPECT_NEAR(panned.y(), -2.0, 1e-6);
    EXPECT_NEAR(panned.z(), -DISTANCE, 1e-6);

    // The orbit turns the panned camera about the world origin: R * P * base.
    controller.rotate(90 * DEG, Y_AXIS);
    const Position orbited = controller.position();
    EXPECT_NEAR(orbited.x(), -DISTANCE, 1e-4);
    EXPECT_NEAR(orbited.y(), -2.0, 1e-4);
    EXPECT_NEAR(orbited.z(), -1.5, 1e-4);
}

TEST_F(CameraControllerTest, RotationIsAbsoluteAndUnknownAxesKeepTheLastOne) {
    const float a = 0.4f, b = -0.25f;
    // The second call replaces the first rotation rather than adding to it, so the matrix is a
    // pure Y rotation by b applied to the base.
    controller.rotate(a, X_AXIS);
    controller.rotate(b, Y_AXIS);
    const float c = std::cos(b), s = std::sin(b);
    expectTransform(matrix(), ccl::make_transform(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0) *
                                  ccl::transform_translate(0, 0, -DISTANCE));
    const ccl::Transform before = matrix();
    // Axis 2 is not one of the known axes: the matrix is left alone, yet rotation() and
    // rotationAxis() still report the new values.
    controller.rotate(1.0f, RotationAxis(2));
    expectTransform(matrix(), before);
    EXPECT_FLOAT_EQ(controller.rotation(), 1.0f);
    EXPECT_EQ(int(controller.rotationAxis()), 2);

    // Rotating about X again starts from the base matrix, so the unknown axis left no trace in the
    // matrix.
    controller.rotate(a, X_AXIS);
    const Position p = controller.position();
    EXPECT_NEAR(p.y(), DISTANCE * std::sin(a), 1e-4);  // R rows (1 0 0)(0 c -s)(0 s c) on (0, 0, -D)
    EXPECT_NEAR(p.z(), -DISTANCE * std::cos(a), 1e-4);
}

TEST_F(CameraControllerTest, EveryChangeEmitsCameraUpdatedOnce) {
    QSignalSpy spy(&controller, &CameraController::cameraUpdated);
    // Each of the six operations must raise cameraUpdated exactly once, no more.
    const std::function<void()> operations[] = {
        [&] { controller.zoomTo(2); }, [&] { controller.zoomIn(); },     [&] { controller.zoomOut(); },
        [&] { controller.pan(0.1f, 0.1f); }, [&] { controller.panTo(1, 1); }, [&] { controller.rotate(0.1f, Y_AXIS); },
    };
    int expected = 0;
    for (const auto& operation : operations) {
        operation();
        EXPECT_EQ(spy.count(), ++expected);
    }
}

// With no camera, every operation is ignored and the getters report the defaults: zoom 1, maxZoom
// 1, no pan or rotation, Y axis.
TEST(CameraControllerWithoutCamera, OperationsChangeNothing) {
    CameraController controller;
    QSignalSpy spy(&controller, &CameraController::cameraUpdated);
    controller.zoomTo(2);
    controller.zoomIn();
    controller.zoomOut();
    controller.pan(0.5f, 0.5f);
    controller.panTo(3, 4);
    controller.rotate(1, X_AXIS);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FLOAT_EQ(controller.zoom(), 1.0f);
    EXPECT_FLOAT_EQ(controller.maxZoom(), 1.0f);
    EXPECT_FLOAT_EQ(controller.panX(), 0.0f);
    EXPECT_FLOAT_EQ(controller.rotation(), 0.0f);
    EXPECT_EQ(controller.rotationAxis(), Y_AXIS);
    EXPECT_EQ(controller.position().z(), 0.0);
}

// The session and its scene are destroyed at the end of this block. Afterwards the controller
// emits nothing and position() reads 0, no longer the panned 1.
TEST(CameraControllerWithoutCamera, CameraIsDroppedWhenItsSessionIsTornDown) {
    CameraController controller;
    {
        ccl::Session session(ccl::SessionParams{}, ccl::SceneParams{});
        ccl::Camera* camera = session.scene->camera;
        camera->set(socket(camera, "fov"), 0.5f);
        camera->set(socket(camera, "matrix"), ccl::transform_translate(0, 0, -5));
        controller.setCamera(camera);
        controller.panTo(1, 0);
        EXPECT_NEAR(controller.position().x(), 1.0, 1e-6);
    }
    QSignalSpy spy(&controller, &CameraController::cameraUpdated);
    controller.zoomIn();
    controller.pan(0.1f, 0.1f);
    controller.rotate(0.5f, Y_AXIS);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(controller.position().x(), 0.0);
}
