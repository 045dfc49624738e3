// Small editor of the transition curve of the image sequence: a slider for the weight (in
// hundredths), a "Sharp" check box for the piecewise type, and a live plot of the curve.
#pragma once

#include "data/ImageData.h"
#include "data/Observer.h"
#include "interlacer/TransitionCurve.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_TransitionCurveWidget;

class TransitionCurveWidget : public QWidget, public Observer<ImageData> {
    Q_OBJECT

public:
    explicit TransitionCurveWidget(QWidget* parent = nullptr);
    ~TransitionCurveWidget() override;

    void setModel(const std::shared_ptr<ImageData>& model) override;

    // Shows the record's type and weight without writing anything back.
    void updateView();

private slots:
    void onWeightSliderChanged();
    void onTypeCheckboxChanged();

private:
    Ui_TransitionCurveWidget* ui;
    std::shared_ptr<ImageData> m_model;
    std::shared_ptr<TransitionCurve> m_curve;
};

} // namespace tavrimond
