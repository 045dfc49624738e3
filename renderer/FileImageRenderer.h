// Offscreen frames of the print simulation for screenshots and videos: each render restarts the
// session at the requested size, blocks until all samples are done and returns the frame.
#pragma once

#include "common/StatusController.h"
#include "renderer/CameraController.h"
#include "renderer/FileImageDriver.h"
#include "renderer/Renderer.h"
#include "renderer/SceneFactory.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrimond {

class FileImageRenderer : public QObject {
    Q_OBJECT

public:
    explicit FileImageRenderer(QObject* parent = nullptr);
    ~FileImageRenderer() override;

    // A new session (and driver) with the scene of the factory; the camera controller takes its camera.
    void setupScene(std::unique_ptr<SceneFactory> factory);
    void setSamples(unsigned short samples);

    // One RGB888 frame of width x height pixels, rendered at the full sample count on the calling
    // thread. Empty when the status controller is interrupted (before or during the frame), when
    // a side is below 1, or when the session delivered no frame for this call.
    std::optional<QImage> render(int width, int height);
    // Renders begun so far: one per frame rendered (or interrupted) by render, none otherwise.
    std::uint64_t rendersStarted() const;

    std::shared_ptr<CameraController> cameraController() const;
    void setCameraController(std::shared_ptr<CameraController> controller);
    std::shared_ptr<StatusController> statusController() const;
    // The same controller changes nothing; an empty pointer gives a fresh one.
    void setStatusController(std::shared_ptr<StatusController> controller);

private:
    void connectStatusController();
    void disconnectStatusController();
    // Camera changes come from the export job's thread between frames; every render restarts
    // with the current camera anyway, so the renderer's own restart on a camera change would only
    // race with the job's render from the owner's thread. It is cut off.
    void detachCameraRestarts();

    std::unique_ptr<Renderer> m_renderer;
    FileImageDriver* m_driver = nullptr;  // the current session's driver, owned by the session
    std::shared_ptr<StatusController> m_statusController;
    QMetaObject::Connection m_interruptConnection;
    // Frames handed over by any of this renderer's drivers, to tell a fresh frame from an old one.
    std::atomic<std::uint64_t> m_frames{0};
    // Serialises render and setupScene: a restart never runs on two threads at once.
    std::mutex m_renderMutex;
};

} // namespace tavrimond
