/*
 * Follows the pointer for a tool: press stores the cursor's widget position, and travel subtracts
 * that from the cursor's current position. Move records each new whole-pixel event position, so
 * callers can skip moves that stay on the same pixel. The static helpers test the ruler strip,
 * round positions, and hide the cursor and stop panning while something is held.
 */
#include "tavrimond/gui/tools/ToolPointer.h"

#include "tavrimond/gui/previews/ImageWidget.h"

#include <QCursor>
#include <QMouseEvent>

#include <cmath>

namespace tavrimond {

void ToolPointer::press(const ImageWidget& widget) { pressPoint = widget.mapFromGlobal(QCursor::pos()); }

bool ToolPointer::move(const QMouseEvent& event) {
    const QPoint position = rounded(event.position());
    if (position == last)
        return false;
    last = position;
    return true;
}

QPoint ToolPointer::travel(const ImageWidget& widget) const { return widget.mapFromGlobal(QCursor::pos()) - pressPoint; }

bool ToolPointer::onRuler(const QRect& view, int width, const QMouseEvent& event) {
    return QRect(view.left(), view.top(), width, view.height()).contains(rounded(event.position()));
}

double ToolPointer::row(const QMouseEvent& event) { return std::lround(event.position().y()); }

void ToolPointer::hold(ImageWidget& widget) {
    widget.setCursor(Qt::BlankCursor);
    widget.panEnabled = false;
}

void ToolPointer::letGo(ImageWidget& widget) {
    widget.setCursor(Qt::ArrowCursor);
    widget.panEnabled = true;
}

// lround rounds halves away from zero: (2.5, -2.5) becomes (3, -3).
QPoint ToolPointer::rounded(const QPointF& position) {
    return QPoint(int(std::lround(position.x())), int(std::lround(position.y())));
}

double ToolPointer::distance(const QPoint& a, const QPoint& b) {
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace tavrimond
