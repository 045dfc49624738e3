// Quarter grid of the sketches.
#include "tavrimond/gui/forms/SketchUtils.h"

#include <QPainter>

#include <cmath>

namespace tavrimond::SketchUtils {

void paintQuarterGrid(QPainter& painter, int width, int height) {
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        // Each quarter position is rounded to the nearest pixel: for width 10 the lines fall at 3
        // (2.5 rounds up), 5 and 8 (7.5 rounds up).
        const int x = int(std::floor(i * width / 4.0 + 0.5));
        const int y = int(std::floor(i * height / 4.0 + 0.5));
        painter.drawLine(x, 0, x, height);
        painter.drawLine(0, y, width, y);
    }
    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
    // The frame uses width - 1 and height - 1 so its one-pixel outline lies on the last column and
    // row inside the area.
    painter.drawRect(0, 0, width - 1, height - 1);
}

} // namespace tavrimond::SketchUtils
