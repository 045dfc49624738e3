// Plot of a transition curve on a dotted 4 x 4 grid, from (0, 0) at the bottom left to
// (1, 1) at the top right.
#pragma once

#include "interlacer/TransitionCurve.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class BasicCurveWidget : public QWidget {
    Q_OBJECT

public:
    explicit BasicCurveWidget(QWidget* parent = nullptr);

    // The curve is shared: its holder may change it and then ask for a repaint.
    void setCurve(std::shared_ptr<TransitionCurve> curve);
    std::shared_ptr<TransitionCurve> getCurve() const { return m_curve; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<TransitionCurve> m_curve;
};

} // namespace tavrimond
