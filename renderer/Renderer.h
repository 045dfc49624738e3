// Drives one render session for one consumer of frames (the live display or the offscreen
// renderer): rebuilds the scene through a factory, restarts on camera and size changes (first at
// a quarter of the size when interactive) and reports progress as statuses.
#pragma once

#include "common/StatusController.h"
#include "renderer/CameraController.h"
#include "renderer/SceneFactory.h"
#include "renderer/pathtracer/BufferParams.h"
#include "renderer/pathtracer/DisplayDriver.h"
#include "renderer/pathtracer/SceneParams.h"
#include "renderer/pathtracer/SessionParams.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ccl {
class Session;
}

namespace tavrimond {

class Renderer : public QObject {
    Q_OBJECT

public:
    using DriverFactory = std::function<std::unique_ptr<ccl::DisplayDriver>()>;

    explicit Renderer(DriverFactory driverFactory, QObject* parent = nullptr);
    ~Renderer() override;

    void setInteractiveMode(bool interactive);
    void setSamples(unsigned short samples);
    void render();
    void pause(bool pause);
    void draw();
    void wait();
    void cancel();
    void restart(int width, int height);
    void restartImmediate(int width, int height);
    // The frame size (and the camera's aspect) of the next reset, without restarting: for a
    // caller that starts the render itself.
    void setFrameSize(int width, int height);
    void adjustViewplaneForAspectRatio(int width, int height);
    void setupScene(std::unique_ptr<SceneFactory> factory);

    std::shared_ptr<CameraController> cameraController() const;
    std::shared_ptr<StatusController> statusController() const;
    void setCameraController(std::shared_ptr<CameraController> controller);
    void setStatusController(std::shared_ptr<StatusController> controller);

    // Size of the frame the next reset renders (for tests and the offscreen renderer).
    ccl::BufferParams bufferParams() const;
    // True while a quarter-size preview waits out its delay before the full-size restart.
    bool isFullSizeRestartPending() const { return m_restartTimer.isActive(); }
    // Renders begun so far, over all sessions of this renderer; a restart of a running or
    // finished render counts at once, so a caller can tell what a camera change set off.
    std::uint64_t rendersStarted() const;

signals:
    void progressUpdated(double progress);

private:
    void initSession();
    void teardownSession();
    void connectCameraController();
    void disconnectCameraController();
    void connectStatusController();
    void disconnectStatusController();

    DriverFactory m_driverFactory;
    std::shared_ptr<CameraController> m_cameraController;
    std::shared_ptr<StatusController> m_statusController;
    ccl::SessionParams m_sessionParams;
    ccl::SceneParams m_sceneParams;
    ccl::BufferParams m_bufferParams;
    std::unique_ptr<ccl::Session> m_session;
    std::uint64_t m_rendersOfEndedSessions = 0;
    QTimer m_restartTimer;
    int m_lastWidth = 100;
    int m_lastHeight = 100;
    // Restarts come from the owner's thread and, for offscreen rendering, from an export job's.
    mutable std::recursive_mutex m_restartMutex;
    QMetaObject::Connection m_cameraConnection;
    QMetaObject::Connection m_statusConnection;
};

} // namespace tavrimond
