// Blocking offscreen rendering of single frames, with interruption through the status controller.
#include "renderer/FileImageRenderer.h"

#include <QDebug>

namespace tavrimond {

namespace {

// The offscreen driver, counting the frames it receives.
class CountingFileImageDriver : public FileImageDriver {
public:
    explicit CountingFileImageDriver(std::atomic<std::uint64_t>& frames) : m_frames(frames) {}

    void update_end() override {
        FileImageDriver::update_end();
        ++m_frames;
    }

private:
    std::atomic<std::uint64_t>& m_frames;
};

}  // namespace

FileImageRenderer::FileImageRenderer(QObject* parent)
    : QObject(parent), m_statusController(std::make_shared<StatusController>()) {
    m_renderer = std::make_unique<Renderer>([this]() -> std::unique_ptr<ccl::DisplayDriver> {
        auto driver = std::make_unique<CountingFileImageDriver>(m_frames);
        m_driver = driver.get();
        return driver;
    });
    m_renderer->setInteractiveMode(false);
    m_renderer->setStatusController(m_statusController);
    detachCameraRestarts();
    connectStatusController();
}

FileImageRenderer::~FileImageRenderer() {
    disconnectStatusController();
    // The drivers count into this object: the sessions go first.
    m_renderer.reset();
}

void FileImageRenderer::setupScene(std::unique_ptr<SceneFactory> factory) {
    std::lock_guard lock(m_renderMutex);
    m_renderer->setupScene(std::move(factory));
}

void FileImageRenderer::setSamples(unsigned short samples) {
    std::lock_guard lock(m_renderMutex);
    m_renderer->setSamples(samples);
}

std::optional<QImage> FileImageRenderer::render(int width, int height) {
    std::lock_guard lock(m_renderMutex);
    if (m_statusController->isInterrupted())
        return std::nullopt;
    if (width < 1 || height < 1) {
        qWarning() << "Offscreen frame of" << width << "x" << height << "pixels not rendered";
        return std::nullopt;
    }

    // Nothing renders between two calls, so any frame counted after this point is this call's.
    const std::uint64_t framesBefore = m_frames.load();
    // Sized first and started once: a restart here would begin a render only to replace it.
    m_renderer->setFrameSize(width, height);
    m_renderer->render();
    // An interruption between the check above and the start would have cancelled nothing.
    if (m_statusController->isInterrupted())
        m_renderer->cancel();
    m_renderer->wait();
    if (m_statusController->isInterrupted())
        return std::nullopt;
    if (m_frames.load() == framesBefore) {
        qWarning() << "The render session delivered no frame";
        return std::nullopt;
    }

    m_renderer->draw();
    QImage image = m_driver ? m_driver->getImage() : QImage();
    if (image.size() != QSize(width, height)) {
        qWarning() << "The render session delivered a frame of" << image.size() << "instead of" << QSize(width, height);
        return std::nullopt;
    }
    return image;
}

std::uint64_t FileImageRenderer::rendersStarted() const { return m_renderer->rendersStarted(); }

std::shared_ptr<CameraController> FileImageRenderer::cameraController() const {
    return m_renderer->cameraController();
}

void FileImageRenderer::setCameraController(std::shared_ptr<CameraController> controller) {
    std::lock_guard lock(m_renderMutex);
    m_renderer->setCameraController(std::move(controller));
    detachCameraRestarts();
}

std::shared_ptr<StatusController> FileImageRenderer::statusController() const { return m_statusController; }

void FileImageRenderer::setStatusController(std::shared_ptr<StatusController> controller) {
    if (controller && controller == m_statusController)
        return;
    disconnectStatusController();
    m_statusController = controller ? std::move(controller) : std::make_shared<StatusController>();
    m_renderer->setStatusController(m_statusController);
    connectStatusController();
}

void FileImageRenderer::connectStatusController() {
    // Direct: the cancel runs on the interrupting thread and ends the job thread's wait at once.
    m_interruptConnection = connect(m_statusController.get(), &StatusController::interrupted, this,
                                    [this] { m_renderer->cancel(); }, Qt::DirectConnection);
}

void FileImageRenderer::disconnectStatusController() { disconnect(m_interruptConnection); }

void FileImageRenderer::detachCameraRestarts() {
    disconnect(m_renderer->cameraController().get(), &CameraController::cameraUpdated, m_renderer.get(), nullptr);
}

} // namespace tavrimond
