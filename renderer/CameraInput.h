// The mouse and key steering shared by the live simulation displays: a left-button drag pans by
// the distance moved as a share of the view, the wheel and the + and - keys zoom.
#pragma once

#include <QPoint>
#include <QSize>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace tavrimond {

class CameraController;

class CameraInput {
public:
    void reset() { anchor = QPoint(0, 0); }
    void press(QMouseEvent* event);
    void move(CameraController& camera, QMouseEvent* event, QSize view);
    static void wheel(CameraController& camera, QWheelEvent* event);
    // Every key is taken, so that keys meant for the view never reach the window's shortcuts.
    static void key(CameraController& camera, QKeyEvent* event);

private:
    QPoint anchor;
};

} // namespace tavrimond
