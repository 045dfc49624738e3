// Session life cycle, restarts and progress reporting of the print simulation.
#include "renderer/Renderer.h"

#include "common/StatusBuilder.h"
#include "renderer/DeviceFactory.h"
#include "renderer/pathtracer/Session.h"

#include <cmath>

namespace tavrimond {

// The device is chosen before initSession because the session is built from m_sessionParams; the
// buffer stays at 100×100 until restart or setFrameSize gives it a real size.
Renderer::Renderer(DriverFactory driverFactory, QObject* parent)
    : QObject(parent), m_driverFactory(std::move(driverFactory)),
      m_cameraController(std::make_shared<CameraController>()),
      m_statusController(std::make_shared<StatusController>()) {
    m_sessionParams.background = false;
    m_sessionParams.samples = 64;
    m_sessionParams.threads = 0;
    m_sessionParams.use_auto_tile = false;
    m_sessionParams.tile_size = 0;
    m_sessionParams.use_resolution_divider = false;
    m_sceneParams.shadingsystem = ccl::SHADINGSYSTEM_SVM;
    m_sceneParams.bvh_layout = ccl::BVH_LAYOUT_EMBREE;
    m_sceneParams.bvh_type = ccl::BVH_TYPE_DYNAMIC;

    m_restartTimer.setSingleShot(true);
    // Fires once, 200 ms after the last interactive restart, and renders at the last full size in
    // place of the quarter-size preview.
    connect(&m_restartTimer, &QTimer::timeout, this, [this] { restartImmediate(m_lastWidth, m_lastHeight); });

    m_sessionParams.device = DeviceFactory::deviceInfo();
    initSession();
    m_bufferParams.width = m_bufferParams.height = m_bufferParams.full_width = m_bufferParams.full_height = 100;

    // Turns the fraction into a whole percent, e.g. 0.374 becomes 37; it reads m_statusController
    // each time, so a controller installed later receives the statuses.
    connect(this, &Renderer::progressUpdated, this, [this](double progress) {
        const auto value = static_cast<unsigned char>(static_cast<int>(std::round(progress * 100.0)));
        m_statusController->setStatus(StatusBuilder::builder()->setValue(value)->build());
    });
    connectCameraController();
    connectStatusController();
}

Renderer::~Renderer() { teardownSession(); }

// The driver factory makes a fresh driver for every session; the progress callback keeps the
// session's raw pointer and emits progressUpdated on whichever thread calls it.
void Renderer::initSession() {
    auto session = std::make_unique<ccl::Session>(m_sessionParams, m_sceneParams);
    m_session.reset();  // the old one, if any, after the new one is made
    m_session = std::move(session);
    m_session->set_display_driver(m_driverFactory());
    ccl::Session* raw = m_session.get();
    m_session->progress.set_update_callback([this, raw] { emit progressUpdated(raw->progress.get_progress()); });
}

// The callback is removed before cancelling, so no progress is emitted from a dying session; its
// renders are added to the running total that rendersStarted reports.
void Renderer::teardownSession() {
    if (!m_session)
        return;
    m_session->progress.set_update_callback(nullptr);
    m_session->cancel(false);
    m_session->set_display_driver(nullptr);
    m_rendersOfEndedSessions += m_session->renders_started();
    m_session.reset();
}

void Renderer::setInteractiveMode(bool interactive) { m_sessionParams.background = !interactive; }

void Renderer::setSamples(unsigned short samples) { m_sessionParams.samples = samples; }

// The reset takes the current samples and buffer size; the lock keeps a restart from changing them
// between reset and start.
void Renderer::render() {
    std::lock_guard lock(m_restartMutex);
    m_session->reset(m_sessionParams, m_bufferParams);
    m_session->start();
}

void Renderer::pause(bool pause) { m_session->set_pause(pause); }

void Renderer::draw() { m_session->draw(); }

void Renderer::wait() { m_session->wait(); }

void Renderer::cancel() { m_session->cancel(false); }

// In background mode the size goes straight to the session. Interactively a quarter-size preview
// is rendered at once, e.g. 1024×768 gives 256×192, and a width or height of 7 or less gives 1;
// each call restarts the timer, so a burst of resizes ends in one full-size render.
void Renderer::restart(int width, int height) {
    // A hidden or minimised widget has nothing to show: keep the last size and the frame.
    if (width < 1 || height < 1)
        return;
    if (m_sessionParams.background) {
        {
            std::lock_guard lock(m_restartMutex);
            m_lastWidth = width;
            m_lastHeight = height;
        }
        restartImmediate(width, height);
        return;
    }
    m_restartTimer.stop();
    {
        std::lock_guard lock(m_restartMutex);
        m_lastWidth = width;
        m_lastHeight = height;
    }
    const int previewWidth = width <= 7 ? 1 : width >> 2;
    const int previewHeight = height <= 7 ? 1 : height >> 2;
    restartImmediate(previewWidth, previewHeight);
    m_restartTimer.start(200);
}

// Takes the lock itself, so callers must not hold m_restartMutex.
void Renderer::restartImmediate(int width, int height) {
    std::lock_guard lock(m_restartMutex);
    m_bufferParams.width = m_bufferParams.full_width = width;
    m_bufferParams.height = m_bufferParams.full_height = height;
    adjustViewplaneForAspectRatio(width, height);
    m_session->reset(m_sessionParams, m_bufferParams);
}

// Sets the size without resetting the session; the next render uses it.
void Renderer::setFrameSize(int width, int height) {
    if (width < 1 || height < 1)
        return;
    std::lock_guard lock(m_restartMutex);
    m_lastWidth = width;
    m_lastHeight = height;
    m_bufferParams.width = m_bufferParams.full_width = width;
    m_bufferParams.height = m_bufferParams.full_height = height;
    adjustViewplaneForAspectRatio(width, height);
}

// The shorter side spans −1 to 1 and the longer one is widened by the aspect: 800×400 gives x from
// −2 to 2, 400×800 gives y from −2 to 2.
void Renderer::adjustViewplaneForAspectRatio(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    const float a = float(width) / float(height);
    ccl::Scene* scene = m_session->scene;
    // Written straight into the camera, under the scene lock so that a reset never reads half of it.
    std::lock_guard lock(scene->mutex);
    ccl::BoundBox2D& viewplane = scene->camera->viewplane;
    if (a >= 1.0f)
        viewplane = {-a, a, -1.0f, 1.0f};
    else
        viewplane = {-1.0f, 1.0f, -1.0f / a, 1.0f / a};
}

void Renderer::setupScene(std::unique_ptr<SceneFactory> factory) {
    // Stopped before taking the lock, since the timer's handler goes through restartImmediate,
    // which takes the same lock.
    m_restartTimer.stop();
    std::lock_guard lock(m_restartMutex);
    // The stopped timer would have taken the buffer from a quarter-size preview back to the last
    // size: do it here, so that the render of the new scene is at the full size.
    m_bufferParams.width = m_bufferParams.full_width = m_lastWidth;
    m_bufferParams.height = m_bufferParams.full_height = m_lastHeight;
    teardownSession();
    initSession();
    ccl::Scene* scene = m_session->scene;
    // Objects and geometry are deleted last first, then the scene is reset; with a null factory
    // the new session keeps an empty scene.
    while (!scene->objects.empty())
        scene->delete_node(scene->objects.back());
    while (!scene->geometry.empty())
        scene->delete_node(scene->geometry.back());
    scene->reset();
    if (factory)
        factory->populateScene(scene);
    // The camera controller moves to the new session's camera, whose view plane then follows the
    // last full size.
    m_cameraController->setCamera(scene->camera);
    adjustViewplaneForAspectRatio(m_lastWidth, m_lastHeight);
}

std::uint64_t Renderer::rendersStarted() const {
    std::lock_guard lock(m_restartMutex);
    // Sessions already torn down plus the current one, so the count keeps growing across scene
    // changes.
    return m_rendersOfEndedSessions + (m_session ? m_session->renders_started() : 0);
}

std::shared_ptr<CameraController> Renderer::cameraController() const { return m_cameraController; }

std::shared_ptr<StatusController> Renderer::statusController() const { return m_statusController; }

// Passing the current controller again changes nothing; a null pointer installs a fresh one. The
// old connection is dropped first, so the old controller's updates stop restarting the render.
void Renderer::setCameraController(std::shared_ptr<CameraController> controller) {
    if (controller && controller == m_cameraController)
        return;
    disconnectCameraController();
    m_cameraController = controller ? std::move(controller) : std::make_shared<CameraController>();
    connectCameraController();
}

void Renderer::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller && controller == m_statusController)
        return;
    disconnectStatusController();
    m_statusController = controller ? std::move(controller) : std::make_shared<StatusController>();
    connectStatusController();
}

ccl::BufferParams Renderer::bufferParams() const {
    std::lock_guard lock(m_restartMutex);
    return m_bufferParams;
}

// Every camera update restarts at the last full size, which in interactive mode goes through the
// quarter-size preview.
void Renderer::connectCameraController() {
    m_cameraConnection = connect(m_cameraController.get(), &CameraController::cameraUpdated, this,
                                 [this] { restart(m_lastWidth, m_lastHeight); });
}

void Renderer::disconnectCameraController() { disconnect(m_cameraConnection); }

// Statuses are set by the progress handler on the current controller; nothing is received from it.
void Renderer::connectStatusController() {}

void Renderer::disconnectStatusController() {}

} // namespace tavrimond
