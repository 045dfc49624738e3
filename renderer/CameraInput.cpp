/*
 * Turns Qt mouse, wheel and key events into pans and zoom steps of a CameraController. A press
 * records the point that each following drag is measured from.
 */
#include "renderer/CameraInput.h"

#include "renderer/CameraController.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace tavrimond {

void CameraInput::press(QMouseEvent* event) {
    anchor = event->position().toPoint();
    event->accept();
}

void CameraInput::move(CameraController& camera, QMouseEvent* event, QSize view) {
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    camera.pan(float(p.x() - anchor.x()) / float(view.width()), float(p.y() - anchor.y()) / float(view.height()));
    // The anchor moves on, so each move pans only by the step since the last event.
    anchor = p;
}

void CameraInput::wheel(CameraController& camera, QWheelEvent* event) {
    event->accept();
    // The pixel delta is used first, else the angle delta. Only the sign counts, so each event is
    // one zoom step.
    const int d = !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y();
    if (d > 0)
        camera.zoomIn();
    else if (d < 0)
        camera.zoomOut();
}

void CameraInput::key(CameraController& camera, QKeyEvent* event) {
    if (event->key() == Qt::Key_Plus)
        camera.zoomIn();
    else if (event->key() == Qt::Key_Minus)
        camera.zoomOut();
    event->accept();
}

} // namespace tavrimond
