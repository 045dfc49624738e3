// Modal form of the mechanical pitch-test chart: pitch range, resolutions and size, written
// into the project's record as they are edited. "Generate" accepts the hosting dialog when
// the settings pass their checks.
#pragma once

#include "data/MechanicalPitchTestData.h"
#include "data/Observer.h"

#include <QWidget>

#include <memory>

namespace tavrimond {

class Ui_MechanicalPitchTestWidget;

class MechanicalPitchTestWidget : public QWidget, public Observer<MechanicalPitchTestData> {
    Q_OBJECT

public:
    explicit MechanicalPitchTestWidget(QWidget* parent = nullptr);
    ~MechanicalPitchTestWidget() override;

    void setModel(const std::shared_ptr<MechanicalPitchTestData>& model) override;

    // Runs the record's checks and shows their messages; true when there is none.
    bool validate();
    void updateView();

private:
    void onGenerate();

    Ui_MechanicalPitchTestWidget* ui;
    std::shared_ptr<MechanicalPitchTestData> m_model;
};

} // namespace tavrimond
