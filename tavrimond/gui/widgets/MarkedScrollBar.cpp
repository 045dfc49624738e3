// Scroll bar with coloured marks over its groove.
#include "tavrimond/gui/widgets/MarkedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace tavrimond {

MarkedScrollBar::MarkedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

// Clearing does not repaint, so the old marks stay visible until the caller repaints.
void MarkedScrollBar::resetHighlights() {
    highlights.clear();
}

void MarkedScrollBar::addHighlight(int value, const QColor& color) {
    // Duplicate values are kept, and each one is drawn.
    highlights.append({value, color});
}

// Example: groove left 10, right 110, minimum 0, maximum 200, value 50. The offset is 50, and 50 *
// 100 / 200 = 25, so x = 35. The maximum lands on the groove's right edge.
QLine MarkedScrollBar::markLine(Qt::Orientation orientation, const QRect& groove, int value, int minimum,
                                int maximum) {
    // 64-bit intermediate: values times a groove length may exceed int for long sequences.
    const qint64 offset = qint64(value) - minimum;
    const qint64 span = qint64(maximum) - minimum;
    if (orientation == Qt::Horizontal) {
        // The division needs a positive span, which paintEvent checks before calling. Other
        // callers must pass maximum > minimum.
        const int x = int(groove.left() + offset * (groove.right() - groove.left()) / span);
        return QLine(x, groove.top(), x, groove.bottom());
    }
    const int y = int(groove.top() + offset * (groove.bottom() - groove.top()) / span);
    return QLine(groove.left(), y, groove.right(), y);
}

void MarkedScrollBar::paintEvent(QPaintEvent* event) {
    // The bar is painted first, so the marks lie on top of the groove and the slider.
    QScrollBar::paintEvent(event);
    // When minimum equals maximum the span would be zero, so nothing is drawn.
    if (minimum() >= maximum() || highlights.isEmpty())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove rectangle comes from the current style, so the marks follow the style's geometry.
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    // Marks are drawn in the order they were added, so a later mark at the same place covers an
    // earlier one.
    for (const auto& [value, color] : highlights) {
        painter.setPen(QPen(color, 1, Qt::SolidLine));
        painter.drawLine(markLine(orientation(), groove, value, minimum(), maximum()));
    }
}

} // namespace tavrimond
