// The simulation tab's live view: shows the path-traced print while it renders, pans on drags,
// zooms on the wheel and the + and - keys, restarts on resizes and paints the progress caption.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"
#include "renderer/CameraInput.h"
#include "renderer/CameraController.h"
#include "renderer/Renderer.h"
#include "renderer/SceneFactory.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

class QPainter;

namespace tavrimond {

class QtDisplay : public QWidget {
    Q_OBJECT

public:
    explicit QtDisplay(QWidget* parent = nullptr);
    ~QtDisplay() override;

    void setupScene(std::unique_ptr<SceneFactory> factory);
    void clearScene();
    void renderScene();
    void pause(bool pause);
    void setSamples(unsigned short samples);
    std::shared_ptr<CameraController> cameraController() const;

    // Called by the driver on the GUI thread with the newest frame.
    void setImage(const QImage& image);
    void displayInfo(QPainter& painter);

    // The last frame given (for tests).
    QImage image() const { return m_image; }

signals:
    void sceneChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    CameraInput m_input;
    std::unique_ptr<Renderer> m_renderer;
    std::shared_ptr<CameraController> m_cameraController;
    Status m_status;
    bool m_sceneCleared = false;
    std::shared_ptr<StatusController> m_statusController;
};

} // namespace tavrimond
