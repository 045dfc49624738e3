// Calculator of the lenticular depth of field from the optical pitch, the printer's
// horizontal resolution and the sheet's angle of view. The inputs are kept in the project;
// the result shows in the user's length unit, or "-" when the inputs give none.
#pragma once

#include "data/DepthOfFieldData.h"
#include "data/Observer.h"
#include "tavrimond/gui/forms/CalculatorRecordFields.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_DepthOfFieldCalculatorWidget;

class DepthOfFieldCalculatorWidget : public QWidget, public Observer<DepthOfFieldData> {
    Q_OBJECT

public:
    explicit DepthOfFieldCalculatorWidget(QWidget* parent = nullptr);
    ~DepthOfFieldCalculatorWidget() override;

    void setModel(const std::shared_ptr<DepthOfFieldData>& model) override;

    // Fills every field from the record, then shows the result.
    void updateView();
    // Computes and shows the result from the stored inputs.
    void updateResult();

private:
    Ui_DepthOfFieldCalculatorWidget* ui;
    CalculatorRecordFields<DepthOfFieldData> record;
};

} // namespace tavrimond
