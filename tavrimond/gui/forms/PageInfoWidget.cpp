// Page sketch. Sizes are kept at the parity of the space around them so that page and content
// centre on whole pixels.
#include "tavrimond/gui/forms/PageInfoWidget.h"

#include "tavrimond/gui/forms/SketchUtils.h"

#include <QPainter>

#include <cmath>

namespace tavrimond {

namespace {

// Halves round away from zero: 2.5 gives 3.
int nearest(double x) {
    return int(std::lround(x));
}

// Adds one when parities differ: 7 against 10 becomes 8, so (10 − 8) / 2 is whole; a size below
// reference never passes it.
int matchParity(int size, int reference) {
    return (size % 2 != reference % 2) ? size + 1 : size;
}

} // namespace

PageInfoWidget::PageInfoWidget(QWidget* parent) : QWidget(parent) {}

void PageInfoWidget::setPrintWidth(double value) {
    m_printWidth = value;
    update();
}

void PageInfoWidget::setPrintHeight(double value) {
    m_printHeight = value;
    update();
}

void PageInfoWidget::setMarginWidth(double value) {
    m_marginWidth = value;
    update();
}

void PageInfoWidget::setMarginHeight(double value) {
    m_marginHeight = value;
    update();
}

void PageInfoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = width();
    const int h = height();
    SketchUtils::paintQuarterGrid(painter, w, h);
    // Besides leaving only the grid, this keeps the ratio below from dividing by zero.
    if (!(m_printWidth > 0 && m_printHeight > 0))
        return;

    // A 5% border on each side: a 300 × 200 widget leaves 270 × 180 to draw in.
    const int mx = nearest(0.05 * w);
    const int my = nearest(0.05 * h);
    const int aw = w - 2 * mx;
    const int ah = h - 2 * my;
    if (aw <= 0 || ah <= 0)
        return;

    const double ratio = m_printWidth / m_printHeight;
    int pw = aw;
    int ph = ah;
    // Fits the print's ratio into the area: for 270 × 180 and a square print, 1.5 ≥ 1, so the page
    // is 180 × 180 at x 15 + 45 = 60.
    if (double(aw) / ah >= ratio)
        pw = int(ratio * ah);
    else
        ph = int(aw / ratio);
    pw = matchParity(pw, aw);
    ph = matchParity(ph, ah);
    const int px = mx + (aw - pw) / 2;
    const int py = my + (ah - ph) / 2;

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(px, py, pw, ph, Qt::white);
    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(px, py, pw, ph);

    // Margins as fractions of the print: margin 1 on a width of 10 keeps 0.8 of pw, 144 of 180
    // pixels.
    int cw = nearest(pw * (1 - 2 * m_marginWidth / m_printWidth));
    int ch = nearest((1 - 2 * m_marginHeight / m_printHeight) * ph);
    // Margins over half the print would give a negative size; the content shrinks to 0 instead.
    cw = matchParity(std::max(cw, 0), pw);
    ch = matchParity(std::max(ch, 0), ph);
    const int cx = px + (pw - cw) / 2;
    const int cy = py + (ph - ch) / 2;

    // The widget's centre, rounded: on odd widths the half pixel goes right.
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    for (const int x : {nearest(w / 2.0), cx, cx + cw})
        painter.drawLine(x, py, x, py + ph);

    // Drawn after the red lines, the content box and its outline cover them within its height, so
    // they show only above and below it.
    painter.fillRect(cx, cy, cw, ch, QColor(232, 232, 232));
    painter.setPen(QPen(Qt::gray, 1, Qt::SolidLine));
    painter.drawRect(cx, cy, cw, ch);
}

} // namespace tavrimond
