// A turn of the mouse wheel as the window system delivers it, for widget tests.
#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace tavrimond::wheeltest {

// Turns the wheel over the middle of `over` (delta in eighths of a degree, negative is down).
// The event goes to the innermost widget under the point and counts as the window system's:
// Qt then gives focus by the wheel to widgets that take it so, and passes an ignored turn on
// to the parents, as with a real mouse.
inline void turnWheel(QWidget* over, int delta) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget* receiver = window->childAt(inWindow);
    if (!receiver)
        receiver = window;
    QWheelEvent wheel(QPointF(receiver->mapFrom(window, inWindow)), QPointF(window->mapToGlobal(inWindow)),
                      QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(receiver, &wheel);
}

} // namespace tavrimond::wheeltest
