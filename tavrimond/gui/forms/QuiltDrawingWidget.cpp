// Quilt grid sketch.
#include "tavrimond/gui/forms/QuiltDrawingWidget.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace tavrimond {

QuiltDrawingWidget::QuiltDrawingWidget(QWidget* parent) : QWidget(parent) {}

// Repaints at once rather than scheduling an update; any value is taken, including zero, which
// paintEvent treats as one row or column.
void QuiltDrawingWidget::setCols(const unsigned char& cols) {
    m_cols = cols;
    repaint();
}

void QuiltDrawingWidget::setRows(const unsigned char& rows) {
    m_rows = rows;
    repaint();
}

void QuiltDrawingWidget::setCells(const unsigned short& cells) {
    m_cells = cells;
    repaint();
}

// Keeps the widget square by shrinking it to its shorter side: a 300x200 size becomes 200x200, and
// the resize this causes arrives already square, so it does not resize again.
void QuiltDrawingWidget::resizeEvent(QResizeEvent* event) {
    event->accept();
    const int side = std::min(event->size().width(), event->size().height());
    if (event->size() != QSize(side, side))
        resize(side, side);
}

void QuiltDrawingWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // An empty grid is drawn as one cell rather than dividing by zero.
    const int rows = std::max<int>(m_rows, 1);
    const int cols = std::max<int>(m_cols, 1);
    const int w = width();
    const int h = height();
    const int cellWidth = w / cols;
    const int cellHeight = h / rows;

    painter.setPen(QPen(Qt::darkGray, 1, Qt::SolidLine));
    painter.setBrush(Qt::darkGray);
    // Filled cells run row by row and never exceed the grid: with the defaults of 9 rows, 5
    // columns and 11 cells, rows 0 and 1 are full and cell 10 sits at row 2, column 0.
    const int cells = std::min(int(m_cells), rows * cols);
    for (int i = 0; i < cells; ++i)
        painter.drawRect((i % cols) * cellWidth, (i / cols) * cellHeight, cellWidth, cellHeight);

    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i < rows; ++i)
        painter.drawLine(0, i * cellHeight, w - 1, i * cellHeight);
    for (int i = 1; i < cols; ++i)
        painter.drawLine(i * cellWidth, 0, i * cellWidth, h - 1);
    painter.drawRect(0, 0, w - 1, h - 1);
}

} // namespace tavrimond
