// OpenGL variant of the live simulation view: the same input and caption as QtDisplay, the frame
// drawn as a texture by OpenGLDriver.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"
#include "renderer/CameraInput.h"
#include "renderer/CameraController.h"
#include "renderer/Renderer.h"
#include "renderer/SceneFactory.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>

#include <memory>

namespace tavrimond {

// Widget that owns a Renderer whose driver is an OpenGLDriver bound to this widget; progress from
// the renderer reaches the caption through m_statusController, and paintGL draws the frame before
// displayInfo paints the caption over it.
class OpenGLDisplay : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit OpenGLDisplay(QWidget* parent = nullptr);
    ~OpenGLDisplay() override;

    void setupScene(std::unique_ptr<SceneFactory> factory);
    void clearScene();
    void renderScene();
    void pause(bool pause);
    void setSamples(unsigned short samples);
    std::shared_ptr<CameraController> cameraController() const;
    void displayInfo(QPainter& painter);

signals:
    void sceneChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    CameraInput m_input;
    // The destructor resets this while the GL context is current, because the driver's texture,
    // buffer and vertex array go with it.
    std::unique_ptr<Renderer> m_renderer;
    std::shared_ptr<CameraController> m_cameraController;
    Status m_status;
    // Set by clearScene and cleared by setupScene; while it is set, status reports are dropped, so
    // the caption stays at an empty Status.
    bool m_sceneCleared = false;
    std::shared_ptr<StatusController> m_statusController;
};

} // namespace tavrimond
