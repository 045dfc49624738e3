// Input handling and drawing of the OpenGL live view.
#include "renderer/OpenGLDisplay.h"

#include "renderer/DisplayCaption.h"
#include "renderer/OpenGLDriver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrimond {

OpenGLDisplay::OpenGLDisplay(QWidget* parent) : QOpenGLWidget(parent) {
    setFocusPolicy(Qt::WheelFocus);
    m_cameraController = std::make_shared<CameraController>();
    m_statusController = std::make_shared<StatusController>();
    m_renderer = std::make_unique<Renderer>([this] { return std::make_unique<OpenGLDriver>(this); });
    m_renderer->setCameraController(m_cameraController);
    m_renderer->setStatusController(m_statusController);
    connect(m_statusController.get(), &StatusController::status, this, [this](Status status) {
        if (m_sceneCleared)
            return;  // a late report of the scene that was taken away
        m_status = status;
        update();
    });
    makeCurrent();
}

// The driver deletes its GL objects with the session, so the context must be current then.
OpenGLDisplay::~OpenGLDisplay() {
    makeCurrent();
    m_renderer.reset();
    doneCurrent();
}

void OpenGLDisplay::setupScene(std::unique_ptr<SceneFactory> factory) {
    m_sceneCleared = false;
    m_renderer->setupScene(std::move(factory));
    m_input.reset();
    emit sceneChanged();
}

void OpenGLDisplay::clearScene() {
    m_renderer->pause(true);
    // The caption speaks of the scene on show: with none, it starts again from nothing.
    m_sceneCleared = true;
    m_status = Status();
    update();
}

void OpenGLDisplay::renderScene() { m_renderer->render(); }

void OpenGLDisplay::pause(bool pause) { m_renderer->pause(pause); }

void OpenGLDisplay::setSamples(unsigned short samples) { m_renderer->setSamples(samples); }

std::shared_ptr<CameraController> OpenGLDisplay::cameraController() const { return m_cameraController; }

void OpenGLDisplay::mousePressEvent(QMouseEvent* event) { m_input.press(event); }

void OpenGLDisplay::mouseMoveEvent(QMouseEvent* event) { m_input.move(*m_cameraController, event, size()); }

void OpenGLDisplay::wheelEvent(QWheelEvent* event) { CameraInput::wheel(*m_cameraController, event); }

void OpenGLDisplay::keyPressEvent(QKeyEvent* event) { CameraInput::key(*m_cameraController, event); }

void OpenGLDisplay::initializeGL() {
    initializeOpenGLFunctions();
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
}

void OpenGLDisplay::resizeGL(int w, int h) {
    glViewport(0, 0, w, h);
    if (w < 1 || h < 1)  // hidden or minimised: nothing to render until the widget has a size again
        return;
    m_renderer->restart(w, h);
}

void OpenGLDisplay::paintGL() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_renderer->draw();
    QPainter painter(this);
    displayInfo(painter);
}

void OpenGLDisplay::displayInfo(QPainter& painter) {
    DisplayCaption::paint(painter, *this, tr("Complete %1%").arg(m_status.getValue()));
}

} // namespace tavrimond
