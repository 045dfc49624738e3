// Modal form of the optical pitch-test chart: chart type, pitch range, resolutions and size,
// written into the project's record as they are edited. "Generate" accepts the hosting
// dialog when the settings pass their checks.
#pragma once

#include "data/Observer.h"
#include "data/OpticalPitchTestData.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_OpticalPitchTestWidget;

class OpticalPitchTestWidget : public QWidget, public Observer<OpticalPitchTestData> {
    Q_OBJECT

public:
    explicit OpticalPitchTestWidget(QWidget* parent = nullptr);
    ~OpticalPitchTestWidget() override;

    void setModel(const std::shared_ptr<OpticalPitchTestData>& model) override;

    // Runs the record's checks and shows their messages; true when there is none.
    bool validate();
    void updateView();

private:
    void showType();
    void onTypeChanged(int index);
    void onGenerate();

    Ui_OpticalPitchTestWidget* ui;
    std::shared_ptr<OpticalPitchTestData> m_model;
};

} // namespace tavrimond
