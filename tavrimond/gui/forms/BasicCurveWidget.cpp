// Transition-curve plot.
#include "tavrimond/gui/forms/BasicCurveWidget.h"

#include "tavrimond/gui/forms/SketchUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavrimond {

namespace {
// The curve is drawn 3 pixels inside the frame so that its thick pen is not cut at the edges.
constexpr int PLOT_INSET = 3;
} // namespace

// m_curve starts as a piecewise curve with 0.5, so the plot has something to draw until setCurve
// is called.
BasicCurveWidget::BasicCurveWidget(QWidget* parent)
    : QWidget(parent), m_curve(std::make_shared<TransitionCurve>(TransitionCurve::PIECEWISE, 0.5)) {}

void BasicCurveWidget::setCurve(std::shared_ptr<TransitionCurve> curve) {
    m_curve = std::move(curve);
    // update only schedules a repaint, so the new curve shows on the next paint event.
    update();
}

void BasicCurveWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = width();
    const int h = height();
    SketchUtils::paintQuarterGrid(painter, w, h);
    // An empty pointer given to setCurve leaves only the grid.
    if (!m_curve)
        return;

    // Unit coordinates map into the inset frame with y flipped: for a 106 x 106 widget the plot is
    // 100 x 100, so the point (0.5, 0.25) lands at (53, 78).
    const double plotWidth = w - 2 * PLOT_INSET;
    const double plotHeight = h - 2 * PLOT_INSET;
    QPainterPath path(QPointF(PLOT_INSET, PLOT_INSET + plotHeight));
    // Points whose x is exactly 0 are skipped, so the path always starts at the bottom-left
    // corner, whatever y the curve has at 0.
    for (const auto& [x, y] : m_curve->getPlot()) {
        if (x != 0)
            path.lineTo(PLOT_INSET + x * plotWidth, PLOT_INSET + (1 - y) * plotHeight);
    }
    painter.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace tavrimond
