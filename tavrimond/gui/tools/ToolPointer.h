// The pointer as the focus tool and the depth ruler follow it: where a press began, the last
// whole-pixel position a move reported, whether a press falls on the ruler strip at the left edge
// of the view, and the hidden pointer and halted panning while a cross or the ruler is held.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

class QMouseEvent;

namespace tavrimond {

class ImageWidget;

class ToolPointer {
public:
    // Keeps where the pointer is in the widget as a press begins; a drag measures its travel from there.
    void press(const ImageWidget& widget);
    // Takes a move's position, rounded to whole pixels; false when it is where the last move was.
    bool move(const QMouseEvent& event);
    QPoint pressPosition() const { return pressPoint; }
    // The position the last move reported, host coordinates.
    QPoint lastPosition() const { return last; }
    // The pointer's travel in widget pixels since the press.
    QPoint travel(const ImageWidget& widget) const;

    // Whether the event falls on the ruler strip, `width` columns from the left edge of the view.
    static bool onRuler(const QRect& view, int width, const QMouseEvent& event);
    // The event's row, rounded half away from zero.
    static double row(const QMouseEvent& event);
    // Hides the pointer and keeps the preview from panning while something is held; letGo undoes both.
    static void hold(ImageWidget& widget);
    static void letGo(ImageWidget& widget);

    static QPoint rounded(const QPointF& position);
    static double distance(const QPoint& a, const QPoint& b);

private:
    QPoint pressPoint;
    QPoint last;
};

} // namespace tavrimond
