// Calculator of the stereo base for an angle of view and a target distance. The inputs are
// kept in the project; the distance and the result show in the user's length unit.
#pragma once

#include "data/Observer.h"
#include "data/StereoBaseData.h"
#include "tavrimond/gui/forms/CalculatorRecordFields.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_StereoBaseCalculatorWidget;

class StereoBaseCalculatorWidget : public QWidget, public Observer<StereoBaseData> {
    Q_OBJECT

public:
    explicit StereoBaseCalculatorWidget(QWidget* parent = nullptr);
    ~StereoBaseCalculatorWidget() override;

    void setModel(const std::shared_ptr<StereoBaseData>& model) override;

    // Fills every field from the record, then shows the result.
    void updateView();
    // Computes and shows the result from the stored inputs.
    void updateResult();

private:
    Ui_StereoBaseCalculatorWidget* ui;
    CalculatorRecordFields<StereoBaseData> record;
};

} // namespace tavrimond
