// Input handling and painting of the live simulation view.
#include "renderer/QtDisplay.h"

#include "renderer/DisplayCaption.h"
#include "renderer/QtDriver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrimond {

QtDisplay::QtDisplay(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setFocusPolicy(Qt::WheelFocus);
    m_cameraController = std::make_shared<CameraController>();
    m_statusController = std::make_shared<StatusController>();
    m_renderer = std::make_unique<Renderer>([this] { return std::make_unique<QtDriver>(this); });
    m_renderer->setCameraController(m_cameraController);
    m_renderer->setStatusController(m_statusController);
    connect(m_statusController.get(), &StatusController::status, this, [this](Status status) {
        if (m_sceneCleared)
            return;  // a late report of the scene that was taken away
        m_status = status;
        update();
    });
}

// The renderer (and with it the session and its driver) goes before the widget's members.
QtDisplay::~QtDisplay() { m_renderer.reset(); }

void QtDisplay::setupScene(std::unique_ptr<SceneFactory> factory) {
    m_sceneCleared = false;
    m_renderer->setupScene(std::move(factory));
    m_input.reset();
    emit sceneChanged();
}

void QtDisplay::clearScene() {
    m_renderer->pause(true);
    // The caption speaks of the scene on show: with none, it starts again from nothing.
    m_sceneCleared = true;
    m_status = Status();
    m_image = QImage();
    update();
}

void QtDisplay::renderScene() { m_renderer->render(); }

void QtDisplay::pause(bool pause) { m_renderer->pause(pause); }

void QtDisplay::setSamples(unsigned short samples) { m_renderer->setSamples(samples); }

std::shared_ptr<CameraController> QtDisplay::cameraController() const { return m_cameraController; }

void QtDisplay::setImage(const QImage& image) { m_image = image; }

void QtDisplay::mousePressEvent(QMouseEvent* event) { m_input.press(event); }

void QtDisplay::mouseMoveEvent(QMouseEvent* event) { m_input.move(*m_cameraController, event, size()); }

void QtDisplay::wheelEvent(QWheelEvent* event) { CameraInput::wheel(*m_cameraController, event); }

void QtDisplay::keyPressEvent(QKeyEvent* event) { CameraInput::key(*m_cameraController, event); }

void QtDisplay::paintEvent(QPaintEvent*) {
    m_renderer->draw();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!m_image.isNull()) {
        if (m_image.size() == size())
            painter.drawImage(QPoint(0, 0), m_image);
        else
            painter.drawImage(QRect(0, 0, width(), height()), m_image);  // the quarter-size preview
    }
    displayInfo(painter);
}

// A hidden or minimised widget can shrink to nothing: there is nothing to render then, and the
// last frame stays until the widget has a size again.
void QtDisplay::resizeEvent(QResizeEvent*) {
    if (width() < 1 || height() < 1)
        return;
    m_renderer->restart(width(), height());
}

void QtDisplay::displayInfo(QPainter& painter) {
    DisplayCaption::paint(painter, *this, tr("Complete %1%").arg(m_status.getValue()));
}

} // namespace tavrimond
